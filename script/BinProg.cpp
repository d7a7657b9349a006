#include "BinProg.h"

#include <bit>
#include <cstring>
#include <limits>

#include "RunControl.h"
#include "ScriptErrors.h"

namespace dorvanel {

namespace {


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
[[gnu::always_inline]] inline bool BothIntegers(const TVariant& a, const TVariant& b) {
  return a.Kind() == TVarKind::Integer && b.Kind() == TVarKind::Integer;
}

[[gnu::always_inline]] inline bool FitsInteger(std::int64_t v) {
  return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

// The variant rule of an operation, for the cases the fast paths leave.
using TGeneral = TVariant (*)(const TVariant&, const TVariant&);

// The machine's arithmetic: an Integer result in place when both operands are
// Integers and it fits, else the variant rules.
template <typename IntOp>
[[gnu::always_inline]] inline void Arith(TVariant& a, const TVariant& b, IntOp intOp, TGeneral general) {
  if (BothIntegers(a, b)) {
    const std::int64_t r = intOp(a.IntValue(), b.IntValue());
    if (FitsInteger(r)) return a.StoreScalarInteger(static_cast<std::int32_t>(r));
  }
  a = general(a, b);
}

// INTDIV and MOD: Integers in place with a 32-bit division, else the variant
// rules (which also take the divisors 0 and -1: the smallest Integer divided
// by -1 leaves the Integer range).
template <typename IntOp>
[[gnu::always_inline]] inline void Divide(TVariant& a, const TVariant& b, IntOp intOp, TGeneral general) {
  if (BothIntegers(a, b) && b.IntValue() != 0 && b.IntValue() != -1) {
    const auto x = static_cast<std::int32_t>(a.IntValue()), y = static_cast<std::int32_t>(b.IntValue());
    return a.StoreScalarInteger(intOp(x, y));
  }
  a = general(a, b);
}

template <typename Test>
[[gnu::always_inline]] inline void Compare(TVariant& a, const TVariant& b, Test test) {
  if (BothIntegers(a, b)) {
    const std::int64_t x = a.IntValue(), y = b.IntValue();
    return a.StoreScalarBoolean(test(x < y ? TOrder::Less : (x > y ? TOrder::Greater : TOrder::Equal)));
  }
  a.AssignBoolean(test(VarCompare(a, b)));
}

// INC and DEC: add or subtract the Byte 1, so an Integer stays an Integer.
[[gnu::always_inline]] inline void Step(TVariant& a, int delta) {
  if (a.Kind() == TVarKind::Integer && FitsInteger(a.IntValue() + delta))
    return a.StoreScalarInteger(static_cast<std::int32_t>(a.IntValue() + delta));
  a = delta > 0 ? VarAdd(a, TVariant::Byte(1)) : VarSub(a, TVariant::Byte(1));
}

[[gnu::always_inline]] inline bool Same(const TVariant& a, const TVariant& b) {
  return BothIntegers(a, b) ? a.IntValue() == b.IntValue() : VarSame(a, b);
}

[[gnu::always_inline]] inline bool IsFalse(const TVariant& v) {
  if (v.Kind() == TVarKind::Boolean) return v.IntValue() == 0;
  return VarEquals(v, TVariant::Boolean(false));
}

// The instructions that only change slots (and JUMP, JUMPFALSE, which only
// change the program counter): what the machine may run two at a time.
#define DORVANEL_DATA_OPS(X) \
  X(ADD) X(SUB) X(MUL) X(INTDIV) X(MOD) X(DIVIDE) X(SHL) X(SHR) X(NOT) X(OR) X(XOR) X(AND) \
  X(GE) X(EQ) X(LE) X(NE) X(GT) X(LT) X(NEG) X(LOADCONST) X(INC) X(DEC) X(MOVE) X(NEWARRAY)

// Neighbours the loader runs in one dispatch: the first entry's Exec names the
// pair, the second entry keeps its own, so a jump to the second still runs it
// alone. Both run exactly as they would one by one; the pairs are the usual
// shapes of the compiler's code (loading operands, operating, storing the
// result, testing and jumping).
#define DORVANEL_PAIRS(X)                                                                         \
  X(MOVE, MOVE) X(MOVE, LOADCONST) X(LOADCONST, MOVE) X(LOADCONST, LOADCONST)                      \
  X(MOVE, ADD) X(MOVE, SUB) X(MOVE, MUL) X(MOVE, LT) X(MOVE, LE) X(MOVE, GT) X(MOVE, GE)           \
  X(MOVE, EQ) X(MOVE, NE) X(LOADCONST, ADD) X(LOADCONST, SUB) X(LOADCONST, MUL)                    \
  X(LOADCONST, MOD) X(LOADCONST, INTDIV) X(LOADCONST, LT) X(LOADCONST, LE) X(LOADCONST, GT)        \
  X(LOADCONST, GE) X(LOADCONST, EQ) X(LOADCONST, NE) X(ADD, MOVE) X(SUB, MOVE) X(MUL, MOVE)        \
  X(MOD, MOVE) X(MOD, ADD) X(INTDIV, MOVE) X(DIVIDE, MOVE) X(ADD, LOADCONST) X(SUB, LOADCONST)     \
  X(MUL, LOADCONST) X(MOD, LOADCONST) X(LT, JUMPFALSE) X(LE, JUMPFALSE) X(GT, JUMPFALSE)           \
  X(GE, JUMPFALSE) X(EQ, JUMPFALSE) X(NE, JUMPFALSE) X(INC, JUMP) X(DEC, JUMP) X(MOVE, JUMP)

// Two pairs in a row that the loader runs in one dispatch, in the same way:
// the third entry keeps its pair code, so a jump to it runs that pair. Only
// the last of the four may change the program counter.
#define DORVANEL_QUADS(X)                                                                          \
  X(LOADCONST, MOVE, LE, JUMPFALSE) X(LOADCONST, MOVE, GE, JUMPFALSE)                               \
  X(MOVE, LOADCONST, LT, JUMPFALSE) X(MOVE, LOADCONST, LE, JUMPFALSE)                               \
  X(MOVE, LOADCONST, GT, JUMPFALSE) X(MOVE, LOADCONST, GE, JUMPFALSE)                               \
  X(MOVE, LOADCONST, EQ, JUMPFALSE) X(MOVE, LOADCONST, NE, JUMPFALSE)                               \
  X(MOVE, MOVE, LT, JUMPFALSE) X(MOVE, MOVE, LE, JUMPFALSE) X(MOVE, MOVE, GT, JUMPFALSE)            \
  X(MOVE, MOVE, GE, JUMPFALSE) X(MOVE, MOVE, EQ, JUMPFALSE) X(MOVE, MOVE, NE, JUMPFALSE)            \
  X(MOVE, LOADCONST, ADD, MOVE) X(MOVE, LOADCONST, SUB, MOVE) X(MOVE, MOVE, ADD, MOVE)              \
  X(MOVE, MOVE, SUB, MOVE) X(MOVE, MOVE, MUL, MOVE) X(MOVE, MOVE, LOADCONST, MOD)                   \
  X(MOVE, LOADCONST, MOD, LOADCONST) X(ADD, MOVE, INC, JUMP) X(SUB, MOVE, INC, JUMP)                \
  X(ADD, MOVE, MOVE, JUMP) X(SUB, MOVE, MOVE, JUMP)

// Exec values past the operation codes: the pairs, then the refusals the
// loader puts in place of an instruction. Every Exec is one of these or a
// valid operation code, so the dispatch needs no range test.
enum TExecCode : std::int32_t {
  kPairBase = kOpcodeLimit - 1,
#define DORVANEL_PAIR_ENUM(first, second) kPair_##first##_##second,
  DORVANEL_PAIRS(DORVANEL_PAIR_ENUM)
#undef DORVANEL_PAIR_ENUM
#define DORVANEL_QUAD_ENUM(a, b, c, d) kQuad_##a##_##b##_##c##_##d,
  DORVANEL_QUADS(DORVANEL_QUAD_ENUM)
#undef DORVANEL_QUAD_ENUM
  kExecInvalid,     // an invalid code, or an operand word
  kExecBadOperand,  // an operand outside its table
};

// The pair code of two neighbouring operation codes, or 0 for none.
std::int32_t PairOf(std::int32_t first, std::int32_t second) {
#define DORVANEL_PAIR_MATCH(f, s) \
  if (first == op##f && second == op##s) return kPair_##f##_##s;
  DORVANEL_PAIRS(DORVANEL_PAIR_MATCH)
#undef DORVANEL_PAIR_MATCH
  return 0;
}

using TExec = TBinProg::TExec;

// The quad code of two neighbouring pair codes, or 0 for none.
std::int32_t QuadOf(std::int32_t first, std::int32_t second) {
#define DORVANEL_QUAD_MATCH(a, b, c, d) \
  if (first == kPair_##a##_##b && second == kPair_##c##_##d) return kQuad_##a##_##b##_##c##_##d;
  DORVANEL_QUADS(DORVANEL_QUAD_MATCH)
#undef DORVANEL_QUAD_MATCH
  return 0;
}

constexpr bool ChangesCounter(std::int32_t op) { return op == opJUMP || op == opJUMPFALSE; }

// One instruction of DORVANEL_DATA_OPS or JUMPFALSE; a is V[A].
template <std::int32_t Op>
[[gnu::always_inline]] inline void DoOnSlot(const TExec& in, TVariant& a, const TExec*& ip) {
  if constexpr (Op == opADD) {
    if (a.Kind() == TVarKind::String && in.SlotB->Kind() == TVarKind::String) a = VarAdd(a, *in.SlotB);
    else Arith(a, *in.SlotB, [](std::int64_t x, std::int64_t y) { return x + y; }, VarAdd);
  } else if constexpr (Op == opSUB) {
    Arith(a, *in.SlotB, [](std::int64_t x, std::int64_t y) { return x - y; }, VarSub);
  } else if constexpr (Op == opMUL) {
    Arith(a, *in.SlotB, [](std::int64_t x, std::int64_t y) { return x * y; }, VarMul);
  } else if constexpr (Op == opINTDIV) {
    Divide(a, *in.SlotB, [](std::int32_t x, std::int32_t y) { return x / y; }, VarIntDiv);
  } else if constexpr (Op == opMOD) {
    Divide(a, *in.SlotB, [](std::int32_t x, std::int32_t y) { return x % y; }, VarMod);
  } else if constexpr (Op == opDIVIDE) {
    a = VarDivide(a, *in.SlotB);
  } else if constexpr (Op == opSHL) {
    a = VarShl(a, *in.SlotB);
  } else if constexpr (Op == opSHR) {
    a = VarShr(a, *in.SlotB);
  } else if constexpr (Op == opNOT) {
    a = VarNot(a);
  } else if constexpr (Op == opOR) {
    a = VarOr(a, *in.SlotB);
  } else if constexpr (Op == opXOR) {
    a = VarXor(a, *in.SlotB);
  } else if constexpr (Op == opAND) {
    a = VarAnd(a, *in.SlotB);
  } else if constexpr (Op == opGE) {
    Compare(a, *in.SlotB, [](TOrder o) { return o == TOrder::Greater || o == TOrder::Equal; });
  } else if constexpr (Op == opLE) {
    Compare(a, *in.SlotB, [](TOrder o) { return o == TOrder::Less || o == TOrder::Equal; });
  } else if constexpr (Op == opGT) {
    Compare(a, *in.SlotB, [](TOrder o) { return o == TOrder::Greater; });
  } else if constexpr (Op == opLT) {
    Compare(a, *in.SlotB, [](TOrder o) { return o == TOrder::Less; });
  } else if constexpr (Op == opEQ) {
    a.AssignBoolean(Same(a, *in.SlotB));
  } else if constexpr (Op == opNE) {
    a.AssignBoolean(!Same(a, *in.SlotB));
  } else if constexpr (Op == opNEG) {
    a = VarNeg(a);
  } else if constexpr (Op == opLOADCONST) {
    a = *in.Constant;
  } else if constexpr (Op == opINC) {
    Step(a, 1);
  } else if constexpr (Op == opDEC) {
    Step(a, -1);
  } else if constexpr (Op == opMOVE) {
    a = *in.SlotB;
  } else if constexpr (Op == opNEWARRAY) {
    a = TVariant::Array(static_cast<std::size_t>(in.B) + 1);
  } else if constexpr (Op == opJUMPFALSE) {
    if (IsFalse(a)) ip = in.Target;
  } else {
    static_assert(Op < 0, "not an instruction that only changes slots or the program counter");
  }
}

// Every loop runs a backward jump or a call: after kRunPollInterval of them
// the run's poll is asked whether to stop (RunControl.h).
int gStepsBeforePoll = kRunPollInterval;

[[gnu::noinline]] void PollRun() {
  gStepsBeforePoll = kRunPollInterval;
  if (RunMustStop()) throw EScriptError(kRunStoppedText);
}

[[gnu::always_inline]] inline void CountLoopStep() {
  if (--gStepsBeforePoll == 0) PollRun();
}

// One instruction of DORVANEL_DATA_OPS, JUMP or JUMPFALSE.
template <std::int32_t Op>
[[gnu::always_inline]] inline void Do(const TExec& in, const TExec*& ip) {
  if constexpr (Op == opJUMP) {
    if (in.Target <= &in) CountLoopStep();
    ip = in.Target;
  } else {
    DoOnSlot<Op>(in, *in.SlotA, ip);
    if constexpr (Op == opJUMPFALSE)
      if (ip == in.Target && in.Target <= &in) CountLoopStep();
  }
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
    if (in.Exec == in.Op) Resolve(in);
    std::size_t words = 0;
    if (in.Exec == in.Op && info.Words == TOperandWords::One) words = 1;
    if (in.Exec == in.Op && info.Words == TOperandWords::HostArgs) {
      hosts_[pc] = &FunList().Item(in.B);
      words = static_cast<std::size_t>(hosts_[pc]->ParamCount + 2) / 3;
    }
    for (std::size_t w = 1; w <= words; ++w) code_[pc + w].Exec = kExecInvalid;
    pc += 1 + words;
  }
  // Then the pairs, left to right, each entry in at most one. Refusals and
  // operand words have no pair code, so they are never part of one.
  for (std::size_t pc = 0; pc + 1 < static_cast<std::size_t>(codeCount_);) {
    const std::int32_t pair = PairOf(code_[pc].Exec, code_[pc + 1].Exec);
    if (pair) code_[pc].Exec = pair;
    pc += pair ? 2 : 1;
  }
  // Then two pairs in a row; the second keeps its pair code.
  for (std::size_t pc = 0; pc + 3 < static_cast<std::size_t>(codeCount_);) {
    const std::int32_t quad = QuadOf(code_[pc].Exec, code_[pc + 2].Exec);
    if (quad) code_[pc].Exec = quad;
    pc += quad ? 4 : 1;
  }
}

// Points the operands of a checked instruction at what they name.
void TBinProg::Resolve(TExec& in) {
  const TOpcodeInfo& info = OpcodeInfo(in.Op);
  if (info.A == TOperand::Slot) in.SlotA = &vars_[in.A];
  if (info.B == TOperand::Slot) in.SlotB = &vars_[in.B];
  if (info.B == TOperand::Constant) in.Constant = &constants_[in.B];
  if (info.A == TOperand::Label) in.Target = &code_[labels_[in.A]];
  if (info.B == TOperand::Label) in.Target = &code_[labels_[in.B]];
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

std::size_t TBinProg::CallHost(const TExec& in, std::size_t pc) {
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
  return pc;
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

std::size_t TBinProg::Call(const TExec& in, std::size_t pc) {
  CountLoopStep();
  if (depth_ == kReturnStackSize)
    throw ECompilerError("Stack overflow: script routines nested more than 1001 deep");
  returnStack_[depth_++] = static_cast<std::int32_t>(pc);
  return static_cast<std::size_t>(labels_[in.A]);
}

void TBinProg::Run() {
  // A local, not a member: stores into slots may alias anything (the kind is
  // a byte), and the code must not be reloaded after each of them.
  const TExec* const code = code_.data();
  const TExec* ip = code;
  for (;;) {
    const TExec& in = *ip++;
    switch (in.Exec) {
#define DORVANEL_SINGLE_CASE(name) \
  case op##name: Do<op##name>(in, ip); break;
      DORVANEL_DATA_OPS(DORVANEL_SINGLE_CASE)
      DORVANEL_SINGLE_CASE(JUMP)
      DORVANEL_SINGLE_CASE(JUMPFALSE)
#undef DORVANEL_SINGLE_CASE
#define DORVANEL_PAIR_CASE(first, second)                   \
  case kPair_##first##_##second:                            \
    Do<op##first>(in, ip);                                  \
    Do<op##second>(*ip++, ip);                              \
    break;
      DORVANEL_PAIRS(DORVANEL_PAIR_CASE)
#undef DORVANEL_PAIR_CASE
#define DORVANEL_QUAD_CASE(a, b, c, d)                                                       \
  case kQuad_##a##_##b##_##c##_##d:                                                          \
    static_assert(!ChangesCounter(op##a) && !ChangesCounter(op##b) && !ChangesCounter(op##c)); \
    Do<op##a>(in, ip);                                                                       \
    Do<op##b>(*ip++, ip);                                                                    \
    Do<op##c>(*ip++, ip);                                                                    \
    Do<op##d>(*ip++, ip);                                                                    \
    break;
      DORVANEL_QUADS(DORVANEL_QUAD_CASE)
#undef DORVANEL_QUAD_CASE
      case opSTOP: return;
      case opCALLHOST: ip = code + CallHost(in, static_cast<std::size_t>(ip - code)); break;
      case opSETOBJECT: currentObject_ = in.A; break;
      case opGETDYN: GetDyn(in, *ip++); break;
      case opSETDYN: SetDyn(in, *ip++); break;
      case opSETOBJECTVAR: currentObject_ = in.SlotA->ToInteger(); break;
      case opCALL: ip = code + Call(in, static_cast<std::size_t>(ip - code)); break;
      case opRETURN:
        if (depth_ == 0) return;
        ip = code + returnStack_[--depth_];
        break;
      case opPUTELEM: PutElem(in, *ip++); break;
      case kExecBadOperand: throw ECompilerError("Invalid operand");
      case kExecInvalid: throw ECompilerError("Invalid opcode");
      default: __builtin_unreachable();  // the loader gives no other Exec
    }
  }
}

}  // namespace dorvanel
