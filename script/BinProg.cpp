#include "BinProg.h"

#include <bit>
#include <cstring>
#include <limits>

#include "ScriptErrors.h"

namespace dorvanel {

namespace {

// Refusals the loader puts in place of an instruction's operation code.
constexpr std::int32_t kExecInvalid = -1;     // an invalid code, or an operand word
constexpr std::int32_t kExecBadOperand = -2;  // an operand outside its table

enum TConstKind : std::uint8_t { ckInteger = 1, ckDouble = 2, ckString = 3, ckBoolean = 4 };

// --- Writing ------------------------------------------------------------------

void PutInt32(std::string& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

void PutConstant(std::string& out, const TVariant& c) {
  switch (c.Kind()) {
    case TVarKind::Integer: case TVarKind::SmallInt: case TVarKind::Byte:
      out.push_back(static_cast<char>(ckInteger));
      PutInt32(out, static_cast<std::int32_t>(c.IntValue()));
      return;
    case TVarKind::Single: case TVarKind::Double: {
      out.push_back(static_cast<char>(ckDouble));
      const auto bits = std::bit_cast<std::uint64_t>(c.RealValue());
      for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
      return;
    }
    case TVarKind::String:
      if (c.Text().size() > kMaxStringConstant) throw ECompilerError("String constant longer than 255 bytes");
      out.push_back(static_cast<char>(ckString));
      out.push_back(static_cast<char>(c.Text().size()));
      out += c.Text();
      return;
    case TVarKind::Boolean:
      out.push_back(static_cast<char>(ckBoolean));
      out.push_back(c.IntValue() ? 1 : 0);
      return;
    default:
      throw ECompilerError("Unknown variable type during writing program");
  }
}

// --- Reading ------------------------------------------------------------------

class TStreamReader {
 public:
  explicit TStreamReader(std::string_view data) : data_(data) {}

  std::uint8_t Byte() {
    Need(1);
    return static_cast<std::uint8_t>(data_[pos_++]);
  }
  std::int32_t Int32() {
    Need(4);
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= std::uint32_t{static_cast<std::uint8_t>(data_[pos_++])} << (8 * i);
    return static_cast<std::int32_t>(u);
  }
  double Double() {
    Need(8);
    std::uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u |= std::uint64_t{static_cast<std::uint8_t>(data_[pos_++])} << (8 * i);
    return std::bit_cast<double>(u);
  }
  std::string Text(std::size_t n) {
    Need(n);
    std::string s(data_.substr(pos_, n));
    pos_ += n;
    return s;
  }
  // A table count, refused when the rest of the stream cannot hold that many
  // entries of at least `minSize` bytes (so a damaged count allocates nothing).
  std::size_t Count(std::size_t minSize) {
    const std::int32_t n = Int32();
    if (n < 0 || static_cast<std::size_t>(n) > (data_.size() - pos_) / minSize) Truncated();
    return static_cast<std::size_t>(n);
  }

 private:
  void Need(std::size_t n) const {
    if (data_.size() - pos_ < n) Truncated();
  }
  [[noreturn]] static void Truncated() { throw ECompilerError("Program stream is truncated"); }

  std::string_view data_;
  std::size_t pos_ = 0;
};

TVariant ReadConstant(TStreamReader& in) {
  switch (in.Byte()) {
    case ckInteger: return TVariant::Integer(in.Int32());
    case ckDouble: return TVariant::Double(in.Double());
    case ckString: return TVariant::String(in.Text(in.Byte()));
    case ckBoolean: return TVariant::Boolean(in.Byte() != 0);
    default: throw ECompilerError("Unknown reader type");
  }
}

// The fast test of the machine's integer paths.
bool BothIntegers(const TVariant& a, const TVariant& b) {
  return a.Kind() == TVarKind::Integer && b.Kind() == TVarKind::Integer;
}

bool FitsInteger(std::int64_t v) {
  return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

// The machine's arithmetic: an Integer result in place when both operands are
// Integers and it fits, else the variant rules.
template <typename IntOp>
void Arith(TVariant& a, const TVariant& b, IntOp intOp, TVariant (*general)(const TVariant&, const TVariant&)) {
  if (BothIntegers(a, b)) {
    const std::int64_t r = intOp(a.IntValue(), b.IntValue());
    if (FitsInteger(r)) return a.AssignInteger(static_cast<std::int32_t>(r));
  }
  a = general(a, b);
}

template <typename Test>
void Compare(TVariant& a, const TVariant& b, Test test) {
  if (BothIntegers(a, b)) {
    const std::int64_t x = a.IntValue(), y = b.IntValue();
    return a.AssignBoolean(test(x < y ? TOrder::Less : (x > y ? TOrder::Greater : TOrder::Equal)));
  }
  a.AssignBoolean(test(VarCompare(a, b)));
}

// INC and DEC: add or subtract the Byte 1, so an Integer stays an Integer.
void Step(TVariant& a, int delta) {
  if (a.Kind() == TVarKind::Integer && FitsInteger(a.IntValue() + delta))
    return a.AssignInteger(static_cast<std::int32_t>(a.IntValue() + delta));
  a = delta > 0 ? VarAdd(a, TVariant::Byte(1)) : VarSub(a, TVariant::Byte(1));
}

bool IsFalse(const TVariant& v) {
  if (v.Kind() == TVarKind::Boolean) return v.IntValue() == 0;
  return VarEquals(v, TVariant::Boolean(false));
}

}  // namespace

std::string WriteProgram(const TProgramImage& image) {
  std::string out;
  PutInt32(out, static_cast<std::int32_t>(image.Constants.size()));
  for (const TVariant& c : image.Constants) PutConstant(out, c);
  PutInt32(out, static_cast<std::int32_t>(image.Labels.size()));
  for (std::int32_t target : image.Labels) PutInt32(out, target);
  PutInt32(out, static_cast<std::int32_t>(image.Code.size()));
  for (const TInstruction& in : image.Code) {
    PutInt32(out, in.A);
    PutInt32(out, in.B);
    PutInt32(out, in.Op);
  }
  return out;
}

TProgramImage ReadProgram(std::string_view stream) {
  TStreamReader in(stream);
  TProgramImage image;
  const std::size_t constants = in.Count(2);
  image.Constants.reserve(constants);
  for (std::size_t i = 0; i < constants; ++i) image.Constants.push_back(ReadConstant(in));
  image.Labels.resize(in.Count(4));
  for (std::int32_t& target : image.Labels) target = in.Int32();
  image.Code.resize(in.Count(12));
  for (TInstruction& op : image.Code) {
    op.A = in.Int32();
    op.B = in.Int32();
    op.Op = in.Int32();
  }
  for (std::int32_t target : image.Labels)
    if (target < 0 || static_cast<std::size_t>(target) > image.Code.size())
      throw ECompilerError("Label target out of range");
  return image;
}

TBinProg::TBinProg(std::string_view stream) {
  TProgramImage image = ReadProgram(stream);
  constants_ = std::move(image.Constants);
  labels_ = std::move(image.Labels);
  codeCount_ = static_cast<int>(image.Code.size());
  code_.reserve(image.Code.size() + 1);
  for (const TInstruction& in : image.Code) code_.push_back({in.Op, in.A, in.B, in.Op});
  // Running off the end, or jumping to a label placed there, ends the run.
  code_.push_back({opSTOP, 0, 0, opSTOP});
  hosts_.assign(code_.size(), nullptr);
  Bind();
}

bool TBinProg::OperandOk(TOperand kind, std::int32_t value) const {
  switch (kind) {
    case TOperand::Slot: return value >= 0 && value < kVarCount;
    case TOperand::Label: return value >= 0 && value < LabelCount();
    case TOperand::Constant: return value >= 0 && value < ConstCount();
    case TOperand::Host: return value >= 0 && value < FunList().Count();
    case TOperand::Count: return value >= 0 && value < kMaxArrayElements;
    case TOperand::Element: return value >= 0;
    default: return true;
  }
}

// Walks the code as the compiler laid it out: each instruction followed by its
// operand words. An instruction whose operands or operand words lie outside
// their tables is marked to fail when executed; an operand word fails as an
// invalid instruction should a jump ever reach it. So Run reads no table
// outside its bounds and never tests a bound itself.
void TBinProg::Bind() {
  for (std::size_t pc = 0; pc < static_cast<std::size_t>(codeCount_);) {
    TExec& in = code_[pc];
    const TOpcodeInfo& info = OpcodeInfo(in.Op);
    if (!info.Mnemonic) {
      in.Exec = kExecInvalid;
      ++pc;
      continue;
    }
    in.Exec = Check(pc);
    std::size_t words = 0;
    if (in.Exec == in.Op && info.Words == TOperandWords::One) words = 1;
    if (in.Exec == in.Op && info.Words == TOperandWords::HostArgs) {
      hosts_[pc] = &FunList().Item(in.B);
      words = static_cast<std::size_t>(hosts_[pc]->ParamCount + 2) / 3;
    }
    for (std::size_t w = 1; w <= words; ++w) code_[pc + w].Exec = kExecInvalid;
    pc += 1 + words;
  }
}

// The operation code when the instruction at pc and its operand words are
// all within their tables, else kExecBadOperand.
std::int32_t TBinProg::Check(std::size_t pc) const {
  const TExec& in = code_[pc];
  const TOpcodeInfo& info = OpcodeInfo(in.Op);
  if (!OperandOk(info.A, in.A) || !OperandOk(info.B, in.B)) return kExecBadOperand;
  const std::size_t rest = static_cast<std::size_t>(codeCount_) - pc - 1;
  if (info.Words == TOperandWords::One)
    return rest >= 1 && OperandOk(TOperand::Slot, code_[pc + 1].A) ? in.Op : kExecBadOperand;
  if (info.Words == TOperandWords::HostArgs) {
    const int n = FunList().Item(in.B).ParamCount;
    if (rest < static_cast<std::size_t>(n + 2) / 3) return kExecBadOperand;
    for (int k = 0; k < n; ++k) {
      const TExec& word = code_[pc + 1 + k / 3];
      const std::int32_t slot = k % 3 == 0 ? word.Op : (k % 3 == 1 ? word.A : word.B);
      if (!OperandOk(TOperand::Slot, slot)) return kExecBadOperand;
    }
  }
  return in.Op;
}

void TBinProg::CallHost(const TExec& in, std::size_t& pc) {
  const TFunListItem& routine = *hosts_[pc - 1];
  const int n = routine.ParamCount;
  std::int32_t slots[kMaxHostParams];
  for (int k = 0; k < n; ++k) {
    const TExec& word = code_[pc + k / 3];
    slots[k] = k % 3 == 0 ? word.Op : (k % 3 == 1 ? word.A : word.B);
  }
  pc += static_cast<std::size_t>(n + 2) / 3;
  for (int k = 0; k < n; ++k) args_[k] = vars_[slots[k]];
  TVariant result;
  routine.Routine(currentObject_, args_, result);
  vars_[in.A] = std::move(result);
  for (int k = 0; k < n; ++k)
    if (routine.Kinds[k] == pkVar) vars_[slots[k]] = args_[k];
}

namespace {
const TDynaVarItem& ProviderAt(std::int32_t index) {
  const TDynaVarItem* provider = DynaVars().Provider(index);
  if (!provider) throw EScriptError("Dynamic variable provider " + std::to_string(index) + " is not registered");
  return *provider;
}
}  // namespace

void TBinProg::GetDyn(const TExec& in, const TExec& word) { vars_[word.A] = ProviderAt(in.B).GetVar(in.A); }

void TBinProg::SetDyn(const TExec& in, const TExec& word) { ProviderAt(in.B).SetVar(in.A, vars_[word.A]); }

void TBinProg::PutElem(const TExec& in, const TExec& word) {
  const TVariant value = vars_[in.B];  // a copy: the array may be the value's own slot
  vars_[word.A].SetElement(static_cast<std::size_t>(in.A), value);
}

void TBinProg::Call(const TExec& in, std::size_t& pc) {
  if (depth_ == kReturnStackSize)
    throw ECompilerError("Stack overflow: script routines nested more than 1001 deep");
  returnStack_[depth_++] = static_cast<std::int32_t>(pc);
  pc = static_cast<std::size_t>(labels_[in.A]);
}

void TBinProg::Run() {
  std::size_t pc = 0;
  TVariant* const v = vars_.data();
  for (;;) {
    const TExec& in = code_[pc++];
    switch (in.Exec) {
      case opADD:
        if (v[in.A].Kind() == TVarKind::String && v[in.B].Kind() == TVarKind::String) {
          v[in.A] = VarAdd(v[in.A], v[in.B]);
          break;
        }
        Arith(v[in.A], v[in.B], [](std::int64_t x, std::int64_t y) { return x + y; }, VarAdd);
        break;
      case opSUB: Arith(v[in.A], v[in.B], [](std::int64_t x, std::int64_t y) { return x - y; }, VarSub); break;
      case opMUL: Arith(v[in.A], v[in.B], [](std::int64_t x, std::int64_t y) { return x * y; }, VarMul); break;
      case opINTDIV: v[in.A] = VarIntDiv(v[in.A], v[in.B]); break;
      case opMOD: v[in.A] = VarMod(v[in.A], v[in.B]); break;
      case opDIVIDE: v[in.A] = VarDivide(v[in.A], v[in.B]); break;
      case opSHL: v[in.A] = VarShl(v[in.A], v[in.B]); break;
      case opSHR: v[in.A] = VarShr(v[in.A], v[in.B]); break;
      case opNOT: v[in.A] = VarNot(v[in.A]); break;
      case opOR: v[in.A] = VarOr(v[in.A], v[in.B]); break;
      case opXOR: v[in.A] = VarXor(v[in.A], v[in.B]); break;
      case opAND: v[in.A] = VarAnd(v[in.A], v[in.B]); break;
      case opGE: Compare(v[in.A], v[in.B], [](TOrder o) { return o == TOrder::Greater || o == TOrder::Equal; }); break;
      case opLE: Compare(v[in.A], v[in.B], [](TOrder o) { return o == TOrder::Less || o == TOrder::Equal; }); break;
      case opGT: Compare(v[in.A], v[in.B], [](TOrder o) { return o == TOrder::Greater; }); break;
      case opLT: Compare(v[in.A], v[in.B], [](TOrder o) { return o == TOrder::Less; }); break;
      case opEQ: v[in.A].AssignBoolean(VarSame(v[in.A], v[in.B])); break;
      case opNE: v[in.A].AssignBoolean(!VarSame(v[in.A], v[in.B])); break;
      case opNEG: v[in.A] = VarNeg(v[in.A]); break;
      case opJUMP: pc = static_cast<std::size_t>(labels_[in.A]); break;
      case opJUMPFALSE:
        if (IsFalse(v[in.A])) pc = static_cast<std::size_t>(labels_[in.B]);
        break;
      case opLOADCONST: v[in.A] = constants_[in.B]; break;
      case opSTOP: return;
      case opINC: Step(v[in.A], 1); break;
      case opDEC: Step(v[in.A], -1); break;
      case opCALLHOST: CallHost(in, pc); break;
      case opSETOBJECT: currentObject_ = in.A; break;
      case opGETDYN: GetDyn(in, code_[pc++]); break;
      case opSETDYN: SetDyn(in, code_[pc++]); break;
      case opSETOBJECTVAR: currentObject_ = v[in.A].ToInteger(); break;
      case opMOVE: v[in.A] = v[in.B]; break;
      case opCALL: Call(in, pc); break;
      case opRETURN:
        if (depth_ == 0) return;
        pc = static_cast<std::size_t>(returnStack_[--depth_]);
        break;
      case opNEWARRAY: v[in.A] = TVariant::Array(static_cast<std::size_t>(in.B) + 1); break;
      case opPUTELEM: PutElem(in, code_[pc++]); break;
      case kExecBadOperand: throw ECompilerError("Invalid operand");
      default: throw ECompilerError("Invalid opcode");
    }
  }
}

}  // namespace dorvanel
