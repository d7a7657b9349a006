#include "Program.h"

#include "BaseHooks.h"
#include "Errors.h"
#include "ExeFolder.h"
#include "HostFunctions.h"
#include "KepComp.h"
#include "MainForm.h"
#include "ScriptEngine.h"
#include "ScriptHost.h"
#include "Startup.h"
#include "UserMessages.h"

#include <QApplication>
#include <QDir>

namespace dorvanel {
namespace {

// The window's hooks stay installed exactly as long as the window exists.
class WindowHooks {
 public:
  explicit WindowHooks(TMainForm& form) {
    SetBaseHooks(&form);
    SetUserMessages(&form);
    SetScriptHost(&form);
  }
  ~WindowHooks() {
    SetScriptHost(nullptr);
    SetUserMessages(nullptr);
    SetBaseHooks(nullptr);
  }
};

class ScriptEngineRun {
 public:
  ScriptEngineRun() { StartScripts(); }
  ~ScriptEngineRun() { StopScripts(); }
};

}  // namespace

void StartScripts() {
  StartScriptEngine();
  StartHostFunctions();
  // The lexer lets the window breathe while a long script compiles.
  GlobalKepComp()->OnProcessMessages = [] { QCoreApplication::processEvents(); };
}

void StopScripts() {
  StopHostFunctions();
  StopScriptEngine();
}

void SetUpProgramState() {
  if (!QDir::setCurrent(QString::fromLocal8Bit(ExeFolder())))
    throw EInOutError("cannot enter the program folder " + ExeFolder());
  OpenProgramSettings();
}

int RunProgram(TDialogs& dialogs, const std::vector<std::string>& arguments) {
  SetUpProgramState();
  ScriptEngineRun engine;
  QApplication::setApplicationDisplayName("Dorvanel");
  TMainForm form(dialogs);
  WindowHooks hooks(form);
  form.ApplyIcon();
  form.show();
  form.Startup(arguments);
  return QApplication::exec();
}

}  // namespace dorvanel
