#pragma once
// File names given by scripts and handed back to them. Scripts hold Windows-1251
// text and may write "\" or "/" between folders; the file system takes UTF-8
// names with "/". A name from the file system goes back to a script as
// Windows-1251 when it has that form, else byte for byte.
//
// A relative name in a script lies in the program folder (ExeFolder), in the
// window and in the command-line tool alike, whatever folder the program was
// started from: scripts and the database parameters name the program's
// companion files so.

#include <filesystem>
#include <string>
#include <string_view>

namespace dorvanel {

// The name in the file system's spelling, still relative if it was: for the
// window's services (the shell, the file dialog), which are also given
// addresses and resolve relative names themselves.
std::string FsSpelling(std::string_view scriptName);
// The file the name stands for: absolute, a relative name taken in the
// program folder.
std::filesystem::path FsPath(std::string_view scriptName);
std::string ScriptName(const std::string& fsName);
// The whole content of a file named by a script; false when it cannot be read.
bool ReadScriptFile(std::string_view scriptName, std::string& content);

}  // namespace dorvanel
