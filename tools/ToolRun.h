#pragma once
// The part of main that every program of the tool shares: the common options,
// the choice of command from a table, and the report of an error.

#include "ToolArgs.h"

#include <span>
#include <string_view>

namespace dorvanel::tool {

struct ToolCommand {
  std::string_view name;
  std::string_view usage;
  int (*run)(ToolArgs&);
};

// Runs the command argv names from `commands`; gives the exit code. Errors
// are printed with the command's name, and a missing or unknown command
// prints the usage of the table.
int RunTool(std::span<const ToolCommand> commands, int argc, char** argv);

}  // namespace dorvanel::tool
