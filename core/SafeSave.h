#pragma once
// Writing a file so that nothing is lost: the new content goes to a temporary
// file beside the real one, named "<name>.dorvanel-save-XXXXXX" so that a
// leftover is recognised, and replaces the real file only once it is complete
// and on the disk.
//
// The real file is the target of a symbolic link, never the link. It keeps
// its owner, group and mode. A file with several hard links, or one whose
// owner this process cannot give back (another user's file written by a user
// who is not root), is rewritten in place instead of renamed over, so every
// link and the owner stay; that rewrite is the one step that is not atomic.
//
// While a temporary exists it is registered, so SIGTERM, SIGINT and SIGHUP
// remove it before the program ends (InstallSaveSignals). Temporaries of a
// process that was killed outright are removed by ClearStaleTemporaries.

#include <string>
#include <string_view>

namespace dorvanel {

// The path a write of `path` changes: symbolic links followed to the file they
// name (also when that file does not exist yet).
std::string RealFilePath(const std::string& path);

// Whether this process may save `path` (a real, existing file): the file
// and its folder, where the temporary goes, are writable.
bool CanSave(const std::string& path);

// The recognisable prefix of the temporaries of `path` (a real path).
std::string TemporaryPrefix(const std::string& path);

// Removes every temporary of `path` left by an earlier save. Only safe while
// no other process can be writing the file, that is while holding its lock.
void ClearStaleTemporaries(const std::string& path);

// One pending replacement of the real file `path`. The destructor removes the
// temporary unless Commit has put it in place.
class TSaveTemp {
 public:
  // Creates the temporary with the real file's mode. Throws EInOutError.
  explicit TSaveTemp(const std::string& path);
  ~TSaveTemp();
  TSaveTemp(const TSaveTemp&) = delete;
  TSaveTemp& operator=(const TSaveTemp&) = delete;

  const std::string& Path() const { return temp_; }
  // Replaces the temporary's content. Throws EInOutError.
  void Write(std::string_view content);
  // Replaces the temporary's content by a copy of the file `from`.
  void CopyFrom(const std::string& from);
  // Makes the temporary the real file, as described above. Throws
  // EInOutError; the real file is then as it was.
  void Commit();

 private:
  std::string path_;
  std::string temp_;
  int slot_ = -1;
};

// Ignores SIGXFSZ, so a write past the file-size limit fails with an error
// instead of killing the program, and removes registered temporaries on
// SIGTERM, SIGINT and SIGHUP before the signal ends the program as usual.
void InstallSaveSignals();

}  // namespace dorvanel
