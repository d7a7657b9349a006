#include "ExeFolder.h"

#include <filesystem>
#include <system_error>

namespace dorvanel {
namespace {

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// The folder of /proc/self/exe; the current folder if the link cannot be read.
std::string FolderOfRunningExecutable() {
  std::error_code error;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return WithSlash(std::filesystem::current_path(error).string());
  return WithSlash(exe.parent_path().string());
}

std::string& Folder() {
  static std::string folder = FolderOfRunningExecutable();
  return folder;
}

}  // namespace

const std::string& ExeFolder() { return Folder(); }

void SetExeFolder(std::string folder) { Folder() = WithSlash(std::move(folder)); }

}  // namespace dorvanel
