/*
 * Appends instructions, constants and labels to one program image and hands out slots from a
 * counter. Labels and Image.Labels grow together, so one number indexes both: the flags that
 * linking checks, and the target that Define fills in, possibly after jumps already name the
 * label.
 */
#include "CodeGen.h"

#include "Lexer.h"
#include "ScriptErrors.h"

#include <algorithm>

namespace dorvanel {

void TCodeGen::Emit(TOpcode op, int a, int b) { Image.Code.push_back({op, a, b}); }

void TCodeGen::EmitOperand(int code, int a, int b) { Image.Code.push_back({code, a, b}); }

int TCodeGen::NewLabel() {
  Labels.push_back({});
  Image.Labels.push_back(0);
  return static_cast<int>(Labels.size()) - 1;
}

void TCodeGen::Reference(int label) { Labels[label].Referenced = true; }

void TCodeGen::Define(int label) {
  Labels[label].Defined = true;
  // With 5 instructions stored the target is 5, the index the next Emit will fill.
  Image.Labels[label] = static_cast<std::int32_t>(Image.Code.size());
}

bool TCodeGen::LabelsLinked() const {
  // A label that a GOTO names but nothing places fails here, and so does one placed but never
  // named.
  return std::all_of(Labels.begin(), Labels.end(),
                     [](const TLabel& label) { return label.Referenced == label.Defined; });
}

// Every occurrence of a literal is a constant of its own.
int TCodeGen::AddConstant(TVariant value) {
  if (value.Kind() == TVarKind::String && value.Text().size() > kMaxStringConstant)
    Lexer.Fail("String constant longer than 255 bytes");
  Image.Constants.push_back(std::move(value));
  return static_cast<int>(Image.Constants.size()) - 1;
}

int TCodeGen::Load(TVariant value) {
  int constant = AddConstant(std::move(value));
  int slot = TakeSlot();
  Emit(opLOADCONST, slot, constant);
  return slot;
}

int TCodeGen::FreeSlot() const {
  // Slots 0 to 999 pass; at 1000 even a scratch use that takes no slot is refused.
  if (NextSlot >= kVarCount) Lexer.Fail("Too many variables and temporaries (at most 1000)");
  return NextSlot;
}

int TCodeGen::TakeSlot() {
  int slot = FreeSlot();
  ++NextSlot;
  return slot;
}

std::string TCodeGen::Write() const {
  try {
    return WriteProgram(Image);
  } catch (const ECompilerError& error) {
    Lexer.Fail(error.what());
  }
}

}  // namespace dorvanel
