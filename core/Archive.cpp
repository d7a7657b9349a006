#include "Archive.h"

#include "BaseFile.h"
#include "Cp1251.h"
#include "SafeSave.h"

#include <zip.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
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

// A missing database file becomes an empty archive, made whole beside it and
// linked in only when still no file is there, so a file that another writer
// has just made is never replaced.
void CreateEmptyArchive(const std::string& path) {
  TSaveTemp temp(path);
  temp.Write(EmptyZipArchive());
  if (::link(temp.Path().c_str(), path.c_str()) != 0 && errno != EEXIST)
    throw EInOutError(path + ": cannot create the database file: " + std::strerror(errno));
}

void RequireRegularFile(const std::string& shown, const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return;
    throw EInOutError(shown + ": cannot read the database file: " + std::strerror(errno));
  }
  if (S_ISDIR(st.st_mode)) throw EInOutError(shown + ": is a folder, not a database file");
  if (!S_ISREG(st.st_mode)) throw EInOutError(shown + ": is no regular file, so no database file");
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
  TSaveTemp temp(RealFilePath(path));
  temp.Write(content);
  temp.Commit();
}

std::uint64_t MaxEntrySize(std::string_view name) {
  const bool rows = SameTextCi(StoredEntryName(name), kBaseEntry);
  return rows ? std::uint64_t{INT_MAX} : std::uint64_t{64} << 20;
}

