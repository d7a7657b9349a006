#pragma once
// The program from start to end: program-wide state, the script engine with
// the host functions, the application's hints and title, the main window and
// its start-up sequence, the message loop.

#include <string>
#include <vector>

namespace dorvanel {

class TDialogs;

// Runs the program inside an existing QApplication; `arguments` are the
// command-line arguments after the program's name. Returns the exit code.
int RunProgram(TDialogs& dialogs, const std::vector<std::string>& arguments);

// The script engine, the global component with the host functions, and the
// lexer's pause for pending window messages; StopScripts ends them.
void StartScripts();
void StopScripts();

}  // namespace dorvanel
