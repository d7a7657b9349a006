#pragma once
// The program as a user starts it from a shell: the current folder is the
// user's, the program folder (ExeFolder) another one. Paths that quietly
// leaned on the two being the same show here.

#include "ExeFolder.h"
#include "TempFolder.h"

#include <filesystem>
#include <string>

namespace dorvanel::test {

// The current folder changed for a scope, as a shell starts a program in the
// user's folder; the one before comes back at the end.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::filesystem::path& folder) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() { std::filesystem::current_path(saved_); }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  std::filesystem::path saved_;
};

// A program folder and a user's folder of the running test's own: ExeFolder
// is the one, the current folder the other, both as before at the end.
class StartedElsewhere {
 public:
  StartedElsewhere() { SetExeFolder(program.Folder()); }
  ~StartedElsewhere() { SetExeFolder(savedExeFolder_); }
  StartedElsewhere(const StartedElsewhere&) = delete;
  StartedElsewhere& operator=(const StartedElsewhere&) = delete;

  TempFolder program{"dorvanel-program-"}, user{"dorvanel-user-"};

 private:
  const std::string savedExeFolder_ = ExeFolder();
  CurrentFolder startedIn_{user.Folder()};
};

}  // namespace dorvanel::test
