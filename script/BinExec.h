#pragma once
// What a loaded instruction executes (TBinProg::TExec::Exec), shared by the
// translation that chooses it, the analysis that decides which writes a
// folded row may leave out, and the machine that carries it out. Internal to
// the script library.
//
// Invariants: every Exec is a valid operation code or one of TExecCode; the
// folded codes number every core (and "no core") by copies and tail without
// gaps, so the machine's handler table is indexed without a range test; a
// folded row's code alone gives its shape (RowOf).

#include "BinProg.h"

#include <cstddef>
#include <cstdint>

namespace dorvanel {

// The operations that change only their slot A: the cores of folded rows.
#define DORVANEL_CORE_OPS(X) \
  X(ADD) X(SUB) X(MUL) X(INTDIV) X(MOD) X(DIVIDE) X(SHL) X(SHR) X(NOT) X(OR) X(XOR) X(AND) \
  X(GE) X(EQ) X(LE) X(NE) X(GT) X(LT) X(NEG) X(INC) X(DEC)

// A For loop's step (INC or DEC) with the comparison of the loop's test that
// its jump back reaches, and the step's number among kForStepBase's.
#define DORVANEL_FOR_STEPS(X) \
  X(INC, LE, 0) X(INC, LT, 1) X(INC, GE, 2) X(INC, GT, 3) X(DEC, LE, 4) X(DEC, LT, 5) X(DEC, GE, 6) X(DEC, GT, 7)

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
// core's own V[A] being left to the For loop step that follows or to a later
// row (BinAnalysis.cpp).
enum TTail : int { tailNone, tailMove, tailJumpFalse, tailJump, tailMoveJump, tailMoveLeft, kTailCount };

// Exec values past the operation codes: the plain form, the refusals, then
// the For steps and the folded rows.
enum TExecCode : std::int32_t {
  kExecPlain = kOpcodeLimit,  // a slot or jump instruction of a plain run
  kExecInvalid,               // an invalid code, or an operand word
  kExecBadOperand,            // an operand outside its table
  kForStepBase,  // For loop steps (DORVANEL_FOR_STEPS)
  kFoldedBase = kForStepBase + 8,
};

// The position of each core in the folded codes; the last is "no core".
enum TCoreIndex : std::int32_t {
#define DORVANEL_CORE_INDEX(name) kCore_##name,
  DORVANEL_CORE_OPS(DORVANEL_CORE_INDEX)
#undef DORVANEL_CORE_INDEX
  kCore_NONE,
};

inline constexpr int kCoreCount = kCore_NONE;
// The folded codes: every core and "no core", by copies, by tail.
inline constexpr int kFoldedCount = (kCoreCount + 1) * (kMaxMoves + 1) * kTailCount;

constexpr std::int32_t FoldedCode(std::int32_t coreIndex, int moves, int tail) {
  return kFoldedBase + (coreIndex * (kMaxMoves + 1) + moves) * kTailCount + tail;
}

constexpr bool IsForStep(std::int32_t exec) { return exec >= kForStepBase && exec < kFoldedBase; }

// How many instructions a row of that shape holds.
constexpr int RowLength(int moves, bool core, int tail) {
  return moves + (core ? 1 : 0) + (tail == tailMoveJump ? 2 : tail != tailNone);
}

inline std::int32_t CoreIndexOf(std::int32_t exec) {
  switch (exec) {
#define DORVANEL_CORE_OF(name) case op##name: return kCore_##name;
    DORVANEL_CORE_OPS(DORVANEL_CORE_OF)
#undef DORVANEL_CORE_OF
    default: return kCore_NONE;
  }
}

// A row of instructions where it stands in the code: its copies from Start,
// then its core (if any), then its tail.
struct TRow {
  std::size_t Start = 0;
  int Moves = 0;
  bool Core = false;
  int Tail = tailNone;
  std::size_t CorePc() const { return Start + static_cast<std::size_t>(Moves); }
  std::size_t TailPc() const { return CorePc() + (Core ? 1 : 0); }
  std::size_t Exit() const { return Start + static_cast<std::size_t>(RowLength(Moves, Core, Tail)); }
};

// The row that a folded code marks at `start`.
constexpr TRow RowOf(std::size_t start, std::int32_t foldedCode) {
  const std::int32_t n = foldedCode - kFoldedBase;
  return {start, n / kTailCount % (kMaxMoves + 1), n / kTailCount / (kMaxMoves + 1) != kCore_NONE, n % kTailCount};
}

// Bits of TExec::Keep: the copies a folded row makes when its core takes the
// inline path (or it has no core), and where a test stores the result it
// takes in hand (other results and store copies are always made, unless
// left to a later write: tailMoveLeft). The analysis leaves a write out only
// where it is dead: on every path from it the slot is written again before
// anything reads it from the slot or can observe it. A row whose core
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
  // into the core's V[A] reads (AppendsBack in BinMachine.cpp).
  appendsBack = 128,
};

constexpr std::uint8_t KeepCopy(int k) { return static_cast<std::uint8_t>(keepCopy0 << k); }

// Where Run carries out an Exec: its position in Run's table of handlers.
std::uint16_t HandlerOf(std::int32_t exec);

}  // namespace dorvanel
