// dorvanel-tool: the command-line companion of Dorvanel. Reads and writes
// UTF-8; inside, all text is Windows-1251 as in the program.

#include "ToolArgs.h"
#include "ToolCommands.h"

#include <cstdio>
#include <exception>
#include <string_view>

using namespace dorvanel::tool;

namespace {

struct Command {
  std::string_view name;
  std::string_view usage;
  int (*run)(ToolArgs&);
};

constexpr Command kCommands[] = {
    {"types", "types list [--lv PATH] | types make TSV LV", RunTypes},
    {"load", "load BASE.alz  (rows in dump format from stdin)", RunLoad},
    {"dump", "dump BASE.alz", RunDump},
    {"params", "params BASE.alz", RunParams},
    {"entries", "entries BASE.alz", RunEntries},
    {"config", "config get BASE.alz NAME | config put BASE.alz NAME FILE", RunConfig},
};

int Usage() {
  std::fputs("usage: dorvanel-tool COMMAND ...\n", stderr);
  for (const Command& c : kCommands) std::fprintf(stderr, "  %.*s\n", int(c.usage.size()), c.usage.data());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string_view name = argv[1];
  for (const Command& c : kCommands) {
    if (c.name != name) continue;
    try {
      ToolArgs args(std::vector<std::string>(argv + 2, argv + argc));
      return c.run(args);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "dorvanel-tool %s: %s\n", argv[1], e.what());
      return 1;
    }
  }
  return Usage();
}
