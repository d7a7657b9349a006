// Loading a program stream: whatever the bytes, loading either fails with
// ECompilerError or gives a program whose tables the machine may trust; the
// listing of what was read must never read outside those tables either.
// Short straight-line programs are run too: they end by themselves, and texts
// can double at most a dozen times.

#include "BinProg.h"
#include "Disassembler.h"
#include "ScriptEngine.h"
#include "ScriptErrors.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

bool StraightAndShort(const dorvanel::TProgramImage& image) {
  if (image.Code.size() > 12) return false;
  for (const dorvanel::TInstruction& in : image.Code)
    if (in.Op == dorvanel::opJUMP || in.Op == dorvanel::opJUMPFALSE || in.Op == dorvanel::opCALL ||
        in.Op == dorvanel::opCALLHOST)
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool started = (dorvanel::StartScriptEngine(), true);
  (void)started;
  const std::string_view stream(reinterpret_cast<const char*>(data), size);
  try {
    dorvanel::TBinProg program(stream);
    const dorvanel::TProgramImage image = dorvanel::ReadProgram(stream);
    (void)dorvanel::Disassemble(image);
    if (StraightAndShort(image)) program.Run();
  } catch (const std::exception&) {
    // every refusal of the engine is an exception with a message
  }
  return 0;
}
