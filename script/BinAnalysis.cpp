// The analysis of a loaded program: the operand checks, the liveness of
// slots, and the passes that let folded rows leave writes out.
//
// Guarantees. Check passes an instruction only when it and its operand words
// name nothing outside their tables, so the machine tests no bound. A slot
// is dead before an instruction (LiveSlots) only when, on every path from
// there, it is written again before anything reads it or can observe it.
// A write is left out in three ways, each keeping every slot as the
// instructions one by one would leave it wherever anything can look:
//   - dead (RowKeep): the slot is written again before it is read or observed;
//   - left to the For loop step that only this row leads to (LeaveToStep),
//     when the step's test writes the slot again: the step makes the write
//     before its rule can raise or a poll can ask;
//   - left to a later row of the same straight run that writes the slot
//     (LeaveOverwritten): the rows between read the value where it still is,
//     and each makes the write before its rule runs.
// A write is left to another instruction only while its value stays where
// the write would take it from: a slot that nothing between changes, or a
// constant.

#include "BinAnalysis.h"

#include <algorithm>
#include <limits>

#include "BinExec.h"

namespace dorvanel {

using TExec = TBinProg::TExec;
using TDeferred = TBinProg::TDeferred;

// --- Operand checks -----------------------------------------------------------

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

// --- Liveness -----------------------------------------------------------------

// The slots live before each instruction, and before the end of the code:
// those whose value something may still read from the slot or observe. An
// instruction observes every slot when it may raise, reaches outside the
// slots (host calls, dynamic variables, the current object's value), ends the
// run or may poll (a backward jump, a call); so a slot is dead only where, on
// every path, it is written again first. Only copies, forward jumps, tests
// and SETOBJECT neither raise nor look outside.
TLiveness TBinProg::LiveSlots() const {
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

// --- Dead writes of a row -------------------------------------------------------

// Which writes of a row (RunFolded in BinMachine.cpp) its inline path makes: a copy when
// the tail reads its slot, or when the slot reaches the row's exit unchanged
// and is live there; a result that the test takes in hand on each branch
// where it is live. Inside the row a value the tail takes in hand is read
// from no slot, and the core reads its operands before any copy runs.
std::uint8_t TBinProg::RowKeep(const TRow& row, bool held, const TLiveness& live) const {
  const std::size_t corePc = row.CorePc(), tailPc = row.TailPc();
  const int tail = row.Tail;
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
  for (int k = 0; k < row.Moves; ++k) {
    const TExec& copy = code_[row.Start + static_cast<std::size_t>(k)];
    const bool read = !held && (tail == tailJumpFalse || stores) && last.Source == copy.SlotA;
    const bool overwritten = (row.Core && code_[corePc].A == copy.A) || (stores && last.A == copy.A);
    if (read || (!overwritten && leaves(copy.A))) keep |= KeepCopy(k);
  }
  return keep;
}

// A test that reads what a copy of its row wrote reads the copy's source
// instead (unless the row's core changes it), so the copy is made only when
// its slot is live after the row. Only when no jump enters the row before
// the test: whichever row runs the test, the copy ran just before it.
void TBinProg::TestReadsCopySource(const TRow& row, const std::vector<bool>& entry) {
  const std::size_t testPc = row.TailPc();
  for (std::size_t pc = row.Start + 1; pc <= testPc; ++pc)
    if (entry[pc]) return;
  TExec& test = code_[testPc];
  const TExec& before = code_[testPc - 1];  // the row's core, if it has one
  const TVariant* changed = CoreIndexOf(before.Exec) != kCore_NONE ? before.SlotA : nullptr;
  for (std::size_t pc = row.Start; pc < testPc; ++pc) {
    const TExec& copy = code_[pc];
    if ((copy.Exec == opMOVE || copy.Exec == opLOADCONST) && copy.SlotA == test.SlotA && copy.Source != changed)
      test.Source = copy.Source;
  }
}

// --- Writes left to a For loop step ---------------------------------------------

// Whether the test of the For loop whose step is at `step` writes `slot`
// with one of its copies and reads it nowhere (the step's own slot aside).
bool TBinProg::RewrittenByTest(const TExec& step, const TVariant* slot) const {
  const TExec* test = (&step)[1].Target;  // its two copies, the comparison, JUMPFALSE
  return slot != step.SlotA && (test[0].SlotA == slot || test[1].SlotA == slot) && test[0].Source != slot &&
         test[1].Source != slot && test->X != slot && test->Y != slot;
}

// The For loop step that only `row` leads to and that no other row has
// claimed: the step the row falls into when no jump enters the row after its
// start or the step, or (an inner loop's exit into the outer step) the step
// that the row's test jumps forward to when no other jump goes there and
// nothing falls into it. Null when there is none.
TExec* TBinProg::StepOnlyAfter(const TRow& row, const std::vector<bool>& entry, const std::vector<int>& jumpsTo) {
  std::size_t to = row.Exit();
  if (row.Tail == tailNone || row.Tail == tailMove) {
    for (std::size_t pc = row.Start + 1; pc <= to; ++pc)
      if (entry[pc]) return nullptr;
  } else if (row.Tail == tailJumpFalse) {
    to = static_cast<std::size_t>(code_[row.TailPc()].Target - code_.data());
    if (to <= row.TailPc() || jumpsTo[to] != 1) return nullptr;
    const std::int32_t before = code_[to - 1].Exec;
    if (before != opJUMP && before != opSTOP && before != opRETURN) return nullptr;
  } else {
    return nullptr;
  }
  TExec& step = code_[to];
  return IsForStep(step.Exec) && !step.DeferredCount ? &step : nullptr;
}

// Leaves writes of the row to the For loop step that only it leads to
// (StepOnlyAfter), when the loop's test, which the step runs next, writes
// those slots again before anything reads them: then the step has only to
// make them where something could observe them (its rule, a poll). A copy
// is left when the rest of the row neither changes its source nor reads its
// slot, and, of a row that ends in a test, when the slot is dead where the
// test falls through; the core's result when the row's store copy put it
// into a variable. Only the first such row claims a step; any other row
// ending there makes its writes, and then the step's writes give the slots
// the values they already hold.
void TBinProg::LeaveToStep(const TRow& row, const TLiveness& live, const std::vector<bool>& entry,
                           const std::vector<int>& jumpsTo) {
  TExec* step = StepOnlyAfter(row, entry, jumpsTo);
  if (!step) return;
  TExec& first = code_[row.Start];
  const bool held = row.Core && (first.Keep & tailTakesResult);
  TVariant* coreSlot = row.Core ? code_[row.CorePc()].SlotA : nullptr;
  const TExec& last = code_[row.TailPc()];
  const TExec* store = row.Tail == tailMove ? &last : nullptr;
  // What the tail reads from a slot, unless it takes the result in hand.
  const TVariant* tailRead = store ? store->Source : (row.Tail == tailJumpFalse ? last.SlotA : nullptr);
  const auto at = static_cast<std::int32_t>(deferred_.size());
  for (int k = 0; k < row.Moves; ++k) {
    const TExec& copy = code_[row.Start + static_cast<std::size_t>(k)];
    const bool sourceKept = copy.Source != coreSlot && (!store || copy.Source != store->SlotA);
    const bool readByTail = !held && tailRead == copy.SlotA;
    const bool deadOnFall = row.Tail != tailJumpFalse || !live.Has(row.TailPc() + 1, copy.A);
    if ((first.Keep & KeepCopy(k)) && sourceKept && !readByTail && deadOnFall && RewrittenByTest(*step, copy.SlotA)) {
      deferred_.push_back({copy.SlotA, copy.Source});
      first.Keep &= static_cast<std::uint8_t>(~KeepCopy(k));
    }
  }
  if (store && held && store->SlotA != coreSlot && RewrittenByTest(*step, coreSlot)) {
    deferred_.push_back({coreSlot, store->SlotA});
    first.Exec = FoldedCode(CoreIndexOf(code_[row.CorePc()].Op), row.Moves, tailMoveLeft);
  }
  step->DeferredAt = at;
  step->DeferredCount = static_cast<std::uint8_t>(deferred_.size() - static_cast<std::size_t>(at));
}

// --- Writes left to a later row ---------------------------------------------------

namespace {

// A row of a straight run as LeaveOverwritten sees it: its instructions,
// the slots they write, and the operand fields its inline path reads.
struct TRunRow : TRow {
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
    const std::size_t corePc = row.CorePc();
    for (int k = 0; k < row.Moves; ++k) {
      TExec& copy = code[row.Start + static_cast<std::size_t>(k)];
      const std::uint8_t bit = KeepCopy(k);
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
    if (first.Exec >= kFoldedBase) {
      static_cast<TRow&>(row) = RowOf(pc, first.Exec);
    } else if (CoreIndexOf(first.Exec) != kCore_NONE) {
      row.Start = pc;
      row.Core = true;
    } else {
      flush();
      ++pc;
      continue;
    }
    row.Held = row.Core && (first.Keep & tailTakesResult);
    const std::size_t corePc = row.CorePc(), tailPc = row.TailPc();
    const bool stores = row.Tail == tailMove || row.Tail == tailMoveJump || row.Tail == tailMoveLeft;
    const std::size_t length = row.Exit() - pc;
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

}  // namespace dorvanel
