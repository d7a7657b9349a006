/*
 * Saves a file by filling a temporary in the same folder and then putting it in the real file's
 * place. One TSaveTemp carries one save: its constructor makes and registers the temporary, Write
 * or CopyFrom fills it, Commit swaps it in, and the destructor removes what is left. Symbolic
 * links must be resolved with RealFilePath beforehand, as a rename would replace the link itself.
 * The table gTempSlots is shared with the signal handler, which finds there what to remove.
 */
#include "SafeSave.h"

#include "Errors.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace dorvanel {

namespace {

constexpr const char* kTempMark = ".dorvanel-save-";

[[noreturn]] void Fail(const std::string& path, const char* what, int error) {
  throw EInOutError(path + ": " + what + ": " + std::strerror(error));
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteAll(int fd, std::string_view content) {
  // write may take only part of the content, so the rest is offered again; a call interrupted by a
  // signal is repeated.
  while (!content.empty()) {
    const ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The rename is on the disk only once the folder is.
void SyncFolder(const std::string& path) {
  const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
  // A failure here is not reported, as the new file is already in place.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

mode_t NewFileMode(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
  // umask tells the old mask only while setting a new one, so it is put back at once. With a mask
  // of 022 a new file gets 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// --- Temporaries removed on signals ------------------------------------------------
// The handler may only use async-signal-safe calls, so each registered
// temporary is kept as fixed bytes: its folder and its name. libzip writes its
// own temporary beside ours, named ours + ".XXXXXX"; the handler removes those
// too, reading the folder with the raw getdents64 call.

struct TTempSlot {
  std::atomic<bool> used{false};
  char folder[PATH_MAX];
  char name[NAME_MAX + 1];
};

constexpr int kTempSlots = 16;
TTempSlot gTempSlots[kTempSlots];

int RegisterTemp(const std::string& temp) {
  const std::string folder = FolderOf(temp), name = NameOf(temp);
  if (folder.size() >= PATH_MAX || name.size() > NAME_MAX) return -1;
  for (int i = 0; i < kTempSlots; ++i) {
    TTempSlot& slot = gTempSlots[i];
    if (slot.used.load()) continue;
    std::memcpy(slot.folder, folder.c_str(), folder.size() + 1);
    std::memcpy(slot.name, name.c_str(), name.size() + 1);
    // Set last, so the handler does not take up a slot whose names are half copied.
    slot.used.store(true);
    return i;
  }
  return -1;  // more saves at once than slots: only the stale clearing helps then
}

void UnregisterTemp(int slot) {
  if (slot >= 0) gTempSlots[slot].used.store(false);
}

bool StartsWith(const char* text, const char* prefix, std::size_t length) {
  return std::strncmp(text, prefix, length) == 0;
}

void RemoveSlotFiles(const TTempSlot& slot) {
  const int dir = ::open(slot.folder, O_RDONLY | O_DIRECTORY);
  if (dir < 0) return;
  ::unlinkat(dir, slot.name, 0);
  const std::size_t length = std::strlen(slot.name);
  alignas(8) char buffer[4096];
  long n;
  while ((n = ::syscall(SYS_getdents64, dir, buffer, sizeof buffer)) > 0) {
    for (long at = 0; at < n;) {
      // The layout of the kernel's directory record: the name starts at byte 19, and reclen leads
      // to the next record.
      struct Entry {
        ino64_t ino;
        off64_t off;
        unsigned short reclen;
        unsigned char type;
        char name[1];
      };
      const auto* entry = reinterpret_cast<const Entry*>(buffer + at);
      // Only a name that continues ours with a dot matches, so the temporary of another save
      // stays. The byte at length is read only once the prefix has matched.
      if (StartsWith(entry->name, slot.name, length) && entry->name[length] == '.')
        ::unlinkat(dir, entry->name, 0);
      at += entry->reclen;
    }
  }
  ::close(dir);
}

extern "C" void RemoveTempsAndEnd(int signal) {
  for (const TTempSlot& slot : gTempSlots)
    if (slot.used.load()) RemoveSlotFiles(slot);
  // The signal is blocked while its handler runs, so the raised one waits for the return and then
  // ends the program by the default action; the parent process sees that signal as the cause.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Copies the whole of `from` into the open file `to` from its start and cuts
// it there.
bool CopyInto(const std::string& from, int to) {
  const int in = ::open(from.c_str(), O_RDONLY);
  if (in < 0) return false;
  char buffer[1 << 16];
  ssize_t n;
  off_t size = 0;
  bool ok = ::lseek(to, 0, SEEK_SET) == 0;
  while (ok && (n = ::read(in, buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0 && WriteAll(to, {buffer, static_cast<std::size_t>(n)});
    size += n;
  }
  // close may change errno, which the callers report.
  const int error = errno;
  ::close(in);
  errno = error;
  // The old content is overwritten first and cut last: 60 bytes written over a file of 100 leave
  // 40 old ones for ftruncate to drop.
  return ok && ::ftruncate(to, size) == 0 && ::fsync(to) == 0;
}

}  // namespace

std::string RealFilePath(const std::string& path) {
  std::string real = path;
  // The limit ends a ring of links. A relative target counts from the link's folder: "/a/b"
  // pointing to "c" gives "/a/c".
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(real.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return real;
    char target[PATH_MAX];
    const ssize_t n = ::readlink(real.c_str(), target, sizeof target - 1);
    if (n <= 0) return real;
    std::string next(target, static_cast<std::size_t>(n));
    real = next.front() == '/' ? next : FolderOf(real) + "/" + next;
  }
  return real;
}

bool CanSave(const std::string& path) {
  return ::access(path.c_str(), W_OK) == 0 && ::access(FolderOf(path).c_str(), W_OK | X_OK) == 0;
}

std::string TemporaryPrefix(const std::string& path) { return NameOf(path) + kTempMark; }

void ClearStaleTemporaries(const std::string& path) {
  // This prefix also covers libzip's own temporaries, whose names begin with ours.
  const std::string prefix = TemporaryPrefix(path);
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(FolderOf(path), error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix) && entry.is_regular_file(error))
      std::filesystem::remove(entry.path(), error);
  }
}

TSaveTemp::TSaveTemp(const std::string& path) : path_(path), temp_(path + kTempMark + "XXXXXX") {
  // No signal may come between making the file and registering it.
  sigset_t all, before;
  sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &before);
  // mkstemp writes the letters it chose into temp_ itself, so the name is final from here on.
  const int fd = ::mkstemp(temp_.data());
  const int made = errno;
  if (fd >= 0) slot_ = RegisterTemp(temp_);
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  if (fd < 0) {
    temp_.clear();
    Fail(path_, "cannot write the file", made);
  }
  // mkstemp gives access to the owner alone, so the mode is set explicitly.
  const bool ok = ::fchmod(fd, NewFileMode(path_)) == 0;
  const int error = errno;
  ::close(fd);
  // No destructor runs when a constructor throws, so the file and its slot are given up here.
  if (!ok) {
    ::unlink(temp_.c_str());
    UnregisterTemp(slot_);
    Fail(path_, "cannot write the file", error);
  }
}

TSaveTemp::~TSaveTemp() {
  // The file goes before its slot, so a signal in between still finds it registered.
  if (!temp_.empty()) ::unlink(temp_.c_str());
  UnregisterTemp(slot_);
}

void TSaveTemp::Write(std::string_view content) {
  const int fd = ::open(temp_.c_str(), O_WRONLY | O_TRUNC);
  bool ok = fd >= 0 && WriteAll(fd, content);
  const int error = errno;
  if (fd >= 0) ok = ::close(fd) == 0 && ok;
  if (!ok) Fail(path_, "cannot write the file", error);
}

void TSaveTemp::CopyFrom(const std::string& from) {
  const int fd = ::open(temp_.c_str(), O_WRONLY);
  bool ok = fd >= 0 && CopyInto(from, fd);
  const int error = errno;
  if (fd >= 0) ok = ::close(fd) == 0 && ok;
  if (!ok) Fail(path_, "cannot write the file", error);
}

void TSaveTemp::Commit() {
  // The temporary is opened by name: libzip may have renamed its own file over it.
  const int fd = ::open(temp_.c_str(), O_RDWR);
  if (fd < 0) Fail(path_, "cannot write the file", errno);
  struct stat real, temp;
  const bool exists = ::stat(path_.c_str(), &real) == 0;
  // The content must reach the disk before the rename, or a crash could leave the real name on an
  // incomplete file.
  bool ok = ::fstat(fd, &temp) == 0 && ::fsync(fd) == 0;
  bool inPlace = false;
  if (ok && exists) {
    // A rename would give the new content to this name only and leave the other links on the old
    // file.
    inPlace = real.st_nlink > 1;
    if ((real.st_uid != temp.st_uid || real.st_gid != temp.st_gid) &&
        ::fchown(fd, real.st_uid, real.st_gid) != 0)
      inPlace = true;  // the owner could not be given back: keep the file itself
    ok = ::fchmod(fd, real.st_mode & 07777) == 0;  // after fchown, which may clear bits
  }
  int error = errno;
  if (ok && inPlace) {
    // temp_ stays set on this path, so the destructor removes the temporary after the copy.
    const int out = ::open(path_.c_str(), O_WRONLY);
    ok = out >= 0 && CopyInto(temp_, out);
    error = errno;
    if (out >= 0) ::close(out);
  } else if (ok) {
    ok = ::rename(temp_.c_str(), path_.c_str()) == 0;
    error = errno;
    if (ok) {
      // The temporary's name is gone after the rename; clearing it leaves the destructor nothing
      // to unlink.
      temp_.clear();
      SyncFolder(path_);
    }
  }
  ::close(fd);
  if (!ok) Fail(path_, "cannot write the file", error);
}

void InstallSaveSignals() {
  // With the signal ignored, write returns an error, WriteAll gives false and the save ends in
  // EInOutError.
  std::signal(SIGXFSZ, SIG_IGN);
  struct sigaction action {};
  action.sa_handler = RemoveTempsAndEnd;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

}  // namespace dorvanel
