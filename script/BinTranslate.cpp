// The loader: from the stream to what the machine executes. It binds every
// instruction to its operands and, in translated runs, folds neighbours into
// rows (BinExec.h), choosing the writes they make from the analysis
// (BinAnalysis.cpp).
//
// Guarantees: every Exec is a valid operation code or one of TExecCode, and
// every Handler its place in Run's table; an instruction keeps its own
// operation code unless its operands lie outside their tables (then it fails
// when executed), and an operand word fails as an invalid instruction should
// a jump reach it. A folded row is marked only on its first instruction and
// only where the instructions that follow are exactly its shape; its copies
// go to distinct slots, none reads what another writes, and X and Y name
// what the core would read after them.

#include "BinAnalysis.h"
#include "BinExec.h"

namespace dorvanel {

namespace {

using TExec = TBinProg::TExec;

// The For step of a row of a step and its jump back, whose jump reaches a
// test marked testExec; 0 when there is none.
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

// Where a run can come in other than from the instruction before: the
// start, the labels' targets and the return addresses.
std::vector<bool> TBinProg::Entries() const {
  const auto n = static_cast<std::size_t>(codeCount_);
  std::vector<bool> entry(n + 1, false);
  entry[0] = true;
  for (std::int32_t target : labels_) entry[static_cast<std::size_t>(target)] = true;
  for (std::size_t pc = 0; pc < n; ++pc)
    if (code_[pc].Exec == opCALL) entry[pc + 1] = true;
  return entry;
}

// Marks every instruction that starts a row of at least two that a folded
// row can run (RunFolded in BinMachine.cpp), then lets the analysis leave
// out the writes that need not be made. Only checked instructions take part:
// refusals and operand words never match, so a row never holds one.
void TBinProg::Fold() {
  const auto n = static_cast<std::size_t>(codeCount_);
  const TLiveness live = LiveSlots();
  const std::vector<bool> entry = Entries();
  std::vector<TRow> rows;
  for (std::size_t start = 0; start < n; ++start) {
    const TRow row = RowFrom(start);
    if (MarkRow(row, live, entry)) rows.push_back(row);
  }
  std::vector<int> jumpsTo(n + 1, 0);
  for (const TExec& in : code_)
    if (in.Target) ++jumpsTo[static_cast<std::size_t>(in.Target - code_.data())];
  for (const TRow& row : rows) LeaveToStep(row, live, entry, jumpsTo);
  MarkBareTests();
  LeaveOverwritten(entry);
}

// The longest row that starts at `start`: copies to distinct slots of which
// none reads a slot that another one writes (so the core's operands can be
// read before them), a core, and a tail.
TRow TBinProg::RowFrom(std::size_t start) const {
  const auto n = static_cast<std::size_t>(codeCount_);
  auto is = [&](std::size_t pc, std::int32_t op) { return pc < n && code_[pc].Exec == op; };
  auto isCopy = [&](std::size_t pc) { return is(pc, opMOVE) || is(pc, opLOADCONST); };
  TRow row{start};
  std::size_t pc = start;
  auto independent = [&](const TExec& copy) {
    for (std::size_t k = start; k < pc; ++k)
      if (code_[k].SlotA == copy.SlotA || code_[k].SlotA == copy.Source || code_[k].Source == copy.SlotA)
        return false;
    return true;
  };
  while (row.Moves < kMaxMoves && isCopy(pc) && independent(code_[pc])) ++row.Moves, ++pc;
  row.Core = pc < n && CoreIndexOf(code_[pc].Exec) != kCore_NONE;
  if (row.Core) ++pc;
  // After a core, only a copy of its result: any other copy begins the
  // next row, where the operation it feeds reads its source.
  const bool storesResult = row.Core && isCopy(pc) && code_[pc].Source == code_[pc - 1].SlotA;
  if (isCopy(pc) && (!row.Core || storesResult)) row.Tail = is(pc + 1, opJUMP) ? tailMoveJump : tailMove;
  else if (is(pc, opJUMPFALSE)) row.Tail = tailJumpFalse;
  else if (is(pc, opJUMP)) row.Tail = tailJump;
  return row;
}

// Gives the row's first instruction where its core finds the operands (X,
// Y), the writes it makes (Keep) and, for a row of at least two, its folded
// code or For step; true for such a row.
bool TBinProg::MarkRow(const TRow& row, const TLiveness& live, const std::vector<bool>& entry) {
  TExec& first = code_[row.Start];
  const std::int32_t core = row.Core ? CoreIndexOf(code_[row.CorePc()].Exec) : kCore_NONE;
  const std::size_t pc = row.TailPc();
  if (row.Core) {
    const TExec& op = code_[row.CorePc()];
    const TVariant* b = op.Y;  // as Resolve set it: V[B], or V[A] for one operand
    first.X = op.SlotA;
    first.Y = b;
    for (int k = 0; k < row.Moves; ++k) {
      const TExec& copy = code_[row.Start + static_cast<std::size_t>(k)];
      if (copy.SlotA == op.SlotA) first.X = copy.Source;
      if (copy.SlotA == b) first.Y = copy.Source;
    }
  }
  bool held = false;
  if (row.Core && row.Tail != tailNone && row.Tail != tailJump) {
    const TExec& reader = code_[pc];
    const TVariant* read = row.Tail == tailJumpFalse ? reader.SlotA : reader.Source;
    held = read == code_[pc - 1].SlotA;
  }
  if (row.Tail == tailJumpFalse && !held && row.Moves > 0) TestReadsCopySource(row, entry);
  first.Keep = RowKeep(row, held, live);
  if (core == kCore_ADD && held && (row.Tail == tailMove || row.Tail == tailMoveJump) &&
      code_[pc].SlotA == first.X && first.X != code_[pc - 1].SlotA)
    first.Keep |= appendsBack;
  if (row.Exit() - row.Start < 2) return false;
  first.Exec = FoldedCode(core, row.Moves, row.Tail);
  // The test a loop's step jumps back to lies before it, so it is marked already.
  const TExec* back = code_[row.Start + 1].Target;
  const bool stepAndJump = row.Moves == 0 && row.Core && row.Tail == tailJump && back <= &code_[row.Start + 1];
  if (const std::int32_t step = stepAndJump ? ForStepCode(first.Op, back->Exec) : 0) first.Exec = step;
  return true;
}

// A For step whose loop's test compares the counter itself and makes no
// write on the way into the body runs the test bare (bareTest).
void TBinProg::MarkBareTests() {
  for (TExec& step : code_) {
    if (!IsForStep(step.Exec)) continue;
    const TExec* test = (&step)[1].Target;
    const std::uint8_t dirty = keepCopy0 | keepCopy1 | keepResultOnFall;
    if (!(test->Keep & dirty) && (test->Keep & tailTakesResult) && test->X == step.SlotA) step.Keep |= bareTest;
  }
}

}  // namespace dorvanel
