#pragma once
// The command line of dorvanel-tool: options may stand before or after the
// positional words. A command takes its options first, then its positionals,
// then calls Finish, which refuses anything left over.

#include <stdexcept>
#include <optional>
#include <string>
#include <vector>

namespace dorvanel::tool {

// An error the user made or met; main prints it and exits with 1.
struct ToolError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ToolArgs {
 public:
  explicit ToolArgs(std::vector<std::string> words) : words_(std::move(words)) {}

  // The value of the last `name VALUE`, removing every occurrence.
  std::optional<std::string> TakeOption(const std::string& name);
  // Every `name V1 .. Vn` in order, each as its n values.
  std::vector<std::vector<std::string>> TakeOptionN(const std::string& name, std::size_t n);
  bool TakeFlag(const std::string& name);
  // The next positional word; `what` names it in the error when missing.
  std::string TakePositional(const std::string& what);
  void Finish() const;

 private:
  std::vector<std::string> words_;
};

// Windows-1251 text of a UTF-8 argument or input; `what` names it in errors.
std::string FromUtf8(const std::string& utf8, const std::string& what);

// A whole decimal number in [low, high], or an error naming `what`.
int ParseNumber(const std::string& word, int low, int high, const std::string& what);

// The bytes of an input file the user named; `what` says what it is for. A
// folder, a device or a file over 256 MiB is refused with a clear error.
std::string ReadInputFile(const std::string& path, const std::string& what);

// Writes a command's output (UTF-8) to the standard output, flushed; an
// output that cannot take it all is an error.
void WriteOut(const std::string& text);

}  // namespace dorvanel::tool
