#pragma once
// File names given by scripts and handed back to them. Scripts hold Windows-1251
// text and may write "\" or "/" between folders; the file system takes UTF-8
// names with "/". A name from the file system goes back to a script as
// Windows-1251 when it has that form, else byte for byte.

#include <filesystem>
#include <string>
#include <string_view>

namespace dorvanel {

std::filesystem::path FsPath(std::string_view scriptName);
std::string ScriptName(const std::string& fsName);
// The whole content of a file named by a script; false when it cannot be read.
bool ReadScriptFile(std::string_view scriptName, std::string& content);

}  // namespace dorvanel
