#pragma once
// The folder of the running executable, with a trailing "/": the program's
// catalogue, settings file and companion programs live there.

#include <string>

namespace dorvanel {

const std::string& ExeFolder();
// Set once at start from the executable's path (and by tests).
void SetExeFolder(std::string folder);

// The folder of the settings file KVELT.ini, with a
// trailing "/": ExeFolder while a file can be made there (the program runs
// from its build or from a folder of the user's), else the program's folder
// of the desktop's per-user configuration, $XDG_CONFIG_HOME/dorvanel/
// (~/.config/dorvanel/ when the variable is unset or not absolute), as for an
// installation under /usr.
std::string SettingsFolder();

}  // namespace dorvanel
