#include "BinProg.h"

#include <algorithm>
#include <bit>
#include <cmath>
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

using TExec = TBinProg::TExec;

// --- The operations ---------------------------------------------------------
//
// Each operation has its rule, the variant library's (General), and in
// translated runs first an inline path (Fast) for the kinds programs mostly
// hold: Integer, Boolean and Double. An inline path gives exactly what the
// rule gives or declines, and never raises; whatever it declines (other
// kinds, results out of range, errors) goes to the rule.

// The operations that change only their slot A: the cores of folded rows.
#define DORVANEL_CORE_OPS(X) \
  X(ADD) X(SUB) X(MUL) X(INTDIV) X(MOD) X(DIVIDE) X(SHL) X(SHR) X(NOT) X(OR) X(XOR) X(AND) \
  X(GE) X(EQ) X(LE) X(NE) X(GT) X(LT) X(NEG) X(INC) X(DEC)

constexpr bool IsUnary(std::int32_t op) { return op == opNOT || op == opNEG || op == opINC || op == opDEC; }
constexpr bool IsOrdering(std::int32_t op) { return op == opGE || op == opLE || op == opGT || op == opLT; }

constexpr bool Holds(std::int32_t op, TOrder o) {
  switch (op) {
    case opGE: return o == TOrder::Greater || o == TOrder::Equal;
    case opLE: return o == TOrder::Less || o == TOrder::Equal;
    case opGT: return o == TOrder::Greater;
    default: return o == TOrder::Less;  // LT
  }
}

