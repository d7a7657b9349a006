#pragma once
// The database file's ZIP archive. The archive is opened just before each
// read or write of entries and closed right after; changes made while it is
// open reach the file only at Close, which writes a temporary file and renames
// it over the old one, so a failed or cancelled write leaves the former file
// whole.
//
// Entry names are Windows-1251 bytes, stored as they are (no UTF-8 flag); a
// backslash in a name is stored as "/" (the ZIP convention), so "SCIN\x" is
// the entry "SCIN/x". Lookups by name or mask ignore letter case under the
// system upper-casing. Entries are deflated at level 9; an entry added while
// a password is set is encrypted with AES-256, every other one is not.
//
// The file name is a file-system path (native bytes), not Windows-1251 text.

#include "Errors.h"

#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace dorvanel {

// An encrypted entry that the current password does not open.
struct EWrongPassword : EInOutError {
  using EInOutError::EInOutError;
};

class TArchive {
 public:
  TArchive() = default;
  ~TArchive();
  TArchive(const TArchive&) = delete;
  TArchive& operator=(const TArchive&) = delete;

  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string path) { fileName_ = std::move(path); }

  // Opens FileName for reading and writing, read-only when the file cannot be
  // written; a missing file opens as an empty archive, which Close creates.
  // Throws EInOutError when the file is not a readable ZIP archive.
  void Open();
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
  // the password does not open it and EInOutError when it is damaged.
  bool Extract(std::string_view name, std::string& content) const;
  // Adds an entry at the end, replacing one of the same name (in any letter
  // case). Throws EInOutError when the archive refuses (read-only file).
  void Add(std::string_view name, std::string_view content);
  // Removes an entry; nothing when there is none.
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
  void Discard();

  std::string fileName_;
  std::string password_;
  zip* zip_ = nullptr;
  bool changed_ = false;  // entries added or deleted since Open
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
