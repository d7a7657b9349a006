// Mortak: the import wizard. Its only argument, if any, is the database the
// rows are proposed to go to (the main window passes its open database).

#include "ExeFolder.h"
#include "MortakWizard.h"
#include "ProgramInfo.h"
#include "Startup.h"
#include "RussianQt.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>
#include <filesystem>

namespace {

constexpr char kUsage[] =
    "Использование: Mortak [БАЗА.alz]\n"
    "Мастер импорта контактов из файлов vCard и CSV в базу данных Dorvanel;\n"
    "база данных из командной строки предлагается как та, куда добавить строки.\n"
    "\n"
    "  --help     эта справка\n"
    "  --version  версия программы\n"
    "\n"
    "Из командной строки без окна: dorvanel-tool import (man dorvanel-tool)\n";

}  // namespace

int main(int argc, char** argv) {
  // Answered before QApplication, which needs a display.
  if (const auto answered = dorvanel::AnswerInfoOption(argc, argv, "Mortak", kUsage)) return *answered;
  QApplication app(argc, argv);
  dorvanel::InstallRussianQtTexts(app);
  std::string base;
  if (argc > 1) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(argv[1], error);
    base = error ? argv[1] : path.string();
  }
  try {
    // The catalogue and the archive password are the program's own.
    dorvanel::TSettingsFile settings;
    dorvanel::OpenProgramSettings(settings, /*readOnly=*/true);
    dorvanel::mortak::TMortakWizard wizard(settings, base);
    wizard.show();
    return app.exec();
  } catch (const std::exception& error) {
    QMessageBox::critical(nullptr, "Mortak", QString::fromUtf8("Импорт невозможен:\n") + QString::fromLocal8Bit(error.what()));
    return 1;
  }
}
