#pragma once
// A compiled script and the machine that runs it: a register machine over a
// flat area of 1000 variant slots. Every variable, parameter, routine result
// and temporary of a script has a fixed slot; instructions name slots, labels,
// constants and host table entries by number, all resolved at compile time.
//
// Program stream (all integers little-endian, in this order):
//   constants  int32 count; per constant one kind byte and its payload:
//              1 int32 (Integer, SmallInt, Byte; read as Integer)
//              2 IEEE double (Single, Double; read as Double)
//              3 one length byte L, then L bytes (String)
//              4 one byte, nonzero for True (Boolean)
//   labels     int32 count; per label its target instruction index, int32
//   code       int32 count; per instruction A, B, operation code, int32 each

#include "HostTables.h"
#include "Opcodes.h"
#include "Variant.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dorvanel {

inline constexpr int kVarCount = 1000;
inline constexpr int kReturnStackSize = 1001;
// The longest text a String constant of the stream can carry.
inline constexpr std::size_t kMaxStringConstant = 255;
// The most elements NEWARRAY may make (the compiler makes at most 201).
inline constexpr std::int32_t kMaxArrayElements = 65536;

struct TInstruction {
  std::int32_t Op = 0;
  std::int32_t A = 0;
  std::int32_t B = 0;
};

// The three tables of a compiled program, as the compiler builds them and the
// stream carries them.
struct TProgramImage {
  std::vector<TVariant> Constants;
  std::vector<std::int32_t> Labels;  // target instruction of each label
  std::vector<TInstruction> Code;
};

// The stream of an image. Raises ECompilerError "Unknown variable type during
// writing program" for a constant of a kind the stream cannot hold, and
// "String constant longer than 255 bytes" for a text it cannot hold.
std::string WriteProgram(const TProgramImage& image);

// The image of a stream, as stored. Raises ECompilerError: "Unknown reader
// type" for a constant kind byte other than 1 to 4, "Program stream is
// truncated" when the stream ends early, "Label target out of range" for a
// label outside the code (its end, where the run stops, is allowed).
TProgramImage ReadProgram(std::string_view stream);

// How a loaded program runs. Translated: the loader folds neighbouring
// instructions into one step of the machine and every operation takes its
// inline Integer, Boolean and Double paths first. Plain: one instruction at a
// time through the variant rules alone; the two leave every slot, the argument
// area, the depth and the current object the same, and raise the same errors
// at the same point (the property tests hold them to it).
enum class TRunMode { Translated, Plain };

struct TLiveness;  // the analysis's (BinAnalysis.h)
struct TRow;       // a row of instructions (BinExec.h)

class TBinProg {
 public:
  // Loads a program: 1000 Empty slots, the tables of the stream, depth 0, an
  // empty argument area. Host routine entries are bound now; instructions
  // whose operands lie outside their tables are kept but fail when executed.
  explicit TBinProg(std::string_view stream, TRunMode mode = TRunMode::Translated);

  // Runs from instruction 0 until STOP, a RETURN at depth 0 or the end of the
  // code. Raises what an instruction raises; the slots, the argument area,
  // the depth and the current object keep what they had at that point.
  // Every kRunPollInterval backward jumps and calls it asks RunMustStop(),
  // and ends with EScriptError kRunStoppedText when told to.
  void Run();

  const TVariant& Var(int slot) const { return vars_[slot]; }
  TVariant& Var(int slot) { return vars_[slot]; }
  const TArgs& Args() const { return args_; }
  int Depth() const { return depth_; }
  std::int32_t CurrentObject() const { return currentObject_; }
  int ConstCount() const { return static_cast<int>(constants_.size()); }
  int LabelCount() const { return static_cast<int>(labels_.size()); }
  int CodeCount() const { return codeCount_; }

