#pragma once
// The folder of the running executable, with a trailing "/": the program's
// catalogue, settings file and companion programs live there.

#include <string>

namespace dorvanel {

const std::string& ExeFolder();
// Set once at start from the executable's path (and by tests).
void SetExeFolder(std::string folder);

}  // namespace dorvanel
