// The machine: Run, and the inline paths and folded rows it carries out.
//
// Guarantees: a translated run leaves every slot, the argument area, the
// depth and the current object as the plain run does at every point where
// anything can look, and raises the same errors at the same point. An inline
// path gives exactly what the value rule (Variant.h) gives or declines and
// never raises; it computes with the rules' own pieces (FitsInteger, the
// shifts, OrderOfIntegers; OrderOfReals written out, see FastReals). A
// folded row makes only the writes that the analysis (BinAnalysis.cpp)
// marks live, and a write left out is dead or made by a later instruction
// before anything can observe the slot (MakeLeftWrites). Run reads no table
// outside its bounds: the loader refused every instruction whose operands
// lie outside theirs.
//
// All of the machine lives in this one file, so that the compiler inlines
// the inline paths into Run.

#include "BinExec.h"

#include <cmath>

#include "RunControl.h"
#include "ScriptErrors.h"

namespace dorvanel {

namespace {

using TExec = TBinProg::TExec;

// --- The operations ---------------------------------------------------------
//
// Each operation has its rule, the variant library's (General), and in
// translated runs first an inline path (Fast) for the kinds programs mostly
// hold: Integer, Boolean and Double. An inline path gives exactly what the
// rule gives or declines, and never raises; whatever it declines (other
// kinds, results out of range, errors) goes to the rule.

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

// An Integer's or a Double's value as a real. The rules' own conversion
// takes every number kind, and its second test of the kind costs loops of
// reals measurably.
double RealOf(const TVariant& v) {
  return v.Kind() == TVarKind::Double ? v.RealValue() : static_cast<double>(v.IntValue());
}

// The operations that take two Booleans as well as two Integers.
constexpr bool TakesBooleans(std::int32_t op) {
  return op == opAND || op == opOR || op == opXOR || op == opEQ || op == opNE;
}

// Two Integers, exactly as the rules compute them for that pair: the
// operations themselves are the rules' (which compute in 64 bits as these
// do), the result kinds and the orders by their helpers. (Logic and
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
    const std::uint32_t r = Op == opSHL ? ShiftedLeft(bits, y) : ShiftedRight(bits, y);
    out.SetInteger(static_cast<std::int32_t>(r));
  } else {
    out.SetBoolean(Holds(Op, OrderOfIntegers(x, y)));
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
    // The rules' OrderOfReals written out: through the helper GCC lays out
    // Run's paths of reals otherwise, and loops of reals lose about 5%.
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

// Makes the writes that rows before `in` left to it (BinAnalysis.cpp:
// LeaveToStep, LeaveOverwritten). Every handler that may raise or poll calls
// this first. That is enough because, as the analysis leaves a write V[To] :=
// From only so: nothing between the row that should have made it and `in`
// changes From; nothing there reads V[To] but through a field that names
// From instead; and nothing there raises or polls without making the writes
// first (a rule's path, or the end of a straight run).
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
    StopRunWhenAsked();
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

// --- Folded rows (BinExec.h) -------------------------------------------------

inline constexpr std::int32_t opNONE = -1;  // a row without a core

template <int Moves>
[[gnu::always_inline]] inline void CopyAll(const TExec* p) {
  if constexpr (Moves >= 1) Copy(p[0]);
  if constexpr (Moves >= 2) Copy(p[1]);
  if constexpr (Moves >= 3) Copy(p[2]);
}

// The copies that Keep marks. A copy left out is dead (RowKeep: on every
// path the slot is written again before anything reads or observes it), or
// its write was left to a later instruction (MakeLeftWrites).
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

// The folded row that starts at `in`; gives the next instruction. With a
// core, its inline path reads the operands X and Y where the copies take
// them from, before any copy runs (the translation makes sure no copy of the
// row writes what another reads, nor what X and Y name), and the row makes
// only the writes that are live (TKeep): a result that the tail takes in
// hand is stored where the test's branch needs it, and not at all under
// tailMoveLeft, where a later write was given that job. When the inline path
// declines, the writes left to the row are made, then every copy and the
// core by its rule: exactly the instructions one by one.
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

// A For loop's step, INC or DEC and the JUMP back, together with the loop's
// test that the jump reaches: the row of two copies (limit and counter),
// the comparison and JUMPFALSE. One dispatch a pass. Under bareTest the
// test's copies are dead and its result is stored only when the loop ends
// (BinTranslate.cpp), so the straight case makes the counter's write alone.
template <std::int32_t Step, std::int32_t Test>
[[gnu::always_inline]] inline const TExec* StepAndTest(const TExec& in, const TDeferred* deferred, int& budget) {
  TScalar out;
  const TExec* test = (&in)[1].Target;
  // An Integer counter against an Integer limit, the test with nothing
  // around it, and no poll due (so this count does not poll): the common
  // case, laid out straight. It neither raises nor polls, and it leaves the
  // writes left to the step unmade: the test's copies write those slots
  // again and are dead themselves, so the slots are dead from here.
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

}  // namespace

// The Execs with a handler of their own after the For steps, in the order of
// the table in Run (MOVE and LOADCONST share one).
inline constexpr std::int32_t kOtherExecs[] = {opMOVE, opNEWARRAY, opJUMP, opJUMPFALSE, kExecPlain, opSTOP, opCALLHOST,
                                                opSETOBJECT, opGETDYN, opSETDYN, opSETOBJECTVAR, opCALL, opRETURN,
                                                opPUTELEM, kExecBadOperand, kExecInvalid};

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

const TExec* TBinProg::Call(const TExec& in, const TExec* next) {
  if (depth_ == kReturnStackSize)
    throw ECompilerError("Stack overflow: script routines nested more than 1001 deep");
  returnStack_[depth_++] = static_cast<std::int32_t>(next - code_.data());
  return in.Target;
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
  ip = Call(*ip, ip + 1);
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
