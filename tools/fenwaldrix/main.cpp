// Fenwaldrix: the field-type editor. Edits the catalogue LV next to the
// executables, or the file given as the only argument.

#include "ExeFolder.h"
#include "FenwaldrixForm.h"
#include "ProgramInfo.h"
#include "RussianQt.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

namespace {

constexpr char kUsage[] =
    "Использование: Fenwaldrix [LV]\n"
    "Редактор каталога типов полей Dorvanel: каталог LV рядом с программой\n"
    "или указанный файл.\n"
    "\n"
    "  --help     эта справка\n"
    "  --version  версия программы\n"
    "\n"
    "Каталог в виде таблицы: dorvanel-tool types list | types make (man dorvanel-tool)\n";

}  // namespace

int main(int argc, char** argv) {
  // Answered before QApplication, which needs a display.
  if (const auto answered = dorvanel::AnswerInfoOption(argc, argv, "Fenwaldrix", kUsage)) return *answered;
  QApplication app(argc, argv);
  dorvanel::InstallRussianQtTexts(app);
  const std::string path = argc > 1 ? argv[1] : dorvanel::ExeFolder() + "LV";
  try {
    dorvanel::fenwaldrix::TFenwaldrixForm form(path);
    form.show();
    return app.exec();
  } catch (const std::exception& error) {
    QMessageBox::critical(nullptr, "Fenwaldrix", QString::fromUtf8("Не удалось открыть каталог:\n") +
                                                     QString::fromLocal8Bit(error.what()));
    return 1;
  }
}
