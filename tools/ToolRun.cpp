#include "ToolRun.h"

#include "Cp1251.h"
#include "ListVar.h"
#include "SafeSave.h"

#include <cstdio>
#include <exception>

namespace dorvanel::tool {
namespace {

int Usage(std::span<const ToolCommand> commands) {
  std::fputs("usage: dorvanel-tool [--lv PATH] COMMAND ...\n", stderr);
  for (const ToolCommand& c : commands) std::fprintf(stderr, "  %.*s\n", int(c.usage.size()), c.usage.data());
  std::fputs("--lv PATH: the field-type catalogue to use instead of LV next to the tool\n", stderr);
  return 1;
}

const ToolCommand* Find(std::span<const ToolCommand> commands, std::string_view name) {
  for (const ToolCommand& c : commands)
    if (c.name == name) return &c;
  return nullptr;
}

// `text` is UTF-8.
void Report(std::span<const ToolCommand> commands, const std::string& command, const std::string& text) {
  std::fprintf(stderr, "dorvanel-tool%s%s: %s\n", command.empty() ? "" : " ", command.c_str(), text.c_str());
  if (command.empty()) Usage(commands);
}

}  // namespace

int RunTool(std::span<const ToolCommand> commands, int argc, char** argv) {
  InstallSaveSignals();  // a write past the file-size limit fails with a message
  ToolArgs args(std::vector<std::string>(argv + 1, argv + argc));
  std::string name;
  try {
    // Common to every command, wherever it stands on the line.
    if (auto lv = args.TakeOption("--lv")) SetCatalogPath(*lv);
    name = args.TakePositional("command");
    const ToolCommand* command = Find(commands, name);
    if (!command) return Usage(commands);
    return command->run(args);
  } catch (const ToolError& e) {
    Report(commands, name, e.what());
  } catch (const std::exception& e) {
    Report(commands, name, Cp1251ToUtf8(e.what()));  // the program's own errors are Windows-1251 text
  }
  return 1;
}

}  // namespace dorvanel::tool