TFileStamp StampOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return {};
  return {st.st_dev, st.st_ino, st.st_size,
          static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

TArchive::TArchive() = default;
TArchive::~TArchive() { Discard(); }

void TArchive::Discard() {
  if (zip_) zip_discard(zip_);
  zip_ = nullptr;
  changed_ = false;
  save_.reset();
  lock_.Unlock();
}

void TArchive::Damaged(const std::string& detail) const { throw EDamagedFile(fileName_, detail); }

void TArchive::Fail(const std::string& what) const {
  throw EInOutError(fileName_ + ": " + what + ": " + zip_error_strerror(zip_get_error(zip_)));
}

void TArchive::ClearPassword() { password_.clear(); }

void TArchive::OpenZip(const std::string& path, int flags) {
  int code = 0;
  zip_ = zip_open(path.c_str(), flags, &code);
  if (zip_) return;
  // libzip also says "No such file" of an entry size that calls for the ZIP64
  // extension the archive lacks (0xFFFFFFFF): with the file there, that is damage.
  const bool missing = code == ZIP_ER_NOENT && !FileExists(path);
  if (code == ZIP_ER_OPEN || code == ZIP_ER_READ || code == ZIP_ER_MEMORY || missing)
    throw EInOutError(fileName_ + ": cannot read the database file: " + LibzipMessage(code));
  Damaged(code == ZIP_ER_NOZIP    ? "it is no ZIP archive"
          : code == ZIP_ER_NOENT ? "an entry states a size of 0xFFFFFFFF without its ZIP64 record"
                                 : LibzipMessage(code));
}

void TArchive::Open() {
  if (zip_) return;
  realPath_ = RealFilePath(fileName_);
  RequireRegularFile(fileName_, realPath_);
  if (!FileExists(realPath_)) CreateEmptyArchive(realPath_);
  lock_.Lock(realPath_);
  try {
    ClearStaleTemporaries(realPath_);
    stamp_ = StampOf(realPath_);
    if (!CanSave(realPath_)) {
      OpenZip(realPath_, ZIP_RDONLY);
      return;
    }
    // Changes are made on a copy, which Commit puts in place of the file.
    save_ = std::make_unique<TSaveTemp>(realPath_);
    save_->CopyFrom(realPath_);
    OpenZip(save_->Path(), 0);
  } catch (...) {
    Discard();
    throw;
  }
}

void TArchive::OpenForReading() {
  if (zip_) return;
  realPath_ = RealFilePath(fileName_);
  RequireRegularFile(fileName_, realPath_);
  stamp_ = StampOf(realPath_);
  OpenZip(realPath_, ZIP_RDONLY);
}

long long TArchive::LiveEntries() const {
  long long live = 0;
  for (zip_int64_t i = 0, n = zip_get_num_entries(zip_, 0); i < n; ++i)
    if (zip_get_name(zip_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW)) ++live;
  return live;
}

void TArchive::Close() {
  if (!zip_) return;
  if (!changed_ || !save_) {  // nothing to write (a read-only file takes no change)
    Discard();
    return;
  }
  // libzip deletes the file of an archive left without entries; a database
  // file stays a valid, empty archive instead.
  if (LiveEntries() == 0) {
    zip_discard(zip_);
    zip_ = nullptr;
    try {
      save_->Write(EmptyZipArchive());
    } catch (...) {
      Discard();
      throw;
    }
  } else if (zip_close(zip_) != 0) {
    std::string message = zip_error_strerror(zip_get_error(zip_));
    Discard();
    throw EInOutError(fileName_ + ": cannot save the database file: " + message);
  }
  zip_ = nullptr;
  Commit();
}

void TArchive::Commit() {
  try {
    save_->Commit();
  } catch (...) {
    Discard();
    throw;
  }
  stamp_ = StampOf(realPath_);
  Discard();
}

void TArchive::CancelUpdate() {
  if (zip_) zip_unchange_all(zip_);
  changed_ = false;
}

// The last entry of the name: see the header for why the last.
long long TArchive::IndexOf(std::string_view name) const {
  const std::string stored = StoredEntryName(name);
  for (zip_int64_t i = zip_get_num_entries(zip_, 0) - 1; i >= 0; --i) {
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
  content.clear();
  const long long index = IndexOf(name);
  if (index < 0) return false;
  const auto i = static_cast<zip_uint64_t>(index);
  const std::string entry = "the entry " + std::string(name);
  if (!MethodsSupported(zip_, i)) Damaged(entry + " is stored in a way this program cannot read");
  zip_stat_t st;
  // An entry added since Open has no stored form: its content is read as it is.
  const bool stored = zip_stat_index(zip_, i, ZIP_FL_UNCHANGED, &st) == 0;
  if (!stored && zip_stat_index(zip_, i, 0, &st) != 0) Fail("cannot read " + entry);
  if (!(st.valid & ZIP_STAT_SIZE)) Damaged(entry + " states no size");
  const std::uint64_t limit = MaxEntrySize(name);
  if (st.size > limit)
    Damaged(entry + " states " + std::to_string(st.size) + " bytes, more than the " +
            std::to_string(limit) + " this program reads");
  const bool encrypted = stored && (st.valid & ZIP_STAT_ENCRYPTION_METHOD) &&
                         st.encryption_method != ZIP_EM_NONE;
  zip_file_t* file = zip_fopen_index_encrypted(zip_, i, stored ? ZIP_FL_COMPRESSED : 0,
                                               password_.empty() ? nullptr : password_.c_str());
  if (!file) {
    const int code = zip_error_code_zip(zip_get_error(zip_));
    const bool aes = encrypted && st.encryption_method >= ZIP_EM_AES_128 &&
                     st.encryption_method <= ZIP_EM_AES_256;
    if ((code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_NOPASSWD) && aes)
      throw EWrongPassword(fileName_ + ": " + entry + " cannot be decrypted with the archive password");
    if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD)
      Damaged(entry + " is encrypted in a way this database never uses for it");
    Damaged("cannot read " + entry + ": " + zip_error_strerror(zip_get_error(zip_)));
  }
  try {
    ReadStored(file, entry, st.size, stored ? st.comp_method : ZIP_CM_STORE, content);
  } catch (...) {
    zip_fclose(file);
    content.clear();
    throw;
  }
  zip_fclose(file);
  if (stored && (st.valid & ZIP_STAT_CRC) && (!encrypted || st.crc != 0) &&
      crc32_z(0, reinterpret_cast<const Bytef*>(content.data()), content.size()) != st.crc) {
    content.clear();
    Damaged(entry + " does not match its checksum");
  }
  return true;
}

// Reads the entry's bytes as stored (decrypted, not inflated) and inflates
// them here, so the output is checked against the stated size as it grows.
void TArchive::ReadStored(zip_file_t* file, std::string_view entry, std::uint64_t size,
                          std::uint16_t method, std::string& content) const {
  const std::string what(entry);
  if (method != ZIP_CM_STORE && method != ZIP_CM_DEFLATE)
    Damaged(what + " is stored in a way this program cannot read");
  z_stream z{};
  if (method == ZIP_CM_DEFLATE && inflateInit2(&z, -MAX_WBITS) != Z_OK)
    throw EInOutError(fileName_ + ": not enough memory to read " + what);
  struct End {
    z_stream* z;
    bool on;
    ~End() {
      if (on) inflateEnd(z);
    }
  } end{&z, method == ZIP_CM_DEFLATE};
  content.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(size, 1 << 24)));
  char in[1 << 16], out[1 << 16];
  bool finished = method == ZIP_CM_STORE && size == 0;
  while (true) {
    const zip_int64_t n = zip_fread(file, in, sizeof in);
    if (n < 0) Damaged(what + " cannot be read: " + zip_error_strerror(zip_file_get_error(file)));
    if (n == 0) break;
    if (method == ZIP_CM_STORE) {
      if (static_cast<std::uint64_t>(n) > size - content.size())
        Damaged(what + " holds more than its stated size");
      content.append(in, static_cast<std::size_t>(n));
      finished = content.size() == size;
      continue;
    }
    if (finished) continue;  // after the end of the stream: read on, so libzip checks the rest
    z.next_in = reinterpret_cast<Bytef*>(in);
    z.avail_in = static_cast<uInt>(n);
    while (z.avail_in > 0 && !finished) {
      z.next_out = reinterpret_cast<Bytef*>(out);
      z.avail_out = sizeof out;
      const int rc = inflate(&z, Z_NO_FLUSH);
      if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
        Damaged(what + " cannot be inflated: " + (z.msg ? z.msg : "bad data"));
      const std::size_t produced = sizeof out - z.avail_out;
      if (produced > size - content.size()) Damaged(what + " holds more than its stated size");
      content.append(out, produced);
      finished = rc == Z_STREAM_END;
      if (rc == Z_BUF_ERROR) break;
    }
  }
  if (!finished || content.size() != size) Damaged(what + " is shorter than its stated size");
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
  for (long long index; (index = IndexOf(name)) >= 0; changed_ = true)
    if (zip_delete(zip_, static_cast<zip_uint64_t>(index)) < 0)
      Fail("cannot delete the entry " + std::string(name));
}

}  // namespace dorvanel
