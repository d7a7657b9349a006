/*
 * Finds the first --help or --version on the command line and prints its answer, giving 1 as the
 * exit code when the output fails.
 */
#include "ProgramInfo.h"

#include "ProgramVersion.h"

#include <cstdio>

namespace dorvanel {

std::string VersionLine(std::string_view name) {
  return std::string(name) + " " + kProgramVersion + "\n";
}

std::optional<int> AnswerInfoOption(int argc, char** argv, std::string_view name, std::string_view usage) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word != "--help" && word != "--version") continue;
    const std::string text = word == "--help" ? std::string(usage) : VersionLine(name);
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    // Flushes even after a short write; buffered output may fail only here.
    return std::fflush(stdout) == 0 && written ? 0 : 1;
  }
  return std::nullopt;
}

}  // namespace dorvanel
