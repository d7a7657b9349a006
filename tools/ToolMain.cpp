// dorvanel-tool: the command-line companion of Dorvanel. Reads and writes
// UTF-8; inside, all text is Windows-1251 as in the program. Its messages
// are Russian, on the standard error; the exit codes are RunTool's.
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
  throw ToolError("не удаётся запустить программу печати " + program + ": " + std::strerror(errno));
}
#endif

// One command a line: its name, its usage, its function, what it does.
constexpr ToolCommand kCommands[] = {
    {"types", "types list | types make TSV LV", RunTypes, "каталог типов полей в виде таблицы и обратно"},
    {"run", "run FILE [--base BASE.alz] [--row N] [--max-seconds N]", RunScript, "выполнить сценарий"},
    {"compile", "compile FILE", CompileScript, "откомпилировать сценарий в поток программы"},
    {"disasm", "disasm FILE", DisasmScript, "листинг откомпилированного сценария"},
    {"load", "load BASE.alz", RunLoad, "заменить строки базы строками со стандартного ввода (формат dump)"},
    {"dump", "dump BASE.alz", RunDump, "строки базы, по одной в строке, поля через TAB"},
    {"params", "params BASE.alz [--set FILE]", RunParams, "параметры базы (ini)"},
    {"entries", "entries BASE.alz", RunEntries, "имена элементов архива"},
    {"config", "config get BASE.alz NAME | config put BASE.alz NAME FILE", RunConfig,
     "конфигурация окна (ini)"},
    {"find", "find BASE.alz [--noc 0|1] [--repeat N] [--line MODE TYPES TEXT]...", RunFind,
     "поиск, как в окне: номера найденных строк и «Найдено N»"},
#ifdef DORVANEL_TOOL_PRINT
    {"print", kPrintUsage, RunPrintProgram, "напечатать найденные строки в файл PDF"},
#endif
    {"import", "import BASE.alz FILE [--header yes|no] [--map PROPERTY=CODE|PROPERTY=skip]...", RunImport,
     "добавить контакты из файла vCard или CSV"},
    {"export", "export BASE.alz --vcard|--csv [--keep-formulas]", RunExport,
     "строки базы в vCard 3.0 или CSV на стандартный вывод"},
    {"duplicates", "duplicates BASE.alz [--json] [--merge]", RunDuplicates, "найти или объединить дубликаты"},
    {"import", "import BASE.alz FILE [--header yes|no] [--map PROPERTY=CODE|PROPERTY=skip]...", RunImport},
    {"export", "export BASE.alz --vcard|--csv  (to stdout)", RunExport},
    {"duplicates", "duplicates BASE.alz [--json] [--merge]", RunDuplicates},
    {"sync", kSyncUsage, RunSync, "синхронизировать строки с адресной книгой сервера CardDAV"},
};

}  // namespace

int main(int argc, char** argv) {
  commandLine = argv;
  return RunTool(kCommands, argc, argv);
}
