// Fenwaldrix: the field-type editor. Edits the catalogue LV next to the
// executables, or the file given as the only argument.

#include "ExeFolder.h"
#include "FenwaldrixForm.h"
#include "RussianQt.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

int main(int argc, char** argv) {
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
