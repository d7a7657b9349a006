// Mortak: the import wizard. Its only argument, if any, is the database the
// rows are proposed to go to (the main window passes its open database).

#include "ExeFolder.h"
#include "MortakWizard.h"
#include "Startup.h"
#include "RussianQt.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>
#include <filesystem>

int main(int argc, char** argv) {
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
