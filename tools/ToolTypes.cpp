#include "ToolCommands.h"

namespace dorvanel::tool {

int RunTypes(ToolArgs& args) {
  args.TakePositional("subcommand (list or make)");
  throw ToolError("not built yet");
}

}  // namespace dorvanel::tool
