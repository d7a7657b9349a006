#include "Program.h"

#include "OpenDatabase.h"
#include "Dialogs.h"
#include "HostFunctions.h"
#include "KepComp.h"
#include "MainForm.h"
#include "ScriptEngine.h"
#include "ScriptHost.h"
#include "Startup.h"
#include "UserMessages.h"
#include "Variant.h"

#include <QApplication>

namespace dorvanel {
namespace {

// The window's hooks stay installed exactly as long as the window exists.
class WindowHooks {
 public:
  explicit WindowHooks(TMainForm& form) {
    SetUserMessages(&form);
    SetScriptHost(&form);
  }
  ~WindowHooks() {
    SetScriptHost(nullptr);
    SetUserMessages(nullptr);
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

int RunProgram(TDialogs& dialogs, const std::vector<std::string>& arguments) {
  // The current folder stays the user's (ProgramFolder.h), so the arguments
  // are read against it.
  TSettingsFile settings;
  OpenProgramSettings(settings);
  TOpenDatabase db(settings);
  ScriptEngineRun engine;
  SetTextMemoryLimit(ScriptMemoryLimit(settings));
  // Also what the desktop shows for the window while its caption is empty.
  QApplication::setApplicationName("Dorvanel");
  SetApplicationTitle("Dorvanel");
  TMainForm form(dialogs, db);
  WindowHooks hooks(form);
  form.ApplyIcon();
  form.show();
  form.Startup(arguments);
  return QApplication::exec();
}

}  // namespace dorvanel
