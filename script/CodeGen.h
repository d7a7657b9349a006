#pragma once
// Code generation for the one-pass compiler: the instructions, the label table,
// the constants and the slot counter, and the final program stream. The parser
// (Compiler.cpp) decides what to emit; this code keeps the tables consistent
// and refuses what the machine's tables cannot hold.

#include "BinProg.h"
#include "Opcodes.h"
#include "Variant.h"

#include <string>
#include <vector>

namespace dorvanel {

class TLexer;

class TCodeGen {
 public:
  // Errors are raised through the lexer, which knows the line.
  explicit TCodeGen(const TLexer& lexer) : Lexer(lexer) {}

  void Emit(TOpcode op, int a = 0, int b = 0);
  // An operand word: never executed, it carries further operands of the
  // instruction before it.
  void EmitOperand(int code, int a = 0, int b = 0);
  // PUTELEM's operand word; its code is never read.
  void EmitElementOperand(int array) { EmitOperand(0, array); }
  void EmitDynOperand(int slot) { EmitOperand(kDynOperandWordCode, slot); }

  int NewLabel();
  void Reference(int label);
  // The label's target is the next instruction.
  void Define(int label);
  // Every label is either both referenced and defined or neither.
  bool LabelsLinked() const;

  // A new constant (every literal gets its own); refuses a text the stream
  // cannot hold.
  int AddConstant(TVariant value);
  // A new temporary slot loaded with the value: LOADCONST.
  int Load(TVariant value);

  // The next free slot, taken (until a statement gives its temporaries back).
  int TakeSlot();
  // The next free slot, not taken (it may be used as a scratch result).
  int FreeSlot() const;
  // Temporaries of a statement are given back by restoring the counter.
  int SavedSlots() const { return NextSlot; }
  void RestoreSlots(int saved) { NextSlot = saved; }

  // The program stream: constants, label targets, instructions; raised errors
  // carry the line where the script ended.
  std::string Write() const;

 private:
  struct TLabel {
    bool Referenced = false;
    bool Defined = false;
  };

  const TLexer& Lexer;
  TProgramImage Image;
  std::vector<TLabel> Labels;
  int NextSlot = 0;
};

}  // namespace dorvanel
