#pragma once
// The errors of the script engine. Whoever starts a script run catches them
// and shows their text; the engine itself reports nothing to the user.

#include <stdexcept>
#include <string>

namespace dorvanel {

// A script that cannot be compiled, a program stream that cannot be written or
// loaded, an invalid instruction, and the machine's own limits.
struct ECompilerError : std::runtime_error {
  explicit ECompilerError(const std::string& message, int line = 0) : std::runtime_error(message), Line(line) {}
  int Line;  // the script line a compile error was found on; 0 for errors of no line
};

// A host routine or the component refused a request ("Compile before run",
// "Function %S already defined", a second run while one is in progress).
struct EScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace dorvanel
