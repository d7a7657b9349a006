#include "ExeFolder.h"

#include <unistd.h>

#include <cstdlib>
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

// Whether a file can be made in the folder: tried, since permission bits say
// nothing of read-only mounts or of the superuser.
bool CanMakeFileIn(const std::string& folder) {
  std::string probe = folder + ".dorvanel-probe-XXXXXX";
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

std::string ConfigHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return WithSlash(xdg);
  const char* home = std::getenv("HOME");
  return WithSlash(home ? home : "") + ".config/";
}

}  // namespace

std::string SettingsFolder() {
  if (CanMakeFileIn(ExeFolder())) return ExeFolder();
  return ConfigHome() + "dorvanel/";
}

const std::string& ExeFolder() { return Folder(); }

void SetExeFolder(std::string folder) { Folder() = WithSlash(std::move(folder)); }

}  // namespace dorvanel
