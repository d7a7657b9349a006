#pragma once
// The database file's ZIP archive. The archive is opened just before each
// read or write of entries and closed right after; changes made while it is
// open reach the file only at Close, which writes a temporary file and puts it
// in place of the old one (SafeSave.h), so a failed or cancelled write leaves
// the former file whole. Opened for writing, the archive holds the file's lock
// (FileLock.h) until Close, so no other writer's change can be lost.
//
// Several entries whose names differ only in letter case: a write replaces
// every one of them, and a read takes the last one in archive order, the
// one a write of this program would have added last.
//
// Reading is bounded: an entry that states a size beyond MaxEntrySize is
// refused before anything is inflated, and one whose content does not match
// its stated size and checksum is damaged, never a shorter or empty result.
//
// Entry names are Windows-1251 bytes, stored as they are (no UTF-8 flag); a
// backslash in a name is stored as "/" (the ZIP convention), so "SCIN\x" is
// the entry "SCIN/x". Lookups by name or mask ignore letter case under the
// system upper-casing. Entries are deflated at level 9; an entry added while
// a password is set is encrypted with AES-256, every other one is not.
//
// The file name is a file-system path (native bytes), not Windows-1251 text.

#include "Errors.h"
#include "FileLock.h"

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct zip;
struct zip_file;

namespace dorvanel {

// An encrypted entry that the current password does not open.
struct EWrongPassword : EInOutError {
  using EInOutError::EInOutError;
};

// A file that is no database or whose entries are damaged; `File` names it,
// `Detail` says what was found.
struct EDamagedFile : EInOutError {
  EDamagedFile(const std::string& file, const std::string& detail)
      : EInOutError(file + ": the database file is damaged: " + detail), File(file), Detail(detail) {}
  std::string File, Detail;
};

// The largest content an entry may state: Base (the stored rows) 2 GiB - 1,
// so every offset and row count fits in an int; every other entry 64 MiB.
std::uint64_t MaxEntrySize(std::string_view name);

// Which version of a file was seen: a save by anyone changes it.
struct TFileStamp {
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = -1;
  long long ModifiedNs = 0;
  bool operator==(const TFileStamp&) const = default;
};
TFileStamp StampOf(const std::string& path);

class TSaveTemp;

// An entry's whole content, in pages of its own that are taken from the
// system untouched (a stated size costs nothing until it is filled) and can
// be given back range by range once their bytes are no longer needed.
class TEntryContent {
 public:
  TEntryContent() = default;
  ~TEntryContent();
  TEntryContent(const TEntryContent&) = delete;
  TEntryContent& operator=(const TEntryContent&) = delete;

  char* Data() const { return bytes_; }
  std::size_t Size() const { return size_; }
  // Gives back the whole pages within [from, to); they read as zeros
  // afterwards. Safe from several threads at once.
  void Release(std::size_t from, std::size_t to);

 private:
  friend class TArchive;
  // Room for `size` bytes, whatever was held before given back. Throws
  // EInOutError when the system has no room.
  void Reserve(std::size_t size, const std::string& file, const std::string& entry);
  void Free();

  char* bytes_ = nullptr;
  std::size_t size_ = 0;
};

class TArchive {
 public:
  TArchive();
  ~TArchive();
  TArchive(const TArchive&) = delete;
  TArchive& operator=(const TArchive&) = delete;

  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string path) { fileName_ = std::move(path); }

  // Opens FileName for reading and writing, read-only when the file or its
  // folder cannot be written; a missing file is created as an empty archive. Takes the file's
  // lock (waiting kLockWait for another writer) and removes temporaries that
  // earlier saves of the file left behind. Throws EInOutError when the file
  // is locked, no regular file or cannot be read, EDamagedFile when it is not
  // a readable ZIP archive.
  void Open();
  // Opens FileName read-only, without the lock: a save replaces the file in
  // one step, so a reader sees the old or the new file. Throws as Open.
  void OpenForReading();
  // The version of the file as the last Open saw it, or as the last Close
  // wrote it.
  const TFileStamp& Stamp() const { return stamp_; }
  // Writes pending changes and releases the file. On a failed write the
  // changes are dropped, the former file stays as it was, and EInOutError is
  // thrown. Does nothing when the archive is not open.
  void Close();
  bool IsOpen() const { return zip_ != nullptr; }

