// dorvanel: the window program. Everything lives in dorvanel_app; this is
// only the entry point.

#include "Dialogs.h"
#include "Program.h"
#include "ProgramInfo.h"
#include "RussianQt.h"
#include "SafeSave.h"

#include <QApplication>

#include <cstdio>
#include <exception>

namespace {

constexpr char kUsage[] =
    "Использование: dorvanel [БАЗА.alz]\n"
    "Окно Dorvanel: поиск по базе данных контактов, печать, звонок, письмо, сценарии.\n"
    "Открывает базу данных, указанную в командной строке, а без неё — последнюю открытую.\n"
    "\n"
    "  --help     эта справка\n"
    "  --version  версия программы\n"
    "\n"
    "Подробнее: man dorvanel\n";

}  // namespace

int main(int argc, char** argv) {
  // Answered before QApplication, which needs a display.
  if (const auto answered = dorvanel::AnswerInfoOption(argc, argv, "dorvanel", kUsage)) return *answered;
  dorvanel::InstallSaveSignals();  // a full disk or a kill during a save leaves the file whole
  QApplication app(argc, argv);  // takes Qt's own options out of argv
  dorvanel::InstallRussianQtTexts(app);
  std::vector<std::string> arguments(argv + 1, argv + argc);
  try {
    dorvanel::TStandardDialogs dialogs;
    return dorvanel::RunProgram(dialogs, arguments);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "dorvanel: %s\n", error.what());
    return 1;
  }
}
