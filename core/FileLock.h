#pragma once
// An advisory lock (flock) on a database file for the whole of one writing
// operation, so two processes never both open, change and close the same
// file: the later close would drop the earlier one's change. Every writer of
// this program takes it; readers need none, since a save replaces the file in
// one rename.

#include "Errors.h"

#include <chrono>
#include <string>

namespace dorvanel {

// The file stayed locked by another program for the whole wait; `File`
// names it.
struct EFileLocked : EInOutError {
  explicit EFileLocked(const std::string& file)
      : EInOutError(file + ": the database file is in use by another program (a save or a change of its "
                           "configurations); try again when it has finished"),
        File(file) {}
  std::string File;
};

// How long a writer waits for another program's operation on the file.
inline constexpr std::chrono::milliseconds kLockWait{5000};

class TFileLock {
 public:
  TFileLock() = default;
  ~TFileLock() { Unlock(); }
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

  // Locks the existing file `path`, waiting up to `wait`. The lock is on the
  // file that is at `path` once it is held (a save by the previous holder may
  // have renamed a new file there). Throws EFileLocked when the file stays
  // locked, EInOutError when it cannot be opened.
  void Lock(const std::string& path, std::chrono::milliseconds wait = kLockWait);
  void Unlock();
  bool Locked() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace dorvanel