  // Empty: entries are added without encryption.
  void SetPassword(std::string password) { password_ = std::move(password); }
  void ClearPassword();

  // The stored names of the entries matching a mask of "*" and "?", in
  // archive order.
  std::vector<std::string> Find(std::string_view mask) const;
  bool Exists(std::string_view name) const;
  // The whole uncompressed content of an entry, decrypted with the current
  // password; false when there is no such entry. Throws EWrongPassword when
  // the password does not open it and EDamagedFile when it is damaged or
  // states a size beyond MaxEntrySize.
  bool Extract(std::string_view name, std::string& content) const;
  // The size an entry states for its content; none when there is no such entry.
  std::optional<std::uint64_t> StatedSize(std::string_view name) const;
  // The same content into pages of its own (see TEntryContent), checked
  // whole before anything of it is seen; throws as Extract.
  bool ReadWhole(std::string_view name, TEntryContent& content) const;
  // The same content piece by piece, each page given back once its bytes
  // were taken: `take` gets every piece in order. Checks and throws as
  // Extract, before any piece is taken.
  bool Read(std::string_view name, const std::function<void(std::string_view)>& take) const;
  // Adds an entry at the end, replacing every one of the same name (in any
  // letter case). Throws EInOutError when the archive refuses (read-only file).
  // The archive keeps `content` until Close, which compresses it: a caller
  // that moves it in spares a copy of the whole entry.
  void Add(std::string_view name, std::string content);
  // Removes every entry of the name (in any letter case); nothing when there
  // is none.
  void Delete(std::string_view name);

  // Every operation below needs the archive open.

  // Group changes. Every change already waits for Close, so beginning an
  // update only marks the grouping at the caller; CancelUpdate drops every
  // change since Open, and Close then leaves the file as it was.
  void BeginUpdate() {}
  void CancelUpdate();

 private:
  long long IndexOf(std::string_view name) const;
  long long LiveEntries() const;
  [[noreturn]] void Fail(const std::string& what) const;
  [[noreturn]] void Damaged(const std::string& detail) const;
  [[noreturn]] void OpenFailed(int libzipCode) const;
  void OpenCopy(const std::string& path);
  void OpenOnce(const std::string& path);
  zip_file* OpenEntry(std::uint64_t index, const std::string& entry, bool stored, bool encrypted,
                      std::uint16_t method) const;
  void Commit();
  void Discard();

  std::string fileName_;
  std::string realPath_;  // fileName_ with symbolic links followed
  std::string password_;
  zip* zip_ = nullptr;
  bool changed_ = false;  // entries added or deleted since Open
  TFileLock lock_;
  std::unique_ptr<TSaveTemp> save_;  // the copy being changed, while open for writing
  std::vector<std::unique_ptr<std::string>> added_;  // contents libzip reads at Close
  TFileStamp stamp_;
};

// The stored form of an entry name: every backslash becomes "/".
std::string StoredEntryName(std::string_view name);

// Whether a name matches a mask of "*" (any run) and "?" (any one byte),
// ignoring letter case under the system upper-casing.
bool MaskMatches(std::string_view mask, std::string_view name);

// The 22 bytes of a ZIP archive without entries.
std::string_view EmptyZipArchive();

// Writes `content` to a new file beside `path` and renames it over `path`,
// so readers see the old or the new file, never a part. Throws EInOutError.
void ReplaceFileAtomically(const std::string& path, std::string_view content);

}  // namespace dorvanel
