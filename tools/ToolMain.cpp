// dorvanel-tool: the command-line companion of Dorvanel. Reads and writes
// UTF-8; inside, all text is Windows-1251 as in the program.

#include "Cp1251.h"
#include "ListVar.h"
#include "SafeSave.h"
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
    {"types", "types list | types make TSV LV", RunTypes},
    {"run", "run FILE [--base BASE.alz] [--row N] [--max-seconds N]", RunScript},
    {"compile", "compile FILE", CompileScript},
    {"disasm", "disasm FILE", DisasmScript},
    {"load", "load BASE.alz  (rows in dump format from stdin)", RunLoad},
    {"dump", "dump BASE.alz", RunDump},
    {"params", "params BASE.alz [--set FILE]", RunParams},
    {"entries", "entries BASE.alz", RunEntries},
    {"config", "config get BASE.alz NAME | config put BASE.alz NAME FILE", RunConfig},
    {"find", "find BASE.alz [--noc 0|1] [--repeat N] [--line MODE TYPES TEXT]...", RunFind},
#ifdef DORVANEL_TOOL_PRINT
    {"print", "print BASE.alz --pdf OUT.pdf [--line MODE TYPES TEXT]...", RunPrint},
#endif
    {"import", "import BASE.alz FILE [--header yes|no] [--map PROPERTY=CODE|PROPERTY=skip]...", RunImport},
    {"export", "export BASE.alz --vcard|--csv  (to stdout)", RunExport},
};

int Usage() {
  std::fputs("usage: dorvanel-tool [--lv PATH] COMMAND ...\n", stderr);
  for (const Command& c : kCommands) std::fprintf(stderr, "  %.*s\n", int(c.usage.size()), c.usage.data());
  std::fputs("--lv PATH: the field-type catalogue to use instead of LV next to the tool\n", stderr);
  return 1;
}

const Command* Find(std::string_view name) {
  for (const Command& c : kCommands)
    if (c.name == name) return &c;
  return nullptr;
}

// `text` is UTF-8.
void Report(const std::string& command, const std::string& text) {
  std::fprintf(stderr, "dorvanel-tool%s%s: %s\n", command.empty() ? "" : " ", command.c_str(), text.c_str());
  if (command.empty()) Usage();
}

}  // namespace

int main(int argc, char** argv) {
  dorvanel::InstallSaveSignals();  // a write past the file-size limit fails with a message
  ToolArgs args(std::vector<std::string>(argv + 1, argv + argc));
  std::string name;
  try {
    // Common to every command, wherever it stands on the line.
    if (auto lv = args.TakeOption("--lv")) dorvanel::SetCatalogPath(*lv);
    name = args.TakePositional("command");
    const Command* command = Find(name);
    if (!command) return Usage();
    return command->run(args);
  } catch (const ToolError& e) {
    Report(name, e.what());
  } catch (const std::exception& e) {
    Report(name, dorvanel::Cp1251ToUtf8(e.what()));  // the program's own errors are Windows-1251 text
  }
  return 1;
}
