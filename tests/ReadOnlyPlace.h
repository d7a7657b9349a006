#pragma once
// Files this process cannot write, also when it runs as root, whom file modes
// do not stop: while an OrdinaryUser lives, root acts as the user "nobody"
// (its effective ids only, so it can come back).

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

namespace dorvanel::test {

class OrdinaryUser {
 public:
  OrdinaryUser() {
    if (::geteuid() == 0) changed_ = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
  }
  ~OrdinaryUser() {
    if (changed_) {
      ::seteuid(0);
      ::setegid(0);
    }
  }
  OrdinaryUser(const OrdinaryUser&) = delete;
  OrdinaryUser& operator=(const OrdinaryUser&) = delete;

  // False when root could not become "nobody": modes then do not hold.
  bool Holds() const { return ::geteuid() != 0; }

 private:
  static constexpr uid_t kNobody = 65534;
  bool changed_ = false;
};

// A database folder whose files and itself lose their write permission, for
// an OrdinaryUser; the program folder, where the settings are written
// meanwhile, is opened to everyone when that user is another one. The
// folder's permission is given back at the end.
class ReadOnlyPlace {
 public:
  ReadOnlyPlace(const std::string& folder, const std::string& programFolder) : folder_(folder) {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(folder_)) ::chmod(entry.path().c_str(), 0444);
    ::chmod(folder_.c_str(), 0555);
    if (::geteuid() == 0) {
      ::chmod(programFolder.c_str(), 0777);
      for (const auto& entry : fs::directory_iterator(programFolder))
        if (entry.is_regular_file()) ::chmod(entry.path().c_str(), 0666);
    }
    user_.emplace();
  }
  ~ReadOnlyPlace() {
    user_.reset();
    ::chmod(folder_.c_str(), 0755);
  }
  ReadOnlyPlace(const ReadOnlyPlace&) = delete;
  ReadOnlyPlace& operator=(const ReadOnlyPlace&) = delete;

  bool Holds() const { return user_->Holds(); }

 private:
  std::string folder_;
  std::optional<OrdinaryUser> user_;
};

}  // namespace dorvanel::test
