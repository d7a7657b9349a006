// dorvanel-tool: the command-line companion of Dorvanel. Reads and writes
// UTF-8; inside, all text is Windows-1251 as in the program.
//
// print draws with Qt, so it is a program of its own, dorvanel-tool-print next
// to this one, which the tool runs in its place with the same command line:
// every other command then starts without loading Qt.

#include "ExeFolder.h"
#include "ToolCommands.h"
#include "ToolRun.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

using namespace dorvanel::tool;

namespace {

char** commandLine = nullptr;  // main's argv, for the print program

#ifdef DORVANEL_TOOL_PRINT
// Replaces this process with the print program; returns only when it cannot.
int RunPrintProgram(ToolArgs&) {
  const std::string program = dorvanel::ExeFolder() + "dorvanel-tool-print";
  ::execv(program.c_str(), commandLine);
  throw ToolError("the print program " + program + " could not be started: " + std::strerror(errno));
}
#endif

constexpr ToolCommand kCommands[] = {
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
    {"print", kPrintUsage, RunPrintProgram},
#endif
    {"import", "import BASE.alz FILE [--header yes|no] [--map PROPERTY=CODE|PROPERTY=skip]...", RunImport},
    {"export", "export BASE.alz --vcard|--csv  (to stdout)", RunExport},
    {"duplicates", "duplicates BASE.alz [--json] [--merge]", RunDuplicates},
    {"sync", kSyncUsage, RunSync},
};

}  // namespace

int main(int argc, char** argv) {
  commandLine = argv;
  return RunTool(kCommands, argc, argv);
}
