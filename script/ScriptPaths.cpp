/*
 * Converts file names between a script's Windows-1251 spelling and the file system's UTF-8, and
 * reads whole files through the same conversion.
 */
#include "ScriptPaths.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "Cp1251.h"
#include "ExeFolder.h"

namespace dorvanel {

std::string FsSpelling(std::string_view scriptName) {
  std::string name(scriptName);
  std::replace(name.begin(), name.end(), '\\', '/');
  return Cp1251ToUtf8(name);
}

// "/" keeps an absolute right side as it is.
std::filesystem::path FsPath(std::string_view scriptName) {
  return std::filesystem::path(ExeFolder()) / FsSpelling(scriptName);
}

std::string ScriptName(const std::string& fsName) {
  return Utf8ToCp1251(fsName).value_or(fsName);
}

bool ReadScriptFile(std::string_view scriptName, std::string& content) {
  // Binary mode keeps the file's bytes as they are. When opening fails, content is left untouched.
  std::ifstream in(FsPath(scriptName), std::ios::binary);
  if (!in) return false;
  content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace dorvanel
