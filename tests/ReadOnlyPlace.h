#pragma once
// A database folder this process cannot write. The folder and its files lose
// their write permission; file modes do not stop root, so while it is alive a
// test running as root acts as the user "nobody" (its effective ids), and the
// program folder, where the settings are written meanwhile, is opened to
// everyone. Everything is given back at the end.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace dorvanel::test {

class ReadOnlyPlace {
 public:
  ReadOnlyPlace(const std::string& folder, const std::string& programFolder)
      : folder_(folder), program_(programFolder) {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(folder_)) ::chmod(entry.path().c_str(), 0444);
    ::chmod(folder_.c_str(), 0555);
    if (::geteuid() != 0) return;
    ::chmod(program_.c_str(), 0777);
    for (const auto& entry : fs::directory_iterator(program_))
      if (entry.is_regular_file()) ::chmod(entry.path().c_str(), 0666);
    asNobody_ = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
  }
  ~ReadOnlyPlace() {
    if (asNobody_) {
      ::seteuid(0);
      ::setegid(0);
    }
    ::chmod(folder_.c_str(), 0755);
  }
  ReadOnlyPlace(const ReadOnlyPlace&) = delete;
  ReadOnlyPlace& operator=(const ReadOnlyPlace&) = delete;

  // False when root could not become "nobody": the file is then writable.
  bool Holds() const { return ::geteuid() != 0; }

 private:
  static constexpr uid_t kNobody = 65534;
  std::string folder_, program_;
  bool asNobody_ = false;
};

}  // namespace dorvanel::test
