// dorvanel: the window program. Everything lives in dorvanel_app; this is
// only the entry point.

#include "Dialogs.h"
#include "Program.h"
#include "RussianQt.h"
#include "SafeSave.h"

#include <QApplication>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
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
