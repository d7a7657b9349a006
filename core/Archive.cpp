#include "Archive.h"

#include "Cp1251.h"

#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace dorvanel {

namespace {

std::string LibzipMessage(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

bool FileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// Makes what was written reach the disk before we report success.
void SyncFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

mode_t NewFileMode(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    ssize_t n = ::write(fd, content.data(), content.size());
    if (n <= 0) return false;
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Whether libzip can decompress and decrypt an entry read from the file.
// Asked first because libzip 1.7.3 leaks memory when opening an entry of an
// unknown method fails. An entry added since Open has no stored form yet.
bool MethodsSupported(zip_t* zip, zip_uint64_t index) {
  zip_stat_t st;
  if (zip_stat_index(zip, index, ZIP_FL_UNCHANGED, &st) != 0) return true;
  if ((st.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(st.comp_method, 0))
    return false;
  return !(st.valid & ZIP_STAT_ENCRYPTION_METHOD) || st.encryption_method == ZIP_EM_NONE ||
         zip_encryption_method_supported(st.encryption_method, 0);
}

}  // namespace

std::string StoredEntryName(std::string_view name) {
  std::string stored(name);
  std::replace(stored.begin(), stored.end(), '\\', '/');
  return stored;
}

bool MaskMatches(std::string_view mask, std::string_view name) {
  // Iterative wildcard match: remember the last "*" and retry from there.
  std::size_t m = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (m < mask.size() &&
        (mask[m] == '?' || SysUpperChar(static_cast<unsigned char>(mask[m])) ==
                               SysUpperChar(static_cast<unsigned char>(name[n])))) {
      ++m;
      ++n;
    } else if (m < mask.size() && mask[m] == '*') {
      star = m++;
      resume = n;
    } else if (star != std::string_view::npos) {
      m = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

std::string_view EmptyZipArchive() {
  static constexpr char kEnd[22] = {'P', 'K', 5, 6};  // end of central directory, all counts 0
  return {kEnd, sizeof kEnd};
}

void ReplaceFileAtomically(const std::string& path, std::string_view content) {
  std::string temp = path + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) throw EInOutError(path + ": cannot write the file: " + std::strerror(errno));
  bool ok = ::fchmod(fd, NewFileMode(path)) == 0 && WriteAll(fd, content) && ::fsync(fd) == 0;
  int error = errno;
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(temp.c_str(), path.c_str()) == 0) return;
  if (ok) error = errno;
  ::unlink(temp.c_str());
  throw EInOutError(path + ": cannot write the file: " + std::strerror(error));
}

TArchive::~TArchive() { Discard(); }

void TArchive::Discard() {
  if (zip_) zip_discard(zip_);
  zip_ = nullptr;
  changed_ = false;
}

void TArchive::Fail(const std::string& what) const {
  throw EInOutError(fileName_ + ": " + what + ": " + zip_error_strerror(zip_get_error(zip_)));
}

void TArchive::ClearPassword() { password_.clear(); }

void TArchive::Open() {
  if (zip_) return;
  const bool readOnly = FileExists(fileName_) && ::access(fileName_.c_str(), W_OK) != 0;
  int code = 0;
  zip_ = zip_open(fileName_.c_str(), readOnly ? ZIP_RDONLY : ZIP_CREATE, &code);
  if (!zip_) throw EInOutError(fileName_ + ": not a readable database file: " + LibzipMessage(code));
}

long long TArchive::LiveEntries() const {
  long long live = 0;
  for (zip_int64_t i = 0, n = zip_get_num_entries(zip_, 0); i < n; ++i)
    if (zip_get_name(zip_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW)) ++live;
  return live;
}

void TArchive::Close() {
  if (!zip_) return;
  // libzip deletes the file of an archive left without entries; a database
  // file stays a valid, empty archive instead.
  if (LiveEntries() == 0) {
    const bool write = changed_ || !FileExists(fileName_);
    Discard();
    if (write) ReplaceFileAtomically(fileName_, EmptyZipArchive());
    return;
  }
  const bool changed = changed_;
  if (zip_close(zip_) != 0) {
    std::string message = zip_error_strerror(zip_get_error(zip_));
    Discard();
    throw EInOutError(fileName_ + ": cannot save the database file: " + message);
  }
  zip_ = nullptr;
  changed_ = false;
  if (changed) SyncFile(fileName_);
}

void TArchive::CancelUpdate() {
  if (zip_) zip_unchange_all(zip_);
  changed_ = false;
}

long long TArchive::IndexOf(std::string_view name) const {
  const std::string stored = StoredEntryName(name);
  for (zip_int64_t i = 0, n = zip_get_num_entries(zip_, 0); i < n; ++i) {
    const char* entry = zip_get_name(zip_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (entry && SameTextCi(entry, stored)) return i;
  }
  return -1;
}

std::vector<std::string> TArchive::Find(std::string_view mask) const {
  const std::string stored = StoredEntryName(mask);
  std::vector<std::string> names;
  for (zip_int64_t i = 0, n = zip_get_num_entries(zip_, 0); i < n; ++i) {
    const char* entry = zip_get_name(zip_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (!entry) continue;  // deleted in this session
    std::string_view name = entry;
    if (!name.ends_with('/') && MaskMatches(stored, name)) names.emplace_back(name);
  }
  return names;
}

bool TArchive::Exists(std::string_view name) const { return IndexOf(name) >= 0; }

bool TArchive::Extract(std::string_view name, std::string& content) const {
  const long long index = IndexOf(name);
  if (index < 0) return false;
  const auto i = static_cast<zip_uint64_t>(index);
  if (!MethodsSupported(zip_, i))
    throw EInOutError(fileName_ + ": the entry " + std::string(name) +
                      " is stored in a way this program cannot read");
  zip_file_t* file =
      zip_fopen_index_encrypted(zip_, i, 0, password_.empty() ? nullptr : password_.c_str());
  if (!file) {
    const int code = zip_error_code_zip(zip_get_error(zip_));
    if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD)
      throw EWrongPassword(fileName_ + ": the entry " + std::string(name) +
                           " cannot be decrypted with the archive password");
    Fail("cannot read the entry " + std::string(name));
  }
  // The content grows as it comes: the size an entry claims is not trusted.
  content.clear();
  char buffer[1 << 16];
  zip_int64_t n;
  while ((n = zip_fread(file, buffer, sizeof buffer)) > 0)
    content.append(buffer, static_cast<std::size_t>(n));
  std::string message = n < 0 ? zip_error_strerror(zip_file_get_error(file)) : "";
  zip_fclose(file);
  if (n < 0) {
    content.clear();
    throw EInOutError(fileName_ + ": the entry " + std::string(name) + " is damaged: " + message);
  }
  return true;
}

void TArchive::Add(std::string_view name, std::string_view content) {
  // libzip reads the source at Close, so it gets its own copy to free.
  void* copy = content.empty() ? nullptr : std::malloc(content.size());
  if (copy) std::memcpy(copy, content.data(), content.size());
  zip_source_t* source = zip_source_buffer(zip_, copy, content.size(), copy != nullptr);
  if (!source) {
    std::free(copy);
    Fail("cannot add the entry " + std::string(name));
  }
  // A replaced entry is deleted and added anew at the end: libzip keeps a
  // replaced entry's former compression level, and new entries get level 9.
  Delete(name);
  const zip_int64_t index =
      zip_file_add(zip_, StoredEntryName(name).c_str(), source, ZIP_FL_ENC_GUESS);
  if (index < 0) {
    zip_source_free(source);
    Fail("cannot add the entry " + std::string(name));
  }
  changed_ = true;
  const auto i = static_cast<zip_uint64_t>(index);
  const bool encrypt = !password_.empty();
  if (zip_set_file_compression(zip_, i, ZIP_CM_DEFLATE, 9) < 0 ||
      zip_file_set_encryption(zip_, i, encrypt ? ZIP_EM_AES_256 : ZIP_EM_NONE,
                              encrypt ? password_.c_str() : nullptr) < 0)
    Fail("cannot add the entry " + std::string(name));
}

void TArchive::Delete(std::string_view name) {
  const long long index = IndexOf(name);
  if (index < 0) return;
  if (zip_delete(zip_, static_cast<zip_uint64_t>(index)) < 0)
    Fail("cannot delete the entry " + std::string(name));
  changed_ = true;
}

}  // namespace dorvanel
