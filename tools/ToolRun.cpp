#include "ToolRun.h"

#include "Archive.h"
#include "Cp1251.h"
#include "FileLock.h"
#include "ListVar.h"
#include "OpenDatabase.h"
#include "ProgramInfo.h"
#include "SafeSave.h"

#include <cstdio>
#include <exception>
#include <new>

namespace dorvanel::tool {
namespace {

constexpr std::string_view kProgram = "dorvanel-tool";

std::string CommandUsage(const ToolCommand& c) {
  std::string text = "  " + std::string(c.usage) + "\n";
  if (!c.summary.empty()) text += "      " + std::string(c.summary) + "\n";
  return text;
}

std::string Usage(std::span<const ToolCommand> commands) {
  std::string text =
      "Использование: dorvanel-tool [--lv ПУТЬ] КОМАНДА ...\n"
      "Базы данных Dorvanel (*.alz) из командной строки; текст на входе и выходе в UTF-8.\n"
      "\n"
      "Команды:\n";
  for (const ToolCommand& c : commands) text += CommandUsage(c);
  return text +
         "\n"
         "Общие параметры:\n"
         "  --lv ПУТЬ    каталог типов полей вместо LV рядом с программой\n"
         "  --help       эта справка; после команды — справка по ней\n"
         "  --version    версия программы\n"
         "\n"
         "Коды завершения: 0 — успех, 1 — ошибка (сообщение в стандартном потоке ошибок),\n"
         "2 — неверная командная строка или ошибка в маске.\n"
         "Подробнее: man dorvanel-tool\n";
}

std::string UsageOf(const ToolCommand& c) { return "Использование: dorvanel-tool\n" + CommandUsage(c); }

const ToolCommand* Find(std::span<const ToolCommand> commands, std::string_view name) {
  for (const ToolCommand& c : commands)
    if (c.name == name) return &c;
  return nullptr;
}

// A library's message is Windows-1251 text, but the paths in it are the file
// system's bytes, UTF-8 as the user typed them: a message that reads as UTF-8
// of Windows-1251 characters is kept (Windows-1251 Russian text practically
// never does), any other converted.
std::string LibraryText(const std::string& text) {
  return Utf8ToCp1251(text) ? text : Cp1251ToUtf8(text);
}

// The text of the error being handled, in Russian as the window tells it;
// the libraries' own details follow in UTF-8.
std::string CurrentErrorText() {
  try {
    throw;
  } catch (const ToolError& e) {
    return e.what();
  } catch (const EFileLocked& e) {
    return "файл базы данных занят другой программой: " + e.File + "; повторите, когда она закончит работу";
  } catch (const EReadOnlyBase&) {
    return Cp1251ToUtf8(EReadOnlyBase::UserText());
  } catch (const EDamagedFile& e) {
    return "файл базы данных повреждён: " + e.File + " (" + LibraryText(e.Detail) + ")";
  } catch (const EWrongPassword& e) {
    return "пароль архива (ArchivePassword в KVELT.ini) не подходит: " + LibraryText(e.what());
  } catch (const EInOutError& e) {
    return "ошибка ввода-вывода: " + LibraryText(e.what());
  } catch (const std::bad_alloc&) {
    return "не хватает памяти";
  } catch (const std::exception& e) {
    return LibraryText(e.what());
  } catch (...) {
    return "неизвестная ошибка";
  }
}

// "dorvanel-tool COMMAND: TEXT" on the standard error, then with `usage` the
// command's usage, or the whole when no command was recognised.
int Report(std::span<const ToolCommand> commands, const ToolCommand* command, int exit, bool usage) {
  std::string text = std::string(kProgram) + (command ? " " + std::string(command->name) : "") + ": " +
                     CurrentErrorText() + "\n";
  if (usage) text += command ? UsageOf(*command) : Usage(commands);
  std::fputs(text.c_str(), stderr);
  return exit;
}

}  // namespace

int RunTool(std::span<const ToolCommand> commands, int argc, char** argv) {
  InstallSaveSignals();  // a write past the file-size limit fails with a message
  ToolArgs args(std::vector<std::string>(argv + 1, argv + argc));
  const ToolCommand* command = nullptr;
  try {
    // Common to every command, wherever they stand on the line.
    if (auto lv = args.TakeOption("--lv")) SetCatalogPath(*lv);
    const bool help = args.TakeFlag("--help");
    if (args.TakeFlag("--version")) {
      WriteOut(VersionLine(kProgram));
      return 0;
    }
    if (help && args.Empty()) {
      WriteOut(Usage(commands));
      return 0;
    }
    const std::string name = args.TakePositional("команда");
    command = Find(commands, name);
    if (!command) throw ToolUsageError("неизвестная команда: " + name);
    if (help) {
      WriteOut(UsageOf(*command));
      return 0;
    }
    return command->run(args);
  } catch (const ToolUsageError& e) {
    return Report(commands, command, e.Exit, true);
  } catch (const ToolError& e) {
    return Report(commands, command, e.Exit, false);
  } catch (...) {
    return Report(commands, command, kExitError, false);
  }
}

}  // namespace dorvanel::tool