  // One loaded instruction: the stored fields, what to execute, and its
  // operands resolved to what they name. Exec is the operation code, a
  // refusal (invalid code or operand), the plain form of an instruction, or a
  // run of neighbours folded into one step that starts here (BinExec.h).
  // The pointers are set only where the operation names such an operand, and
  // only when it lies within its table.
  struct TExec {
    std::int32_t Op, A, B;
    std::int32_t Exec;
    TVariant* SlotA = nullptr;          // V[A]
    // What MOVE (V[B]) and LOADCONST (constant B) copy; of an operation, the
    // second operand of its rule (V[B], or V[A] for one operand); of
    // JUMPFALSE, what its test reads in a folded row: V[A], or where the same
    // value is found while the write to V[A] is left out.
    const TVariant* Source = nullptr;
    const TExec* Target = nullptr;      // the instruction of the label (JUMP, JUMPFALSE, CALL)
    // The operands of an operation's inline path: of one that only changes
    // V[A], V[A] and V[B] (V[A] twice for one operand), or where the same
    // values are found while earlier writes to those slots are left out. Of a
    // folded row that starts here and has such an operation, where the row
    // finds them before its copies run.
    const TVariant* X = nullptr;
    const TVariant* Y = nullptr;
    // Of a folded row: which of its writes it makes when its operation takes
    // the inline path (BinExec.h, TKeep); the others are dead.
    std::uint8_t Keep = 0;
    // The writes earlier rows left to this one (Deferred), which it makes
    // before anything can observe them: of a For loop's step those of the
    // one row that leads to it, of another row those left to a later write
    // (BinAnalysis.cpp: LeaveToStep, LeaveOverwritten).
    std::uint8_t DeferredCount = 0;
    std::uint16_t Handler = 0;  // where Run carries this instruction out (of its Exec)
    std::int32_t DeferredAt = 0;
  };
  // A write left to a later row: V[To] := what From holds (a slot that no
  // instruction between changes, or a constant).
  struct TDeferred {
    TVariant* To;
    const TVariant* From;
  };

  // The resolved operands point into this object.
  TBinProg(const TBinProg&) = delete;
  TBinProg& operator=(const TBinProg&) = delete;

 private:
  // The translation (BinTranslate.cpp).
  void Bind(TRunMode mode);
  void Resolve(TExec& in);
  void Fold();
  std::vector<bool> Entries() const;
  TRow RowFrom(std::size_t start) const;
  bool MarkRow(const TRow& row, const TLiveness& live, const std::vector<bool>& entry);
  void MarkBareTests();
  // The analysis (BinAnalysis.cpp).
  std::int32_t Check(std::size_t pc) const;
  bool OperandOk(TOperand kind, std::int32_t value) const;
  TLiveness LiveSlots() const;
  std::uint8_t RowKeep(const TRow& row, bool held, const TLiveness& live) const;
  void TestReadsCopySource(const TRow& row, const std::vector<bool>& entry);
  TExec* StepOnlyAfter(const TRow& row, const std::vector<bool>& entry, const std::vector<int>& jumpsTo);
  void LeaveToStep(const TRow& row, const TLiveness& live, const std::vector<bool>& entry,
                   const std::vector<int>& jumpsTo);
  bool RewrittenByTest(const TExec& step, const TVariant* slot) const;
  void LeaveOverwritten(const std::vector<bool>& entry);
  // The machine (BinMachine.cpp).
  std::size_t CallHost(const TExec& in, std::size_t pc);  // gives the next pc
  void GetDyn(const TExec& in, const TExec& word);
  void SetDyn(const TExec& in, const TExec& word);
  void PutElem(const TExec& in, const TExec& word);
  const TExec* Call(const TExec& in, const TExec* next);  // gives the routine's first instruction

  std::vector<TVariant> constants_;
  std::vector<std::int32_t> labels_;
  std::vector<TExec> code_;  // the stream's code, then one STOP
  std::vector<TDeferred> deferred_;
  std::vector<const TFunListItem*> hosts_;  // per instruction: its CALLHOST entry
  int codeCount_ = 0;
  std::array<TVariant, kVarCount> vars_;
  TArgs args_;
  std::array<std::int32_t, kReturnStackSize> returnStack_{};
  int depth_ = 0;
  std::int32_t currentObject_ = 0;
};

}  // namespace dorvanel
