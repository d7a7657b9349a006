#pragma once
// The command line of dorvanel-tool: options may stand before or after the
// positional words. A command takes its options first, then its positionals,
// then calls Finish, which refuses anything left over.

#include <stdexcept>
#include <optional>
#include <string>
#include <vector>

namespace dorvanel::tool {

// The exit codes of the tool besides 0.
inline constexpr int kExitError = 1;  // an error, told on the standard error
inline constexpr int kExitUsage = 2;  // a command line it cannot take, or a faulty mask

// An error the user met (UTF-8 text in Russian); main prints it on the
// standard error and exits with `Exit`.
struct ToolError : std::runtime_error {
  explicit ToolError(const std::string& text, int exit = kExitError) : std::runtime_error(text), Exit(exit) {}
  int Exit;
};

// A command line the command cannot take: told with the command's usage.
struct ToolUsageError : ToolError {
  explicit ToolUsageError(const std::string& text) : ToolError(text, kExitUsage) {}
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
  // A missing value, a missing word and one left over are usage errors.
  std::string TakePositional(const std::string& what);
  void Finish() const;
  bool Empty() const { return words_.empty(); }

 private:
  std::vector<std::string> words_;
};

// Windows-1251 text of a UTF-8 argument or input; `what` names it in errors.
std::string FromUtf8(const std::string& utf8, const std::string& what);

// A whole decimal number in [low, high], or a usage error naming `what`.
int ParseNumber(const std::string& word, int low, int high, const std::string& what);

// The bytes of an input file the user named; `what` says what it is for
// ("файл ...", which reads the same in every place of the message). A
// folder, a device or a file over 256 MiB is refused with a clear error.
std::string ReadInputFile(const std::string& path, const std::string& what);

// Writes a command's output (UTF-8) to the standard output, flushed; an
// output that cannot take it all is an error.
void WriteOut(const std::string& text);

}  // namespace dorvanel::tool
