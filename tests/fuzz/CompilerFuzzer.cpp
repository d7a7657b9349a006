// The script compiler over arbitrary bytes as script text. Every input must
// either compile or fail with ECompilerError; a compiled program must load, and
// every operand it names must lie inside its table (slots inside the 1000 of the
// variable area, labels and constants inside theirs), so the machine never
// reads or writes outside them.
#include "BinProg.h"
#include "Compiler.h"
#include "ScriptEngine.h"
#include "ScriptErrors.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace dorvanel;

namespace {

void Nothing(std::int32_t, TArgs&, TVariant&) {}

// Host routines of every parameter kind, and a class member for the walk.
void StartEngine() {
  StartScriptEngine();
  TFunList& f = FunList();
  f.RegisterFunction("F4", Nothing, std::string(4, char(pkValue)), 3);
  f.RegisterProcedure("PV", Nothing, std::string(1, char(pkVar)), 0);
  f.RegisterFunction("FA", Nothing, std::string(1, char(pkArray)), 0);
  f.RegisterFunction("FA2", Nothing, std::string{char(pkArray), char(pkValue)}, 1);
  f.RegisterProcedure("PT", Nothing, std::string{char(pkValue), char(pkTrailing)}, 1);
  f.RegisterFunction("TSCREEN.W", Nothing, std::string(1, char(pkNone)), 0);
  f.RegisterProcedure("TSCREEN.W_SET", Nothing, std::string(1, char(pkValue)), 0);
  f.RegisterProcedure("TSCREEN.H_SET", Nothing, std::string(1, char(pkNone)), 0);
  f.RegisterProcedure("TSCREEN.D_SET", Nothing, std::string(4, char(pkValue)), 3);
}

bool Inside(TOperand kind, std::int32_t value, const TProgramImage& image) {
  auto below = [value](std::size_t size) { return value >= 0 && static_cast<std::size_t>(value) < size; };
  switch (kind) {
    case TOperand::Slot: return below(kVarCount);
    case TOperand::Label: return below(image.Labels.size());
    case TOperand::Constant: return below(image.Constants.size());
    case TOperand::Host: return value >= 0 && value < FunList().Count();
    default: return true;
  }
}

// Walks the code as the machine does and checks every operand.
void CheckOperands(const TProgramImage& image) {
  for (std::size_t pc = 0; pc < image.Code.size();) {
    const TInstruction& in = image.Code[pc++];
    const TOpcodeInfo& info = OpcodeInfo(in.Op);
    if (!info.Mnemonic || !Inside(info.A, in.A, image) || !Inside(info.B, in.B, image)) std::abort();
    int words = info.Words == TOperandWords::One ? 1
                : info.Words == TOperandWords::HostArgs ? (FunList().Item(in.B).ParamCount + 2) / 3
                                                         : 0;
    for (; words > 0; --words) {
      if (pc >= image.Code.size()) std::abort();
      const TInstruction& word = image.Code[pc++];
      bool hostArgs = info.Words == TOperandWords::HostArgs;
      if ((hostArgs && !Inside(TOperand::Slot, word.Op, image)) || !Inside(TOperand::Slot, word.A, image) ||
          (hostArgs && !Inside(TOperand::Slot, word.B, image)))
        std::abort();
    }
  }
  for (std::int32_t target : image.Labels)
    if (target < 0 || static_cast<std::size_t>(target) > image.Code.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  StartEngine();  // afresh per input: the class table would otherwise remember earlier inputs
  tobjcollect objects;
  objects.Add("Screen", ScreenObject());
  std::string_view source(reinterpret_cast<const char*>(data), size);
  std::string stream;
  try {
    TKepCompiler compiler(source);
    compiler.Objects = &objects;
    stream = compiler.Compile();
  } catch (const ECompilerError&) {
    return 0;
  }
  CheckOperands(ReadProgram(stream));
  TBinProg program(stream);
  return 0;
}
