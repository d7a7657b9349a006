/*
 * Turns a program image into a text listing with three sections: constants, labels and code, each
 * headed by its count. The code loop prints an instruction, asks how many operand words follow it,
 * and prints those as continuation lines so they are not decoded as instructions. Host routine and
 * provider names come from the script engine's global tables, so the same image lists with bare
 * numbers when the engine has not been started.
 */
#include "Disassembler.h"

#include <cstdio>

#include "ScriptEngine.h"

namespace dorvanel {

namespace {

std::string HostName(std::int32_t index) {
  // The started test must come first, since it keeps the table from being touched before the
  // engine is up.
  if (!ScriptEngineStarted() || index < 0 || index >= FunList().Count()) return "#" + std::to_string(index);
  return "#" + std::to_string(index) + " " + FunList().Item(index).Name;
}

std::string ProviderName(std::int32_t index) {
  const TDynaVarItem* provider = ScriptEngineStarted() ? DynaVars().Provider(index) : nullptr;
  return "P" + std::to_string(index) + (provider ? " " + provider->Name : std::string());
}

std::string Operand(TOperand kind, std::int32_t v) {
  switch (kind) {
    case TOperand::Slot: return "V" + std::to_string(v);
    case TOperand::Label: return "L" + std::to_string(v);
    case TOperand::Constant: return "C" + std::to_string(v);
    case TOperand::Host: return HostName(v);
    case TOperand::Provider: return ProviderName(v);
    case TOperand::Element: return "[" + std::to_string(v) + "]";
    case TOperand::DynId: return "id " + std::to_string(v);
    default: return std::to_string(v);
  }
}

std::string Line(std::size_t pc, const std::string& text) {
  char number[16];
  std::snprintf(number, sizeof number, "%6zu  ", pc);
  return number + text + "\n";
}

std::string Instruction(const TInstruction& in) {
  const TOpcodeInfo& info = OpcodeInfo(in.Op);
  // An opcode with no mnemonic is dumped as raw numbers, so the listing carries on past it.
  if (!info.Mnemonic) return "??? " + std::to_string(in.Op) + " " + std::to_string(in.A) + ", " + std::to_string(in.B);
  std::string text = info.Mnemonic;
  // Pads to column 12 so operands line up, and cuts a longer mnemonic; the loop below strips
  // padding left when there are no operands.
  text.resize(12, ' ');
  if (info.A != TOperand::None) text += Operand(info.A, in.A);
  if (info.B != TOperand::None) text += ", " + Operand(info.B, in.B);
  while (text.back() == ' ') text.pop_back();
  return text;
}

// How many operand words follow the instruction, as the machine reads them.
std::size_t OperandWords(const TInstruction& in) {
  const TOpcodeInfo& info = OpcodeInfo(in.Op);
  if (info.Words == TOperandWords::One) return 1;
  if (info.Words != TOperandWords::HostArgs || !ScriptEngineStarted() || in.B < 0 || in.B >= FunList().Count())
    return 0;
  // Three arguments fit in a word, rounded up: 4 parameters give (4 + 2) / 3 = 2 words, and 0 give
  // none.
  return static_cast<std::size_t>(FunList().Item(in.B).ParamCount + 2) / 3;
}

std::string OperandWord(const TInstruction& owner, const TInstruction& word) {
  if (OpcodeInfo(owner.Op).Words == TOperandWords::One) return "  word      V" + std::to_string(word.A);
  // In an argument word the Op field holds a slot number, not an opcode.
  return "  args      V" + std::to_string(word.Op) + ", V" + std::to_string(word.A) + ", V" + std::to_string(word.B);
}

}  // namespace

std::string Disassemble(const TProgramImage& image) {
  std::string out = "constants " + std::to_string(image.Constants.size()) + "\n";
  for (std::size_t i = 0; i < image.Constants.size(); ++i) out += Line(i, Describe(image.Constants[i]));
  out += "labels " + std::to_string(image.Labels.size()) + "\n";
  for (std::size_t i = 0; i < image.Labels.size(); ++i)
    out += Line(i, "L" + std::to_string(i) + " -> " + std::to_string(image.Labels[i]));
  out += "code " + std::to_string(image.Code.size()) + "\n";
  for (std::size_t pc = 0; pc < image.Code.size(); ++pc) {
    const TInstruction& in = image.Code[pc];
    out += Line(pc, Instruction(in));
    const std::size_t words = OperandWords(in);
    // Advancing pc here makes the outer loop resume after the operand words; the size test stops
    // at the end of a truncated program.
    for (std::size_t w = 1; w <= words && pc + 1 < image.Code.size(); ++w) {
      ++pc;
      out += Line(pc, OperandWord(in, image.Code[pc]));
    }
  }
  return out;
}

}  // namespace dorvanel
