#include "Program.h"

#include "OpenDatabase.h"
#include "Dialogs.h"
#include "ExeFolder.h"
#include "HostFunctions.h"
#include "KepComp.h"
#include "MainForm.h"
#include "ScriptEngine.h"
#include "ScriptHost.h"
#include "Startup.h"
#include "UserMessages.h"

#include <QApplication>

#include <filesystem>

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

// Arguments name files relative to the folder the program was started in;
// they must still name them after the program has entered its own folder.
std::vector<std::string> AbsolutePaths(const std::vector<std::string>& arguments) {
  std::vector<std::string> paths;
  for (const std::string& argument : arguments) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(argument, error);
    paths.push_back(error ? argument : path.string());
  }
  return paths;
}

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
  std::vector<std::string> paths = AbsolutePaths(arguments);
  TSettingsFile settings;
  SetUpProgram(settings);
  TOpenDatabase db(settings);
  ScriptEngineRun engine;
  // Also what the desktop shows for the window while its caption is empty.
  QApplication::setApplicationName("Dorvanel");
  SetApplicationTitle("Dorvanel");
  TMainForm form(dialogs, db);
  WindowHooks hooks(form);
  form.ApplyIcon();
  form.show();
  form.Startup(paths);
  return QApplication::exec();
}

}  // namespace dorvanel
