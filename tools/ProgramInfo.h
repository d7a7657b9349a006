#pragma once
// --help and --version, which every program of Dorvanel answers on the
// standard output with exit code 0 before it starts anything else: the
// window programs before Qt needs a display.

#include <optional>
#include <string>
#include <string_view>

namespace dorvanel {

// "NAME VERSION" and a line end.
std::string VersionLine(std::string_view name);

// When an argument after argv[0] is --help or --version: prints `usage`
// (UTF-8, ending in a line end) or the version line, and gives the exit code.
// Nothing otherwise, and nothing is printed.
std::optional<int> AnswerInfoOption(int argc, char** argv, std::string_view name, std::string_view usage);

}  // namespace dorvanel
