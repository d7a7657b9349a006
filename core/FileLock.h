#pragma once
// An advisory lock (flock) on a database file for the whole of one writing
// operation, so two processes never both open, change and close the same
// file: the later close would drop the earlier one's change. Every writer of
// this program takes it; readers need none, since a save replaces the file in
// one rename.

#include <chrono>
#include <string>

namespace dorvanel {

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
  // have renamed a new file there). Throws EInOutError when the file stays
  // locked or cannot be opened.
  void Lock(const std::string& path, std::chrono::milliseconds wait = kLockWait);
  void Unlock();
  bool Locked() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace dorvanel
