/*
 * Takes an exclusive flock on the file by polling, then confirms that the path still names the
 * locked file, starting over with the new one if it was replaced.
 */
#include "FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace dorvanel {

namespace {

bool SameFile(int fd, const std::string& path) {
  struct stat held, now;
  return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
         held.st_ino == now.st_ino;
}

}  // namespace

void TFileLock::Lock(const std::string& path, std::chrono::milliseconds wait) {
  // A lock already held is given up first, even if the new one then fails.
  Unlock();
  // One deadline covers every reopening; a zero wait still makes one attempt.
  const auto until = std::chrono::steady_clock::now() + wait;
  while (true) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
      throw EInOutError(path + ": cannot open the database file: " + std::strerror(errno));
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= until) {
        ::close(fd);
        throw EFileLocked(path);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Checked only once the lock is held, because the previous holder may rename until then.
    if (SameFile(fd, path)) {
      fd_ = fd;
      return;
    }
    ::close(fd);  // replaced while we waited: lock the file that is there now
  }
}

void TFileLock::Unlock() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the last descriptor releases the flock
  fd_ = -1;
}

}  // namespace dorvanel
