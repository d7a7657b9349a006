#pragma once
// The part of main that every program of the tool shares: the common options,
// the choice of command from a table, and the report of an error.
//
// Exit codes: 0 success; 1 an error, told on the standard error; 2 a command
// line the command cannot take, or a faulty mask, told with the usage. --help
// (the whole usage, or one command's after its name) and --version print on
// the standard output with 0.

#include "ToolArgs.h"

#include <span>
#include <string_view>

namespace dorvanel::tool {

struct ToolCommand {
  std::string_view name;
  std::string_view usage;  // the command's words and options
  int (*run)(ToolArgs&);
  std::string_view summary = {};  // what it does, in Russian
};

// Runs the command argv names from `commands`; gives the exit code.
int RunTool(std::span<const ToolCommand> commands, int argc, char** argv);

}  // namespace dorvanel::tool
