#pragma once
// The program from start to end: program-wide state, the script engine with
// the host functions, the application's hints and title, the main window and
// its start-up sequence, the message loop.

#include <memory>
#include <string>
#include <vector>

class QTranslator;

namespace dorvanel {

class TDialogs;

// Runs the program inside an existing QApplication; `arguments` are the
// command-line arguments after the program's name. Returns the exit code.
int RunProgram(TDialogs& dialogs, const std::vector<std::string>& arguments);

// The desktop's own dialogs (colour, font, text input, standard buttons,
// the edit boxes' menus) in Russian like the rest of the program: Qt's own
// Russian texts, installed while the returned translator lives; none when
// they are not installed on this computer.
std::unique_ptr<QTranslator> InstallQtTranslations();

// The script engine, the global component with the host functions, and the
// lexer's pause for pending window messages; StopScripts ends them.
void StartScripts();
void StopScripts();

}  // namespace dorvanel