bool FitsInteger(std::int64_t v) {
  return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

// The variant rule of a two-operand operation: what the plain machine does.
template <std::int32_t Op>
void General(TVariant& a, const TVariant& b) {
  if constexpr (Op == opADD) VarAddTo(a, b);
  else if constexpr (Op == opSUB) a = VarSub(a, b);
  else if constexpr (Op == opMUL) a = VarMul(a, b);
  else if constexpr (Op == opINTDIV) a = VarIntDiv(a, b);
  else if constexpr (Op == opMOD) a = VarMod(a, b);
  else if constexpr (Op == opDIVIDE) a = VarDivide(a, b);
  else if constexpr (Op == opSHL) a = VarShl(a, b);
  else if constexpr (Op == opSHR) a = VarShr(a, b);
  else if constexpr (Op == opOR) a = VarOr(a, b);
  else if constexpr (Op == opXOR) a = VarXor(a, b);
  else if constexpr (Op == opAND) a = VarAnd(a, b);
  else if constexpr (Op == opEQ) a.AssignBoolean(VarSame(a, b));
  else if constexpr (Op == opNE) a.AssignBoolean(!VarSame(a, b));
  else if constexpr (IsOrdering(Op)) a.AssignBoolean(Holds(Op, VarCompare(a, b)));
  else static_assert(Op < 0, "not a two-operand operation");
}

template <std::int32_t Op>
void GeneralUnary(TVariant& a) {
  if constexpr (Op == opNOT) a = VarNot(a);
  else if constexpr (Op == opNEG) a = VarNeg(a);
  else if constexpr (Op == opINC) a = VarAdd(a, TVariant::Byte(1));
  else if constexpr (Op == opDEC) a = VarSub(a, TVariant::Byte(1));
  else static_assert(Op < 0, "not a one-operand operation");
}

// The rule of a core operation on V[A] (and V[B], which Source names: X and
// Y are the inline path's and may name where the value is found instead).
template <std::int32_t Op>
void GeneralCore(const TExec& in) {
  if constexpr (IsUnary(Op)) GeneralUnary<Op>(*in.SlotA);
  else General<Op>(*in.SlotA, *in.Source);
}

// What an inline path gives: a value without text or array.
struct TScalar {
  TVarKind Kind = TVarKind::Empty;
  std::uint64_t Bits = 0;
  void SetInteger(std::int64_t v) { Kind = TVarKind::Integer, Bits = static_cast<std::uint64_t>(v); }
  void SetBoolean(bool v) { Kind = TVarKind::Boolean, Bits = v ? 1 : 0; }
  void SetDouble(double v) { Kind = TVarKind::Double, Bits = std::bit_cast<std::uint64_t>(v); }
  void To(TVariant& slot) const { slot.AssignScalar(Kind, Bits); }
};

double RealOf(const TVariant& v) {
  return v.Kind() == TVarKind::Double ? v.RealValue() : static_cast<double>(v.IntValue());
}

// The operations that take two Booleans as well as two Integers.
constexpr bool TakesBooleans(std::int32_t op) {
  return op == opAND || op == opOR || op == opXOR || op == opEQ || op == opNE;
}

// Two Integers, exactly as the rules compute them for that pair. (Logic and
// equality share a path with two Booleans: Fast.)
template <std::int32_t Op>
[[gnu::always_inline]] inline bool FastIntegers(TScalar& out, std::int64_t x, std::int64_t y) {
  static_assert(!TakesBooleans(Op));
  if constexpr (Op == opADD || Op == opSUB || Op == opMUL) {
    const std::int64_t r = Op == opADD ? x + y : (Op == opSUB ? x - y : x * y);
    if (!FitsInteger(r)) return false;
    out.SetInteger(r);
  } else if constexpr (Op == opINTDIV || Op == opMOD) {
    // The divisors 0 and -1 go to the rule (the smallest Integer divided by
    // -1 leaves the Integer range).
    if (y == 0 || y == -1) return false;
    out.SetInteger(Op == opINTDIV ? x / y : x % y);
  } else if constexpr (Op == opDIVIDE) {
    if (y == 0) return false;
    out.SetDouble(static_cast<double>(x) / static_cast<double>(y));
  } else if constexpr (Op == opSHL || Op == opSHR) {
    const auto bits = static_cast<std::uint32_t>(x);
    const std::uint32_t r = (y < 0 || y > 31) ? 0u : (Op == opSHL ? bits << y : bits >> y);
    out.SetInteger(static_cast<std::int32_t>(r));
  } else {
    out.SetBoolean(Holds(Op, x < y ? TOrder::Less : (x > y ? TOrder::Greater : TOrder::Equal)));
  }
  return true;
}

// The exponent of a double's bits, all set for an infinity or a NaN.
inline constexpr std::uint64_t kExponentBits = 0x7FF0000000000000;

// Numbers of which at least one is a Double (the other an Integer or a Double).
template <std::int32_t Op>
[[gnu::always_inline]] inline bool FastReals(TScalar& out, double x, double y) {
  if constexpr (Op == opADD || Op == opSUB || Op == opMUL || Op == opDIVIDE) {
    if (Op == opDIVIDE && y == 0) return false;
    const double r = Op == opADD ? x + y : (Op == opSUB ? x - y : (Op == opMUL ? x * y : x / y));
    // An infinity is an overflow or came from one: the rule tells which. (A
    // NaN, which only a NaN or an infinity gives here, goes there too.)
    out.SetDouble(r);
    if ((out.Bits & kExponentBits) == kExponentBits) return false;
  } else if constexpr (IsOrdering(Op) || Op == opEQ || Op == opNE) {
    // As the rules order numbers: by the sign of the difference, a NaN unordered.
    TOrder o = TOrder::Unordered;
    if (!std::isnan(x) && !std::isnan(y)) {
      const double d = x - y;
      o = d < 0 ? TOrder::Less : (d > 0 ? TOrder::Greater : TOrder::Equal);
    }
    if constexpr (Op == opEQ || Op == opNE) out.SetBoolean((o == TOrder::Equal) == (Op == opEQ));
    else out.SetBoolean(Holds(Op, o));
  } else {
    return false;  // INTDIV, MOD, shifts and logic round reals first: the rule does it
  }
  return true;
}

// Two Strings compared: equality of the texts, or the rule's order of them,
// which for two Strings never raises.
template <std::int32_t Op>
[[gnu::always_inline]] inline void FastTexts(TScalar& out, const TVariant& x, const TVariant& y) {
  if constexpr (Op == opEQ || Op == opNE) out.SetBoolean(x.SameText(y) == (Op == opEQ));
  else out.SetBoolean(Holds(Op, VarCompare(x, y)));
}

// The pair of kinds of two operands as one number.
constexpr unsigned KindPair(TVarKind a, TVarKind b) { return static_cast<unsigned>(a) << 8 | static_cast<unsigned>(b); }

// Whether both operands are of that kind.
[[gnu::always_inline]] inline bool Both(const TVariant& x, const TVariant& y, TVarKind kind) {
  return x.Kind() == kind && y.Kind() == kind;
}

// x op y: true with the result in `out`, or false when the rule must decide.
template <std::int32_t Op>
[[gnu::always_inline]] inline bool Fast(const TVariant& x, const TVariant& y, TScalar& out) {
  if constexpr (TakesBooleans(Op)) {
    // Two Integers or two Booleans in one path: a Boolean's payload is 0 or
    // 1 and an Integer's its 32-bit value sign-extended, so the bitwise
    // operations keep the kind and equal payloads are equal values.
    const TVarKind k = x.Kind();
    if (k == y.Kind() && (k == TVarKind::Integer || k == TVarKind::Boolean)) [[likely]] {
      const std::int64_t a = x.IntValue(), b = y.IntValue();
      if constexpr (Op == opEQ || Op == opNE) out.SetBoolean((a == b) == (Op == opEQ));
      else out = {k, static_cast<std::uint64_t>(Op == opAND ? a & b : (Op == opOR ? a | b : a ^ b))};
      return true;
    }
  } else {
    if (Both(x, y, TVarKind::Integer)) return FastIntegers<Op>(out, x.IntValue(), y.IntValue());
  }
  if constexpr (Op == opEQ || Op == opNE) {
    // Values of two kinds are never the same.
    if (x.Kind() != y.Kind()) {
      out.SetBoolean(Op == opNE);
      return true;
    }
  }
  if constexpr (Op == opEQ || Op == opNE || IsOrdering(Op)) {
    if (Both(x, y, TVarKind::String)) {
      FastTexts<Op>(out, x, y);
      return true;
    }
  }
  // Both kinds in one compare: on loops of reals, measurably faster here
  // than a test of each.
  if (KindPair(x.Kind(), y.Kind()) == KindPair(TVarKind::Double, TVarKind::Double))
    return FastReals<Op>(out, x.RealValue(), y.RealValue());
  // An Integer and a Double (two of a kind went above).
  constexpr unsigned numbers = 1u << static_cast<unsigned>(TVarKind::Integer) | 1u << static_cast<unsigned>(TVarKind::Double);
  const unsigned both = 1u << static_cast<unsigned>(x.Kind()) | 1u << static_cast<unsigned>(y.Kind());
  if ((both & ~numbers) == 0) return FastReals<Op>(out, RealOf(x), RealOf(y));
  return false;
}

template <std::int32_t Op>
[[gnu::always_inline]] inline bool FastUnary(const TVariant& a, TScalar& out) {
  const TVarKind k = a.Kind();
  if constexpr (Op == opNOT) {
    // An Integer's bits complemented (its payload is sign-extended, so is
    // the complement's), a Boolean's truth: one path for both.
    if (k == TVarKind::Integer || k == TVarKind::Boolean) [[likely]] {
      out = {k, static_cast<std::uint64_t>(a.IntValue()) ^ (k == TVarKind::Boolean ? 1 : ~std::uint64_t{0})};
      return true;
    }
    return false;
  }
  if (k == TVarKind::Integer) {
    const std::int64_t x = a.IntValue();
    const std::int64_t r = Op == opNEG ? -x : (Op == opINC ? x + 1 : x - 1);
    if (!FitsInteger(r)) return false;
    out.SetInteger(r);
    return true;
  }
  if (k == TVarKind::Double) {
    // As the rules do it: 0 - x (so -0.0 is not made), x + 1, x - 1.
    const double x = a.RealValue();
    out.SetDouble(Op == opNEG ? 0.0 - x : (Op == opINC ? x + 1 : x - 1));
    return true;
  }
  return false;
}

// The inline path of a core operation on the operands x and y (y unused by
// the one-operand ones).
template <std::int32_t Op>
[[gnu::always_inline]] inline bool FastCore(const TVariant& x, const TVariant& y, TScalar& out) {
  if constexpr (IsUnary(Op)) return FastUnary<Op>(x, out);
  else return Fast<Op>(x, y, out);
}

using TDeferred = TBinProg::TDeferred;

// Makes the writes that rows before `in` left to it (see LeaveOverwritten),
// before anything can observe the slots.
void MakeLeftWrites(const TExec& in, const TDeferred* deferred) {
  for (const TDeferred* d = deferred + in.DeferredAt; d != deferred + in.DeferredAt + in.DeferredCount; ++d)
    *d->To = *d->From;
}

// An operation alone when its inline path declines: the writes left to it,
// then its rule.
template <std::int32_t Op>
[[gnu::noinline]] void CoreByRule(const TExec& in, const TDeferred* deferred) {
  MakeLeftWrites(in, deferred);
  GeneralCore<Op>(in);
}

// One operation on V[A] (and V[B]), translated: the inline path, else the rule.
template <std::int32_t Op>
[[gnu::always_inline]] inline void Operate(const TExec& in, const TDeferred* deferred) {
  TScalar out;
  if (FastCore<Op>(*in.X, *in.Y, out)) out.To(*in.SlotA);
  else CoreByRule<Op>(in, deferred);
}

// JUMPFALSE's test.
[[gnu::always_inline]] inline bool IsFalse(const TVariant& v) {
  // Conditions are Booleans but for the odd one: that path comes first.
  if (__builtin_expect(v.Kind() == TVarKind::Boolean, 1)) return v.IntValue() == 0;
  return VarEquals(v, TVariant::Boolean(false));
}

// Counts a backward jump or a call; every kRunPollInterval of them the run
// asks whether to go on.
[[gnu::always_inline]] inline void Tick(int& budget) {
  if (--budget == 0) [[unlikely]] {
    budget = kRunPollInterval;
    if (RunMustStop()) throw EScriptError(kRunStoppedText);
  }
}

// Where a jump from `from` to `target` goes on.
[[gnu::always_inline]] inline const TExec* Jump(const TExec& from, const TExec* target, int& budget) {
  if (target <= &from) Tick(budget);
  return target;
}

[[gnu::always_inline]] inline void Copy(const TExec& in) { *in.SlotA = *in.Source; }

// One instruction of the plain machine that only changes slots or the
// program counter; gives the next instruction.
[[gnu::always_inline]] inline const TExec* StepPlain(const TExec& in, const TExec* next, int& budget) {
  switch (in.Op) {
#define DORVANEL_PLAIN_CASE(name) \
  case op##name: GeneralCore<op##name>(in); return next;
    DORVANEL_CORE_OPS(DORVANEL_PLAIN_CASE)
#undef DORVANEL_PLAIN_CASE
    case opMOVE: case opLOADCONST: Copy(in); return next;
    case opNEWARRAY: *in.SlotA = TVariant::Array(static_cast<std::size_t>(in.B) + 1); return next;
    case opJUMP: return Jump(in, in.Target, budget);
    case opJUMPFALSE: return VarEquals(*in.SlotA, TVariant::Boolean(false)) ? Jump(in, in.Target, budget) : next;
    default: __builtin_unreachable();  // the loader marks no other instruction plain
  }
}

// --- Folded rows ------------------------------------------------------------
//
// A folded row runs neighbours in one dispatch, with the effect of running
// them one by one, so every slot holds what the instructions would leave at
// every point where anything can look (an error stops the row where it
// stands). The row is: up to kMaxMoves copies (MOVE, LOADCONST: the
// compiler's loads of operands), then at most one core operation, then a tail
// (a store copy, a test and branch, a jump, a store copy and a jump). So
// "x := y op z", "if a < b then", "while ... do" and a For loop's step and
// back jump each take one dispatch: V[A] := X op Y in three-operand form,
// X and Y being where the copies take the operands from.
//
// The row is marked on its first instruction; the others keep their own
// marks, so a jump into the middle of a row runs from there.

inline constexpr int kMaxMoves = 3;
// tailMoveLeft: a store copy that takes the core's result in hand, the
// core's own V[A] being left to the For loop step that follows (Defer) or to
// a later row (LeaveOverwritten).
enum TTail : int { tailNone, tailMove, tailJumpFalse, tailJump, tailMoveJump, tailMoveLeft, kTailCount };
inline constexpr std::int32_t opNONE = -1;  // a row without a core

// Exec values past the operation codes: the plain form, the refusals, then
// the folded rows. Every Exec is one of these or a valid operation code, so
// the dispatch needs no range test.
enum TExecCode : std::int32_t {
  kExecPlain = kOpcodeLimit,  // a slot or jump instruction of a plain run
  kExecInvalid,               // an invalid code, or an operand word
  kExecBadOperand,            // an operand outside its table
  kForStepBase,  // For loop steps, see StepAndTest
  kFoldedBase = kForStepBase + 8,
};

// The position of each core in the folded codes; the last is "no core".
enum TCoreIndex : std::int32_t {
#define DORVANEL_CORE_INDEX(name) kCore_##name,
  DORVANEL_CORE_OPS(DORVANEL_CORE_INDEX)
#undef DORVANEL_CORE_INDEX
  kCore_NONE,
};

constexpr std::int32_t FoldedCode(std::int32_t coreIndex, int moves, int tail) {
  return kFoldedBase + (coreIndex * (kMaxMoves + 1) + moves) * kTailCount + tail;
}

inline constexpr int kCoreCount = kCore_NONE;
// The folded codes: every core and "no core", by copies, by tail.
inline constexpr int kFoldedCount = (kCoreCount + 1) * (kMaxMoves + 1) * kTailCount;
// The Execs with a handler of their own after the For steps, in the order of
// the table in Run (MOVE and LOADCONST share one).
inline constexpr std::int32_t kOtherExecs[] = {opMOVE, opNEWARRAY, opJUMP, opJUMPFALSE, kExecPlain, opSTOP, opCALLHOST,
                                                opSETOBJECT, opGETDYN, opSETDYN, opSETOBJECTVAR, opCALL, opRETURN,
                                                opPUTELEM, kExecBadOperand, kExecInvalid};

// The shape of a folded row from its code.
struct TShape {
  std::int32_t CoreIndex;
  int Moves, Tail;
};
constexpr TShape ShapeOf(std::int32_t foldedCode) {
  const std::int32_t n = foldedCode - kFoldedBase;
  return {n / kTailCount / (kMaxMoves + 1), n / kTailCount % (kMaxMoves + 1), n % kTailCount};
}

// How many instructions a row of that shape holds.
constexpr int RowLength(int moves, bool core, int tail) {
  return moves + (core ? 1 : 0) + (tail == tailMoveJump ? 2 : tail != tailNone);
}

std::int32_t CoreIndexOf(std::int32_t exec) {
  switch (exec) {
#define DORVANEL_CORE_OF(name) case op##name: return kCore_##name;
    DORVANEL_CORE_OPS(DORVANEL_CORE_OF)
#undef DORVANEL_CORE_OF
    default: return kCore_NONE;
  }
}

// The handler of each Exec: the operations alone, the folded rows, the For
// steps, then the other instructions, in the order of the table in Run.
std::uint16_t HandlerOf(std::int32_t exec) {
  if (exec == opLOADCONST) exec = opMOVE;
  if (const std::int32_t core = CoreIndexOf(exec); core != kCore_NONE) return static_cast<std::uint16_t>(core);
  int k = kCoreCount;
  if (exec >= kFoldedBase) return static_cast<std::uint16_t>(k + exec - kFoldedBase);
  k += kFoldedCount;
  if (exec >= kForStepBase) return static_cast<std::uint16_t>(k + exec - kForStepBase);
  k += kFoldedBase - kForStepBase;
  for (std::int32_t other : kOtherExecs) {
    if (exec == other) return static_cast<std::uint16_t>(k);
    ++k;
  }
  __builtin_unreachable();  // the loader gives no other Exec
}

template <int Moves>
[[gnu::always_inline]] inline void CopyAll(const TExec* p) {
  if constexpr (Moves >= 1) Copy(p[0]);
  if constexpr (Moves >= 2) Copy(p[1]);
  if constexpr (Moves >= 3) Copy(p[2]);
}

// Bits of TExec::Keep: the copies a folded row makes when its core takes the
// inline path (or it has no core), and where a test stores the result it
// takes in hand (other results and store copies are always made, unless
// left to a For step: tailMoveLeft). The loader leaves a write out only where
// it is dead: on every path from it the slot is written again before
// anything reads it from the slot or can observe it (Fold). A row whose core
// declines makes every write, so an error raised there sees every slot as
// the instructions one by one would have left it.
enum TKeep : std::uint8_t {
  keepCopy0 = 1, keepCopy1 = 2, keepCopy2 = 4,  // the k-th copy
  keepResultOnJump = 8,  // a test that takes the result in hand: store it when the branch is taken
  keepResultOnFall = 16, // ... when it is not
  tailTakesResult = 32,  // the tail reads the core's V[A]: the result in hand serves
  // Of a For step: its loop's test compares the counter itself and makes no
  // write on the way into the body (both copies dead, the result in hand and
  // stored only when the loop ends).
  bareTest = 64,
  // "s := s + t": the tail stores the result into the slot that the copy
  // into the core's V[A] reads (AppendsBack).
  appendsBack = 128,
};

template <int Moves>
[[gnu::always_inline]] inline void CopyLive(const TExec* p, std::uint8_t keep) {
  if constexpr (Moves >= 1) if (keep & keepCopy0) Copy(p[0]);
  if constexpr (Moves >= 2) if (keep & keepCopy1) Copy(p[1]);
  if constexpr (Moves >= 3) if (keep & keepCopy2) Copy(p[2]);
}

// JUMPFALSE's test of a value in hand.
[[gnu::always_inline]] inline bool IsFalse(const TScalar& v) {
  if (__builtin_expect(v.Kind == TVarKind::Boolean, 1)) return v.Bits == 0;
  TVariant value;
  v.To(value);
  return IsFalse(value);
}

// The folded row that starts at `in`; gives the next instruction. With a
// core, its inline path reads the operands where the copies take them from
// (the loader makes sure no copy of the row changes them), and the row makes
// only the writes that are live (TKeep). When the inline path declines, every
// copy runs and then the core by its rule: exactly the instructions one by
// one.
template <std::int32_t Core, int Moves, int Tail>
[[gnu::always_inline]] inline bool AppendsBack(const TExec& in, const TExec* p);

// A row's copies and core when its core's inline path declines: the writes
// left to it first, then the instructions one by one (or the join of texts
// onto their own slot, which makes the same writes). Out of line, so the
// inline paths keep their registers.
template <std::int32_t Core, int Moves, int Tail>
[[gnu::noinline]] void RowByRule(const TExec& in, const TDeferred* deferred) {
  MakeLeftWrites(in, deferred);
  if (AppendsBack<Core, Moves, Tail>(in, &in)) return;
  CopyAll<Moves>(&in);
  GeneralCore<Core>((&in)[Moves]);
}

template <std::int32_t Core, int Moves, int Tail>
[[gnu::always_inline]] inline const TExec* RunFolded(const TExec& in, const TDeferred* deferred, int& budget) {
  const TExec* p = &in;
  const std::uint8_t keep = in.Keep;
  TScalar out;
  bool fast = true;
  TVariant* result = nullptr;  // the core's V[A]
  if constexpr (Core != opNONE) {
    const TExec& core = p[Moves];
    result = core.SlotA;
    fast = FastCore<Core>(*in.X, *in.Y, out);
    if (fast) {
      CopyLive<Moves>(p, keep);
      if constexpr (Tail == tailJumpFalse) {
        if (!(keep & tailTakesResult)) out.To(*result);
      } else if constexpr (Tail != tailMoveLeft) {
        out.To(*result);
      }
    } else {
      RowByRule<Core, Moves, Tail>(in, deferred);
    }
    p += Moves + 1;
  } else {
    CopyLive<Moves>(p, keep);
    p += Moves;
  }
  const bool held = Core != opNONE && fast && (keep & tailTakesResult);
  if constexpr (Tail == tailMove || Tail == tailMoveJump || Tail == tailMoveLeft) {
    // The loader takes the result in hand wherever the store copy reads the
    // core's slot, which is nearly every row.
    if (held) [[likely]] out.To(*p->SlotA);
    else Copy(*p);
    ++p;
  }
  if constexpr (Tail == tailJumpFalse) {
    const TExec& test = *p++;
    const bool no = held ? IsFalse(out) : IsFalse(*test.Source);
    if (held && (keep & (no ? keepResultOnJump : keepResultOnFall))) out.To(*result);
    if (no) return Jump(test, test.Target, budget);
  }
  if constexpr (Tail == tailJump || Tail == tailMoveJump) return Jump(*p, p->Target, budget);
  return p;
}

// s := s + t where temp, the core's V[A], holds a copy of s that the result replaces.
[[gnu::noinline]] void JoinBack(TVariant& left, TVariant& temp, const TVariant& tail) {
  temp = TVariant();
  left.AppendText(tail);
  temp = left;
}

// "s := s + t" on texts: instead of joining t onto the copy of s in the
// core's V[A], that copy drops its share and t is joined onto s itself, so
// a text that no other value holds grows in place; the other copies run, V[A]
// takes the result as the core would have left it, and the tail stores it
// into s again: every write of the row is made, as on the rule's path.
template <std::int32_t Core, int Moves, int Tail>
[[gnu::always_inline]] inline bool AppendsBack(const TExec& in, const TExec* p) {
  if constexpr (Core == opADD && Moves >= 1 && (Tail == tailMove || Tail == tailMoveJump || Tail == tailMoveLeft)) {
    TVariant& left = *p[Moves + 1].SlotA;
    if (!(in.Keep & appendsBack) || left.Kind() != TVarKind::String || !JoinsAsText(left, *in.Y)) return false;
    TVariant& temp = *p[Moves].SlotA;
    for (int k = 0; k < Moves; ++k)
      if (p[k].SlotA != &temp) Copy(p[k]);
    JoinBack(left, temp, *in.Y);
    return true;
  } else {
    return false;
  }
}

// A For loop's step, INC or DEC and the JUMP back, together with the loop's
// test that the jump reaches: the row of two copies (limit and counter),
// the comparison and JUMPFALSE. One dispatch a pass.
#define DORVANEL_FOR_STEPS(X) \
  X(INC, LE, 0) X(INC, LT, 1) X(INC, GE, 2) X(INC, GT, 3) X(DEC, LE, 4) X(DEC, LT, 5) X(DEC, GE, 6) X(DEC, GT, 7)

template <std::int32_t Step, std::int32_t Test>
[[gnu::always_inline]] inline const TExec* StepAndTest(const TExec& in, const TDeferred* deferred, int& budget) {
  TScalar out;
  const TExec* test = (&in)[1].Target;
  // An Integer counter against an Integer limit, the test with nothing
  // around it, and no poll due (so this count does not poll): the common
  // case, laid out straight.
  const TVariant& counter = *in.SlotA;
  if (__builtin_expect(budget != 1 && (in.Keep & bareTest) && counter.Kind() == TVarKind::Integer &&
                           test->Y->Kind() == TVarKind::Integer, 1)) {
    const std::int64_t next = counter.IntValue() + (Step == opINC ? 1 : -1);
    if (__builtin_expect(FitsInteger(next), 1)) {
      out.SetInteger(next);
      out.To(*in.SlotA);
      --budget;
      TScalar holds;
      FastIntegers<Test>(holds, next, test->Y->IntValue());
      if (holds.Bits) return test + 4;  // the body, after the JUMPFALSE
      if (test->Keep & keepResultOnJump) holds.To(*test[2].SlotA);
      return Jump(test[3], test[3].Target, budget);
    }
  }
  // The writes left to the step are made before the rule can raise and
  // before a poll that will ask: their sources still hold the values then.
  if (budget == 1 || !FastUnary<Step>(*in.SlotA, out)) [[unlikely]] {
    MakeLeftWrites(in, deferred);
    Operate<Step>(in, deferred);
  } else {
    out.To(*in.SlotA);
  }
  Tick(budget);  // the loader makes these only of jumps back
  return RunFolded<Test, 2, tailJumpFalse>(*test, deferred, budget);
}

std::int32_t ForStepCode(std::int32_t step, std::int32_t testExec) {
#define DORVANEL_FOR_STEP_MATCH(s, t, k) \
  if (step == op##s && testExec == FoldedCode(kCore_##t, 2, tailJumpFalse)) return kForStepBase + k;
  DORVANEL_FOR_STEPS(DORVANEL_FOR_STEP_MATCH)
#undef DORVANEL_FOR_STEP_MATCH
  return 0;
}

// The instructions a plain run sends to StepPlain.
bool RunsPlain(std::int32_t op) {
  return CoreIndexOf(op) != kCore_NONE || op == opMOVE || op == opLOADCONST || op == opNEWARRAY ||
         op == opJUMP || op == opJUMPFALSE;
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

TBinProg::TBinProg(std::string_view stream, TRunMode mode) {
  TProgramImage image = ReadProgram(stream);
  constants_ = std::move(image.Constants);
  labels_ = std::move(image.Labels);
  codeCount_ = static_cast<int>(image.Code.size());
  code_.reserve(image.Code.size() + 1);
  for (const TInstruction& in : image.Code) code_.push_back({in.Op, in.A, in.B, in.Op});
  // Running off the end, or jumping to a label placed there, ends the run.
  code_.push_back({opSTOP, 0, 0, opSTOP});
  hosts_.assign(code_.size(), nullptr);
  Bind(mode);
  for (TExec& in : code_) in.Handler = HandlerOf(in.Exec);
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
void TBinProg::Bind(TRunMode mode) {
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
  if (mode == TRunMode::Translated) return Fold();
  for (TExec& in : code_)
    if (in.Exec == in.Op && RunsPlain(in.Op)) in.Exec = kExecPlain;
}

// The slots live before each instruction, and before the end of the code:
// those whose value something may still read from the slot or observe. An
// instruction observes every slot when it may raise, reaches outside the
// slots (host calls, dynamic variables, the current object's value), ends the
// run or may poll (a backward jump, a call); so a slot is dead only where, on
// every path, it is written again first. Only copies, forward jumps, tests
// and SETOBJECT neither raise nor look outside.
TBinProg::TLiveness TBinProg::LiveSlots() const {
  const auto n = static_cast<std::size_t>(codeCount_);
  std::int32_t highest = 0;
  for (std::size_t pc = 0; pc < n; ++pc) {
    const TExec& in = code_[pc];
    const bool named = in.Exec == opMOVE || in.Exec == opLOADCONST || in.Exec == opJUMPFALSE ||
                       CoreIndexOf(in.Exec) != kCore_NONE;
    if (named) highest = std::max(highest, in.A);
    if (named && OpcodeInfo(in.Op).B == TOperand::Slot) highest = std::max(highest, in.B);
  }
  TLiveness live(n + 1, static_cast<std::size_t>(highest) + 1);
  const std::size_t width = live.Width;
  auto row = [&](std::size_t pc) { return live.Words.begin() + static_cast<std::ptrdiff_t>(pc * width); };
  auto set = [&](std::vector<std::uint64_t>& r, std::int32_t slot, bool on) {
    const auto s = static_cast<std::size_t>(slot);
    const std::uint64_t bit = std::uint64_t{1} << (s % 64);
    r[s / 64] = on ? (r[s / 64] | bit) : (r[s / 64] & ~bit);
  };
  std::fill(row(n), row(n) + static_cast<std::ptrdiff_t>(width), ~std::uint64_t{0});
  std::vector<std::uint64_t> now(width);
  // The set before pc, into `now`.
  auto before = [&](std::size_t pc) {
    const TExec& in = code_[pc];
    auto from = [&](std::size_t at) {
      for (std::size_t w = 0; w < width; ++w) now[w] = row(at)[static_cast<std::ptrdiff_t>(w)];
    };
    auto target = [&](std::int32_t label) { return static_cast<std::size_t>(labels_[label]); };
    switch (in.Exec) {
      case opMOVE: from(pc + 1), set(now, in.A, false), set(now, in.B, true); return;
      case opLOADCONST: from(pc + 1), set(now, in.A, false); return;
      case opSETOBJECT: from(pc + 1); return;
      case opJUMP:
        if (target(in.A) > pc) return from(target(in.A));
        break;
      case opJUMPFALSE:
        if (target(in.B) <= pc) break;
        from(pc + 1);
        for (std::size_t w = 0; w < width; ++w) now[w] |= row(target(in.B))[static_cast<std::ptrdiff_t>(w)];
        set(now, in.A, true);
        return;
      default: break;
    }
    std::fill(now.begin(), now.end(), ~std::uint64_t{0});
  };
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t pc = n; pc-- > 0;) {
      before(pc);
      for (std::size_t w = 0; w < width; ++w) {
        std::uint64_t& word = row(pc)[static_cast<std::ptrdiff_t>(w)];
        changed = changed || word != now[w];
        word = now[w];
      }
    }
  }
  return live;
}

// Which writes of a row (see RunFolded) its inline path makes: a copy when
// the tail reads its slot, or when the slot reaches the row's exit unchanged
// and is live there; a result that the test takes in hand on each branch
// where it is live. Inside the row a value the tail takes in hand is read
// from no slot, and the core reads its operands before any copy runs.
std::uint8_t TBinProg::RowKeep(std::size_t start, int moves, bool core, int tail, bool held,
                               const TLiveness& live) const {
  const std::size_t corePc = start + static_cast<std::size_t>(moves);
  const std::size_t tailPc = corePc + (core ? 1 : 0);
  const TExec& last = code_[tailPc];
  // Live where a jump at pc leaves the row: everything is where it polls.
  auto jumped = [&](std::size_t pc, std::int32_t label, std::int32_t slot) {
    const auto to = static_cast<std::size_t>(labels_[label]);
    return to <= pc || live.Has(to, slot);
  };
  auto leaves = [&](std::int32_t slot) {
    switch (tail) {
      case tailJumpFalse: return jumped(tailPc, last.B, slot) || live.Has(tailPc + 1, slot);
      case tailMove: return live.Has(tailPc + 1, slot);
      case tailMoveJump: return jumped(tailPc + 1, code_[tailPc + 1].A, slot);
      case tailJump: return jumped(tailPc, last.A, slot);
      default: return live.Has(tailPc, slot);
    }
  };
  std::uint8_t keep = held ? tailTakesResult : 0;
  if (tail == tailJumpFalse && held) {
    if (jumped(tailPc, last.B, code_[corePc].A)) keep |= keepResultOnJump;
    if (live.Has(tailPc + 1, code_[corePc].A)) keep |= keepResultOnFall;
  }
  const bool stores = tail == tailMove || tail == tailMoveJump;
  for (int k = 0; k < moves; ++k) {
    const std::int32_t to = code_[start + static_cast<std::size_t>(k)].A;
    const TVariant* target = code_[start + static_cast<std::size_t>(k)].SlotA;
    const bool read = !held && (tail == tailJumpFalse || stores) && last.Source == target;
    const bool overwritten = (core && code_[corePc].A == to) || (stores && last.A == to);
    if (read || (!overwritten && leaves(to))) keep |= static_cast<std::uint8_t>(keepCopy0 << k);
  }
  return keep;
}

// A test that reads what a copy of its row wrote reads the copy's source
// instead (unless the row's core changes it), so the copy is made only when
// its slot is live after the row. Only when no jump enters the row before
// the test: whichever row runs the test, the copy ran just before it.
void TBinProg::TestReadsCopySource(std::size_t start, std::size_t testPc, const std::vector<bool>& entry) {
  for (std::size_t pc = start + 1; pc <= testPc; ++pc)
    if (entry[pc]) return;
  TExec& test = code_[testPc];
  const TExec& before = code_[testPc - 1];  // the row's core, if it has one
  const TVariant* changed = CoreIndexOf(before.Exec) != kCore_NONE ? before.SlotA : nullptr;
  for (std::size_t pc = start; pc < testPc; ++pc) {
    const TExec& copy = code_[pc];
    if ((copy.Exec == opMOVE || copy.Exec == opLOADCONST) && copy.SlotA == test.SlotA && copy.Source != changed)
      test.Source = copy.Source;
  }
}

// Marks every instruction that starts a row of at least two that a folded
// row can run (see RunFolded). Only checked instructions take part: refusals
// and operand words never match, so a row never holds one. The copies of a
// row go to distinct slots, and none reads a slot that another one writes, so
// the core's operands can be read before them.
void TBinProg::Fold() {
  const auto n = static_cast<std::size_t>(codeCount_);
  const TLiveness live = LiveSlots();
  // Where a run can come in other than from the instruction before: the
  // start, the labels' targets and the return addresses.
  std::vector<bool> entry(n + 1, false);
  entry[0] = true;
  for (std::int32_t target : labels_) entry[static_cast<std::size_t>(target)] = true;
  for (std::size_t pc = 0; pc < n; ++pc)
    if (code_[pc].Exec == opCALL) entry[pc + 1] = true;

  struct TRow {
    std::size_t Start, Exit;
    int Moves;
    bool Core;
    int Tail;
  };
  std::vector<TRow> rows;
  auto is = [&](std::size_t pc, std::int32_t op) { return pc < n && code_[pc].Exec == op; };
  auto isCopy = [&](std::size_t pc) { return is(pc, opMOVE) || is(pc, opLOADCONST); };
  for (std::size_t start = 0; start < n; ++start) {
    TExec& first = code_[start];
    std::size_t pc = start;
    auto independent = [&](const TExec& copy) {
      for (std::size_t k = start; k < pc; ++k)
        if (code_[k].SlotA == copy.SlotA || code_[k].SlotA == copy.Source || code_[k].Source == copy.SlotA)
          return false;
      return true;
    };
    int moves = 0;
    while (moves < kMaxMoves && isCopy(pc) && independent(code_[pc])) ++moves, ++pc;
    const std::int32_t core = pc < n ? CoreIndexOf(code_[pc].Exec) : kCore_NONE;
    if (core != kCore_NONE) {
      const TExec& op = code_[pc];
      const TVariant* b = op.Y;  // as Resolve set it: V[B], or V[A] for one operand
      first.X = op.SlotA;
      first.Y = b;
      for (int k = 0; k < moves; ++k) {
        const TExec& copy = code_[start + static_cast<std::size_t>(k)];
        if (copy.SlotA == op.SlotA) first.X = copy.Source;
        if (copy.SlotA == b) first.Y = copy.Source;
      }
      ++pc;
    }
    int tail = tailNone;
    // After a core, only a copy of its result: any other copy begins the
    // next row, where the operation it feeds reads its source.
    const bool storesResult = core != kCore_NONE && isCopy(pc) && code_[pc].Source == code_[pc - 1].SlotA;
    if (isCopy(pc) && (core == kCore_NONE || storesResult)) tail = is(pc + 1, opJUMP) ? tailMoveJump : tailMove;
    else if (is(pc, opJUMPFALSE)) tail = tailJumpFalse;
    else if (is(pc, opJUMP)) tail = tailJump;
    bool held = false;
    if (core != kCore_NONE && tail != tailNone && tail != tailJump) {
      const TExec& reader = code_[pc];
      const TVariant* read = tail == tailJumpFalse ? reader.SlotA : reader.Source;
      held = read == code_[pc - 1].SlotA;
    }
    if (tail == tailJumpFalse && !held && moves > 0) TestReadsCopySource(start, pc, entry);
    first.Keep = RowKeep(start, moves, core != kCore_NONE, tail, held, live);
    if (core == kCore_ADD && held && (tail == tailMove || tail == tailMoveJump) && code_[pc].SlotA == first.X &&
        first.X != code_[pc - 1].SlotA)
      first.Keep |= appendsBack;
    const int length = RowLength(moves, core != kCore_NONE, tail);
    if (length >= 2) first.Exec = FoldedCode(core, moves, tail);
    if (length >= 2) rows.push_back({start, start + static_cast<std::size_t>(length), moves, core != kCore_NONE, tail});
    // The test a loop's step jumps back to lies before it, so it is marked already.
    const bool stepAndJump =
        moves == 0 && core != kCore_NONE && tail == tailJump && code_[start + 1].Target <= &code_[start + 1];
    const std::int32_t step = stepAndJump ? ForStepCode(first.Op, code_[start + 1].Target->Exec) : 0;
    if (step) first.Exec = step;
  }
  std::vector<int> jumpsTo(n + 1, 0);
  for (const TExec& in : code_)
    if (in.Target) ++jumpsTo[static_cast<std::size_t>(in.Target - code_.data())];
  for (const TRow& row : rows) {
    Defer(row.Start, row.Exit, row.Moves, row.Core, row.Tail, entry);
    if (row.Tail == tailJumpFalse) DeferToExit(row.Start, row.Moves, row.Core, live, jumpsTo);
  }
  for (TExec& step : code_) {
    if (step.Exec < kForStepBase || step.Exec >= kFoldedBase) continue;
    const TExec* test = (&step)[1].Target;
    const std::uint8_t dirty = keepCopy0 | keepCopy1 | keepResultOnFall;
    if (!(test->Keep & dirty) && (test->Keep & tailTakesResult) && test->X == step.SlotA) step.Keep |= bareTest;
  }
  LeaveOverwritten(entry);
}

namespace {

// A row of a straight run as LeaveOverwritten sees it: its instructions,
// the slots they write, and the operand fields its inline path reads.
struct TRunRow {
  std::size_t Start = 0;
  int Moves = 0;
  bool Core = false;
  int Tail = tailNone;
  bool Held = false;  // its tail takes the core's result in hand
  std::vector<const TVariant*> Writes;       // its copies', its core's, then its tail's
  std::size_t TailWrites = 0;                 // how many of them the tail makes (0 or 1)
  std::vector<const TVariant**> Reads;       // read before the row writes anything
  std::vector<const TVariant**> TailReads;   // read after its copies and core
  // Operand fields of instructions that a jump into the row also runs: they
  // must keep naming what they name.
  std::vector<const TVariant**> Fixed;
  std::vector<TDeferred> Left;               // writes left to it
};

bool Names(const std::vector<const TVariant*>& slots, const TVariant* slot) {
  return std::find(slots.begin(), slots.end(), slot) != slots.end();
}

// Points the fields among `fields` that name `from` at `to`.
void Redirect(const std::vector<const TVariant**>& fields, const TVariant* from, const TVariant* to) {
  for (const TVariant** field : fields)
    if (*field == from) *field = to;
}

// Leaves the write V[t] := what src holds, made by run[i], to the first
// later row that writes t, when no row up to that one writes src: the rows
// in between (and that row, before its own writes) read src where they read
// t, and those with a rule make the write before it runs. False, and nothing
// changed, when no such row exists.
bool LeaveWrite(std::vector<TRunRow>& run, std::size_t i, TVariant* t, const TVariant* src) {
  std::size_t j = i + 1;
  for (; j < run.size() && !Names(run[j].Writes, t); ++j)
    if (Names(run[j].Writes, src)) return false;
  if (j == run.size() || Names(run[j].Writes, src)) return false;
  for (std::size_t m = i + 1; m <= j; ++m) {
    if (run[m].Left.size() == std::numeric_limits<std::uint8_t>::max()) return false;
    for (const TVariant** field : run[m].Fixed)
      if (*field == t) return false;
  }
  for (std::size_t m = i + 1; m <= j; ++m) {
    TRunRow& row = run[m];
    Redirect(row.Reads, t, src);
    // The last row's tail reads t after the row's copies and core, which
    // may have written it.
    const auto beforeTail = row.Writes.end() - static_cast<std::ptrdiff_t>(row.TailWrites);
    if (m < j || std::find(row.Writes.begin(), beforeTail, t) == beforeTail) Redirect(row.TailReads, t, src);
    if (row.Core) row.Left.push_back({t, src});
  }
  return true;
}

// The writes of a straight run that LeaveWrite can leave out: copies the rows
// still make, and results whose store copy takes them in hand.
void LeaveInRun(std::vector<TRunRow>& run, TExec* code) {
  for (std::size_t i = 0; i < run.size(); ++i) {
    TRunRow& row = run[i];
    TExec& first = code[row.Start];
    const std::size_t corePc = row.Start + static_cast<std::size_t>(row.Moves);
    for (int k = 0; k < row.Moves; ++k) {
      TExec& copy = code[row.Start + static_cast<std::size_t>(k)];
      const auto bit = static_cast<std::uint8_t>(keepCopy0 << k);
      // The copy's source must hold its value after the row's other writes.
      const bool sourceWritten = std::find(row.Writes.begin() + row.Moves, row.Writes.end(), copy.Source) != row.Writes.end();
      bool tailReads = false;
      for (const TVariant** field : row.TailReads) tailReads = tailReads || *field == copy.SlotA;
      // "x := y" (a copy, then the store copy of its slot): the store can
      // read the source itself, as no write comes between the two.
      const bool storeReads = !row.Core && k == row.Moves - 1 && tailReads && row.TailReads.size() == 1;
      if ((first.Keep & bit) && !sourceWritten && (!tailReads || storeReads) &&
          LeaveWrite(run, i, copy.SlotA, copy.Source)) {
        first.Keep &= static_cast<std::uint8_t>(~bit);
        if (storeReads) *row.TailReads.front() = copy.Source;
      }
    }
    const std::int32_t core = row.Core ? CoreIndexOf(code[corePc].Op) : kCore_NONE;
    if (row.Tail == tailMove && row.Held && first.Exec == FoldedCode(core, row.Moves, tailMove)) {
      TVariant* result = code[corePc].SlotA;
      const TVariant* store = code[corePc + 1].SlotA;
      if (store != result && LeaveWrite(run, i, result, store)) first.Exec = FoldedCode(core, row.Moves, tailMoveLeft);
    }
  }
}

}  // namespace

// Leaves out writes that a later row of the same straight run (no way in
// but from the row before) overwrites, when nothing reads the slot in between
// but through a field that can name where the value is found instead: a copy
// whose source the run does not change, or a core's result that its store
// copy also put into a variable. The rows in between read the value there,
// and each makes the write first whenever its rule runs, so an error sees
// every slot as the instructions one by one would have left it. A run ends
// before anything else that observes the slots (calls, polls, the end).
void TBinProg::LeaveOverwritten(const std::vector<bool>& entry) {
  const auto n = static_cast<std::size_t>(codeCount_);
  std::vector<TRunRow> run;
  auto flush = [&] {
    LeaveInRun(run, code_.data());
    for (TRunRow& row : run) {
      if (row.Left.empty()) continue;
      TExec& first = code_[row.Start];
      first.DeferredAt = static_cast<std::int32_t>(deferred_.size());
      first.DeferredCount = static_cast<std::uint8_t>(row.Left.size());
      deferred_.insert(deferred_.end(), row.Left.begin(), row.Left.end());
    }
    run.clear();
  };
  for (std::size_t pc = 0; pc < n;) {
    if (entry[pc]) flush();
    TExec& first = code_[pc];
    TRunRow row;
    row.Start = pc;
    if (first.Exec >= kFoldedBase) {
      const TShape shape = ShapeOf(first.Exec);
      row.Tail = shape.Tail;
      row.Moves = shape.Moves;
      row.Core = shape.CoreIndex != kCore_NONE;
    } else if (CoreIndexOf(first.Exec) != kCore_NONE) {
      row.Core = true;
    } else {
      flush();
      ++pc;
      continue;
    }
    row.Held = row.Core && (first.Keep & tailTakesResult);
    const std::size_t corePc = pc + static_cast<std::size_t>(row.Moves);
    const std::size_t tailPc = corePc + (row.Core ? 1 : 0);
    const bool stores = row.Tail == tailMove || row.Tail == tailMoveJump || row.Tail == tailMoveLeft;
    const auto length = static_cast<std::size_t>(RowLength(row.Moves, row.Core, row.Tail));
    std::size_t jumpedInto = pc + 1;  // the first instruction after the start that a jump reaches
    while (jumpedInto < pc + length && !entry[jumpedInto]) ++jumpedInto;
    auto reads = [&](std::vector<const TVariant**>& list, std::size_t at, const TVariant** field) {
      (at >= jumpedInto ? row.Fixed : list).push_back(field);
    };
    for (std::size_t k = pc; k < corePc; ++k) {
      row.Writes.push_back(code_[k].SlotA);
      reads(row.Reads, k, &code_[k].Source);
    }
    if (row.Core) {
      row.Writes.push_back(code_[corePc].SlotA);
      row.Reads.push_back(&first.X);
      row.Reads.push_back(&first.Y);
    }
    if (stores) row.Writes.push_back(code_[tailPc].SlotA), row.TailWrites = 1;
    if ((stores || row.Tail == tailJumpFalse) && !row.Held) reads(row.TailReads, tailPc, &code_[tailPc].Source);
    // The rows after one that a jump enters are reached another way too.
    const bool ends = row.Tail == tailJumpFalse || row.Tail == tailJump || row.Tail == tailMoveJump ||
                      jumpedInto < pc + length;
    run.push_back(std::move(row));
    pc += length;
    if (ends) flush();
  }
  flush();
}

// Whether the test of the For loop whose step is at `step` writes `slot`
// with one of its copies and reads it nowhere (the step's own slot aside).
bool TBinProg::RewrittenByTest(const TExec& step, const TVariant* slot) const {
  const TExec* test = (&step)[1].Target;  // its two copies, the comparison, JUMPFALSE
  return slot != step.SlotA && (test[0].SlotA == slot || test[1].SlotA == slot) && test[0].Source != slot &&
         test[1].Source != slot && test->X != slot && test->Y != slot;
}

// Leaves copies of the row at start, which ends in a test, to the For loop
// step that its branch jumps forward to (an inner loop's exit into the outer
// step), when that jump is the only way to the step, the copied slot is dead
// where the row falls through and the step's test writes it again: as Defer,
// the step makes them before anything can observe them.
void TBinProg::DeferToExit(std::size_t start, int moves, bool core, const TLiveness& live,
                           const std::vector<int>& jumpsTo) {
  const std::size_t testPc = start + static_cast<std::size_t>(moves) + (core ? 1 : 0);
  const TExec& test = code_[testPc];
  const auto to = static_cast<std::size_t>(test.Target - code_.data());
  if (to <= testPc) return;
  TExec& step = code_[to];
  const std::int32_t before = code_[to - 1].Exec;
  const bool fallsInto = before != opJUMP && before != opSTOP && before != opRETURN;
  if (step.Exec < kForStepBase || step.Exec >= kFoldedBase || step.DeferredCount || jumpsTo[to] != 1 || fallsInto)
    return;
  TExec& first = code_[start];
  const TVariant* coreSlot = core ? code_[testPc - 1].SlotA : nullptr;
  const bool held = core && (first.Keep & tailTakesResult);
  const auto at = static_cast<std::int32_t>(deferred_.size());
  for (int k = 0; k < moves; ++k) {
    const TExec& copy = code_[start + static_cast<std::size_t>(k)];
    const auto bit = static_cast<std::uint8_t>(keepCopy0 << k);
    const bool deadOnFall = !live.Has(testPc + 1, copy.A);
    const bool tested = !held && test.SlotA == copy.SlotA;
    if ((first.Keep & bit) && deadOnFall && !tested && copy.Source != coreSlot && RewrittenByTest(step, copy.SlotA)) {
      deferred_.push_back({copy.SlotA, copy.Source});
      first.Keep &= static_cast<std::uint8_t>(~bit);
    }
  }
  step.DeferredAt = at;
  step.DeferredCount = static_cast<std::uint8_t>(deferred_.size() - static_cast<std::size_t>(at));
}

// Leaves writes of the row start..exit - 1 to the For loop step at exit,
// when the step is reached only from the row and the loop's test, which the
// step runs next, writes those slots again before anything reads them: then
// the step has only to make them where something could observe them (its
// rule, a poll). A write is left only when its value is still elsewhere at
// the step: a copy whose source the row does not change, or the core's result
// that the row's store copy put into a variable. Only the first such row
// claims a step; any other row ending there makes its writes, and then the
// step's writes give the slots the values they already hold.
void TBinProg::Defer(std::size_t start, std::size_t exit, int moves, bool core, int tail,
                     const std::vector<bool>& entry) {
  TExec& first = code_[start];
  TExec& step = code_[exit];
  if ((tail != tailNone && tail != tailMove) || step.Exec < kForStepBase || step.Exec >= kFoldedBase ||
      step.DeferredCount)
    return;
  for (std::size_t pc = start + 1; pc <= exit; ++pc)
    if (entry[pc]) return;
  auto rewritten = [&](const TVariant* slot) { return RewrittenByTest(step, slot); };
  TVariant* coreSlot = core ? code_[start + static_cast<std::size_t>(moves)].SlotA : nullptr;
  const TExec* store = tail == tailMove ? &code_[exit - 1] : nullptr;
  const auto at = static_cast<std::int32_t>(deferred_.size());
  for (int k = 0; k < moves; ++k) {
    const TExec& copy = code_[start + static_cast<std::size_t>(k)];
    const auto bit = static_cast<std::uint8_t>(keepCopy0 << k);
    const bool sourceKept = copy.Source != coreSlot && (!store || copy.Source != store->SlotA);
    const bool readByStore = store && !(first.Keep & tailTakesResult) && store->Source == copy.SlotA;
    if ((first.Keep & bit) && sourceKept && !readByStore && rewritten(copy.SlotA)) {
      deferred_.push_back({copy.SlotA, copy.Source});
      first.Keep &= static_cast<std::uint8_t>(~bit);
    }
  }
  if (store && (first.Keep & tailTakesResult) && store->SlotA != coreSlot && rewritten(coreSlot)) {
    deferred_.push_back({coreSlot, store->SlotA});
    first.Exec = FoldedCode(CoreIndexOf(code_[start + static_cast<std::size_t>(moves)].Op), moves, tailMoveLeft);
  }
  step.DeferredAt = at;
  step.DeferredCount = static_cast<std::uint8_t>(deferred_.size() - static_cast<std::size_t>(at));
}

// Points the operands of a checked instruction at what they name.
void TBinProg::Resolve(TExec& in) {
  const TOpcodeInfo& info = OpcodeInfo(in.Op);
  if (info.A == TOperand::Slot) in.SlotA = &vars_[in.A];
  if (info.B == TOperand::Slot) in.Y = &vars_[in.B];
  if (in.Op == opMOVE) in.Source = in.Y;
  // A core's operands: a one-operand core reads V[A] alone.
  if (CoreIndexOf(in.Op) != kCore_NONE) {
    in.X = in.SlotA;
    if (!in.Y) in.Y = in.SlotA;
    in.Source = in.Y;
  }
  if (in.Op == opLOADCONST) in.Source = &constants_[in.B];
  if (in.Op == opJUMPFALSE) in.Source = in.SlotA;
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
  // A text past the limit ends the run before any slot takes it.
  CheckTextLength(result);
  for (int k = 0; k < n; ++k)
    if (routine.Kinds[k] == pkVar) CheckTextLength(args_[k]);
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
  if (depth_ == kReturnStackSize)
    throw ECompilerError("Stack overflow: script routines nested more than 1001 deep");
  returnStack_[depth_++] = static_cast<std::int32_t>(pc);
  return static_cast<std::size_t>(labels_[in.A]);
}

void TBinProg::Run() {
  // A local, not a member: stores into slots may alias anything (the kind is
  // a byte), and the code must not be reloaded after each of them.
  const TExec* const code = code_.data();
  const TDeferred* const deferred = deferred_.data();
  const TExec* ip = code;  // the instruction to carry out next
  int budget = kRunPollInterval;
  // Each handler ends in a jump of its own to the next one, which the
  // processor predicts from where it stands.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
  static const void* const kHandlers[] = {
#define DORVANEL_SINGLE_LABEL(name) &&single_##name,
      DORVANEL_CORE_OPS(DORVANEL_SINGLE_LABEL)
#undef DORVANEL_SINGLE_LABEL
#define DORVANEL_FOLDED_LABEL(name, moves, tail) &&folded_##name##_##moves##_##tail,
#define DORVANEL_FOLDED_TAILS(name, moves)                                                     \
  DORVANEL_FOLDED_LABEL(name, moves, tailNone) DORVANEL_FOLDED_LABEL(name, moves, tailMove)      \
  DORVANEL_FOLDED_LABEL(name, moves, tailJumpFalse) DORVANEL_FOLDED_LABEL(name, moves, tailJump) \
  DORVANEL_FOLDED_LABEL(name, moves, tailMoveJump) DORVANEL_FOLDED_LABEL(name, moves, tailMoveLeft)
#define DORVANEL_FOLDED_SHAPES(name)                                                            \
  DORVANEL_FOLDED_TAILS(name, 0) DORVANEL_FOLDED_TAILS(name, 1) DORVANEL_FOLDED_TAILS(name, 2) \
  DORVANEL_FOLDED_TAILS(name, 3)
      DORVANEL_CORE_OPS(DORVANEL_FOLDED_SHAPES)
      DORVANEL_FOLDED_SHAPES(NONE)
#undef DORVANEL_FOLDED_LABEL
#define DORVANEL_FOR_STEP_LABEL(s, t, k) &&step_##k,
      DORVANEL_FOR_STEPS(DORVANEL_FOR_STEP_LABEL)
#undef DORVANEL_FOR_STEP_LABEL
      &&move, &&newArray, &&jump, &&jumpFalse, &&plain, &&stop, &&callHost, &&setObject, &&getDyn, &&setDyn,
      &&setObjectVar, &&call, &&ret, &&putElem, &&badOperand, &&invalid,
  };
  static_assert(std::size(kHandlers) == kCoreCount + kFoldedCount + (kFoldedBase - kForStepBase) + std::size(kOtherExecs));
#define DORVANEL_NEXT() goto* kHandlers[ip->Handler]
  DORVANEL_NEXT();
#define DORVANEL_SINGLE_CASE(name) \
  single_##name : Operate<op##name>(*ip++, deferred); DORVANEL_NEXT();
  DORVANEL_CORE_OPS(DORVANEL_SINGLE_CASE)
#undef DORVANEL_SINGLE_CASE
#define DORVANEL_FOLDED_LABEL(name, moves, tail) \
  folded_##name##_##moves##_##tail : ip = RunFolded<op##name, moves, tail>(*ip, deferred, budget); DORVANEL_NEXT();
  DORVANEL_CORE_OPS(DORVANEL_FOLDED_SHAPES)
  DORVANEL_FOLDED_SHAPES(NONE)
#undef DORVANEL_FOLDED_SHAPES
#undef DORVANEL_FOLDED_TAILS
#undef DORVANEL_FOLDED_LABEL
#define DORVANEL_FOR_STEP_CASE(s, t, k) \
  step_##k : ip = StepAndTest<op##s, op##t>(*ip, deferred, budget); DORVANEL_NEXT();
  DORVANEL_FOR_STEPS(DORVANEL_FOR_STEP_CASE)
#undef DORVANEL_FOR_STEP_CASE
move:
  Copy(*ip++);
  DORVANEL_NEXT();
newArray:
  *ip->SlotA = TVariant::Array(static_cast<std::size_t>(ip->B) + 1);
  ++ip;
  DORVANEL_NEXT();
jump:
  ip = Jump(*ip, ip->Target, budget);
  DORVANEL_NEXT();
jumpFalse:
  ip = IsFalse(*ip->SlotA) ? Jump(*ip, ip->Target, budget) : ip + 1;
  DORVANEL_NEXT();
plain:
  ip = StepPlain(*ip, ip + 1, budget);
  DORVANEL_NEXT();
stop:
  return;
callHost:
  ip = code + CallHost(*ip, static_cast<std::size_t>(ip + 1 - code));
  DORVANEL_NEXT();
setObject:
  currentObject_ = ip++->A;
  DORVANEL_NEXT();
getDyn:
  GetDyn(ip[0], ip[1]);
  ip += 2;
  DORVANEL_NEXT();
setDyn:
  SetDyn(ip[0], ip[1]);
  ip += 2;
  DORVANEL_NEXT();
setObjectVar:
  currentObject_ = ip++->SlotA->ToInteger();
  DORVANEL_NEXT();
call:
  Tick(budget);
  ip = code + Call(*ip, static_cast<std::size_t>(ip + 1 - code));
  DORVANEL_NEXT();
ret:
  if (depth_ == 0) return;
  ip = code + returnStack_[--depth_];
  DORVANEL_NEXT();
putElem:
  PutElem(ip[0], ip[1]);
  ip += 2;
  DORVANEL_NEXT();
badOperand:
  throw ECompilerError("Invalid operand");
invalid:
  throw ECompilerError("Invalid opcode");
#undef DORVANEL_NEXT
#pragma GCC diagnostic pop
}

}  // namespace dorvanel
