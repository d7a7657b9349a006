#include "Archive.h"

#include "OpenDatabase.h"
#include "Cp1251.h"
#include "Parallel.h"
#include "SafeSave.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <zip.h>
#include <libdeflate.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/mman.h>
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

using Take = std::function<void(std::string_view)>;

// The size of every read of an entry's stored bytes, and of every piece of
// its content handed on: a reader of the pieces may keep less than the whole.
constexpr std::size_t kReadBytes = std::size_t{1} << 16;

struct CloseFile {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using OpenFile = std::unique_ptr<zip_file_t, CloseFile>;

// The AES key length of a WinZip AES method, 0 for any other method.
int AesKeyBytes(std::uint16_t method) {
  switch (method) {
    case ZIP_EM_AES_128: return 16;
    case ZIP_EM_AES_192: return 24;
    case ZIP_EM_AES_256: return 32;
    default: return 0;
  }
}

// All of `read` (which fills a buffer and gives 0 at the end) in one
// string, room for `expected` bytes taken first.
template <class ReadFn>
std::string ReadAll(ReadFn read, std::size_t expected) {
  std::string bytes;
  bytes.reserve(expected + 1);  // one more, so that the end is met without growing
  while (true) {
    const std::size_t have = bytes.size();
    bytes.resize(have + (bytes.capacity() > have ? bytes.capacity() - have : kReadBytes));
    const std::size_t n = read(bytes.data() + have, bytes.size() - have);
    bytes.resize(have + n);
    if (n == 0) return bytes;
  }
}

struct FreeDecompressor {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// An entry's stored bytes (decrypted) as its content, in `into`, which
// holds exactly its stated size: a content of another size, or a deflated
// stream that does not decode, is damage. Bytes after the end of a deflated
// stream are not looked at.
void Unpack(std::string_view stored, std::uint16_t method, const TEntryContent& into, std::size_t size,
            const std::string& file, const std::string& entry) {
  const auto damaged = [&](const char* detail) { throw EDamagedFile(file, entry + detail); };
  if (method == ZIP_CM_STORE) {
    if (stored.size() > size) damaged(" holds more than its stated size");
    if (stored.size() < size) damaged(" is shorter than its stated size");
    if (size > 0) std::memcpy(into.Data(), stored.data(), size);
    return;
  }
  if (method != ZIP_CM_DEFLATE) damaged(" is stored in a way this program cannot read");
  const std::unique_ptr<libdeflate_decompressor, FreeDecompressor> inflater(libdeflate_alloc_decompressor());
  if (!inflater) throw EInOutError(file + ": not enough memory to read " + entry);
  std::size_t produced = 0;
  switch (libdeflate_deflate_decompress(inflater.get(), stored.data(), stored.size(), into.Data(), size,
                                        &produced)) {
    case LIBDEFLATE_SUCCESS:
      if (produced < size) damaged(" is shorter than its stated size");
      return;
    case LIBDEFLATE_INSUFFICIENT_SPACE: damaged(" holds more than its stated size");
    default: damaged(" cannot be inflated: bad data");
  }
}

std::size_t ReadLibzip(zip_file_t* file, char* into, std::size_t n, const std::string& path,
                       const std::string& entry) {
  const zip_int64_t got = zip_fread(file, into, n);
  if (got < 0)
    throw EDamagedFile(path, entry + " cannot be read: " + zip_error_strerror(zip_file_get_error(file)));
  return static_cast<std::size_t>(got);
}

// A WinZip AES entry read raw: a salt of half the key length and a two-byte
// password check, the data in AES counter mode (a 64-bit little-endian block
// counter from 1), then the first 10 bytes of HMAC-SHA1 over the encrypted
// data. Key, HMAC key and password check come from PBKDF2-HMAC-SHA1 (1000
// rounds) of the password and the salt. libzip has checked the password by
// the time this runs. Faults are reported in libzip's words, at the read
// libzip reports them: the code is checked on the read after the data.
class AesReader {
 public:
  AesReader(zip_file_t* raw, std::uint16_t method, const std::string& password, std::uint64_t storedSize,
            const std::string& path, const std::string& entry)
      : raw_(raw), path_(path), entry_(entry) {
    const int keyBytes = AesKeyBytes(method);
    const std::size_t saltBytes = static_cast<std::size_t>(keyBytes) / 2;
    unsigned char header[16 + 2];
    if (storedSize < saltBytes + 2 + kCodeBytes)
      Fail("its stored size (" + std::to_string(storedSize) + " bytes) is too small for the encryption header");
    if (zip_fread(raw, header, saltBytes + 2) != zip_int64_t(saltBytes + 2))
      Fail(zip_error_code_zip(zip_file_get_error(raw)) == ZIP_ER_OK ? LibzipMessage(ZIP_ER_EOF)
                                                                    : zip_error_strerror(zip_file_get_error(raw)));
    dataLeft_ = storedSize - saltBytes - 2 - kCodeBytes;
    unsigned char keys[2 * 32 + 2];
    const char* text = password.c_str();  // as libzip takes it: up to a zero byte
    if (PKCS5_PBKDF2_HMAC_SHA1(text, static_cast<int>(std::strlen(text)), header, static_cast<int>(saltBytes),
                               1000, 2 * keyBytes + 2, keys) != 1)
      NoMemory();
    const bool keyed = StartCipher(keys, keyBytes) && StartMac(keys + keyBytes, keyBytes);
    OPENSSL_cleanse(keys, sizeof keys);
    if (!keyed) NoMemory();
  }

  // Up to n decrypted bytes; 0 once the data has ended and its code matched.
  std::size_t Read(char* into, std::size_t n) {
    if (dataLeft_ == 0) {
      CheckCode();
      return 0;
    }
    const zip_int64_t got = zip_fread(raw_, into, std::min<std::uint64_t>(n, dataLeft_));
    if (got < 0) Fail(zip_error_strerror(zip_file_get_error(raw_)));
    if (got == 0) Fail(LibzipMessage(ZIP_ER_EOF));
    const auto bytes = reinterpret_cast<unsigned char*>(into);
    const auto count = static_cast<std::size_t>(got);
    if (EVP_MAC_update(macCtx_.get(), bytes, count) != 1) NoMemory();
    Decrypt(bytes, count);
    dataLeft_ -= count;
    return count;
  }

 private:
  static constexpr std::size_t kCodeBytes = 10;
  static constexpr std::size_t kBlock = 16;
  static constexpr std::size_t kStreamBlocks = 1024;

  [[noreturn]] void Fail(const std::string& why) const {
    throw EDamagedFile(path_, entry_ + " cannot be read: " + why);
  }
  [[noreturn]] void NoMemory() const { throw EInOutError(path_ + ": not enough memory to read " + entry_); }

  bool StartCipher(const unsigned char* key, int keyBytes) {
    const EVP_CIPHER* ecb = keyBytes == 16 ? EVP_aes_128_ecb() : keyBytes == 24 ? EVP_aes_192_ecb() : EVP_aes_256_ecb();
    return cipher_ && EVP_EncryptInit_ex(cipher_.get(), ecb, nullptr, key, nullptr) == 1 &&
           EVP_CIPHER_CTX_set_padding(cipher_.get(), 0) == 1;
  }

  bool StartMac(const unsigned char* key, int keyBytes) {
    mac_.reset(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
    macCtx_.reset(mac_ ? EVP_MAC_CTX_new(mac_.get()) : nullptr);
    char digest[] = "SHA1";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                 OSSL_PARAM_construct_end()};
    return macCtx_ && EVP_MAC_init(macCtx_.get(), key, static_cast<std::size_t>(keyBytes), params) == 1;
  }

  void Decrypt(unsigned char* data, std::size_t n) {
    while (n > 0) {
      if (streamAt_ == streamEnd_) MoreKeyStream();
      const std::size_t k = std::min(n, streamEnd_ - streamAt_);
      XorBytes(data, stream_ + streamAt_, k);
      data += k;
      n -= k;
      streamAt_ += k;
    }
  }
  static void XorBytes(unsigned char* data, const unsigned char* key, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {  // a word at a time: the loop runs over the whole entry
      std::uint64_t word, pad;
      std::memcpy(&word, data + i, 8);
      std::memcpy(&pad, key + i, 8);
      word ^= pad;
      std::memcpy(data + i, &word, 8);
    }
    for (; i < n; ++i) data[i] ^= key[i];
  }

  // The next blocks of key stream: the counter blocks, encrypted.
  void MoreKeyStream() {
    unsigned char counters[kStreamBlocks * kBlock] = {};
    for (std::size_t b = 0; b < kStreamBlocks; ++b) {
      ++counter_;
      for (std::size_t k = 0; k < 8; ++k) counters[b * kBlock + k] = static_cast<unsigned char>(counter_ >> (8 * k));
    }
    int made = 0;
    if (EVP_EncryptUpdate(cipher_.get(), stream_, &made, counters, sizeof counters) != 1) NoMemory();
    streamAt_ = 0;
    streamEnd_ = static_cast<std::size_t>(made);
  }

  // As libzip: a code cut short without a read error goes unchecked.
  void CheckCode() {
    unsigned char stored[kCodeBytes], computed[EVP_MAX_MD_SIZE];
    const zip_int64_t got = zip_fread(raw_, stored, kCodeBytes);
    if (got < 0) Fail(zip_error_strerror(zip_file_get_error(raw_)));
    if (got < zip_int64_t(kCodeBytes)) return;
    std::size_t length = 0;
    if (EVP_MAC_final(macCtx_.get(), computed, &length, sizeof computed) != 1) NoMemory();
    if (CRYPTO_memcmp(stored, computed, kCodeBytes) != 0) Fail(LibzipMessage(ZIP_ER_CRC));
  }

  struct FreeCipher {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
  };
  struct FreeMac {
    void operator()(EVP_MAC* m) const { EVP_MAC_free(m); }
    void operator()(EVP_MAC_CTX* c) const { EVP_MAC_CTX_free(c); }
  };

  zip_file_t* raw_;
  const std::string& path_;
  const std::string& entry_;
  std::uint64_t dataLeft_ = 0;
  std::uint64_t counter_ = 0;
  std::unique_ptr<EVP_CIPHER_CTX, FreeCipher> cipher_{EVP_CIPHER_CTX_new()};
  std::unique_ptr<EVP_MAC, FreeMac> mac_;
  std::unique_ptr<EVP_MAC_CTX, FreeMac> macCtx_;
  unsigned char stream_[kStreamBlocks * kBlock];
  std::size_t streamAt_ = 0, streamEnd_ = 0;
};

// Content from this size on is deflated here, on several threads, and
// handed to libzip as it is to be stored; smaller content libzip deflates.
constexpr std::size_t kParallelDeflateBytes = std::size_t{1} << 20;

// Content deflated here is deflated in blocks of this many bytes, each
// block on its own: its matches reach back into no other block, and it ends
// on a byte boundary with a sync flush, so the blocks' bytes simply follow
// one another as one raw deflate stream, and only the last ends it.
constexpr std::size_t kDeflateBlock = std::size_t{1} << 20;

// The central directory's extra field of an entry deflated in blocks: the
// deflated size of each block, four bytes little-endian each. Other programs
// skip it; this one inflates the blocks side by side when it finds it, and
// the whole stream in one piece when it does not (or the field does not fit
// the stream: it is only a hint, the checksum decides).
constexpr zip_uint16_t kBlockTableField = 0x6C64;

struct Deflated {
  std::string stream;
  std::vector<std::uint32_t> blockBytes;
};

Deflated DeflateInBlocks(std::string_view content) {
  const std::size_t blocks = (content.size() + kDeflateBlock - 1) / kDeflateBlock;
  std::vector<std::string> out(blocks);
  OnWorkers(blocks, [&](std::size_t k) {
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::bad_alloc();
    const std::size_t from = k * kDeflateBlock, n = std::min(kDeflateBlock, content.size() - from);
    const bool last = k + 1 == blocks;
    out[k].resize(deflateBound(&z, n) + 16);  // and room for the sync flush's marker
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data() + from));
    z.avail_in = static_cast<uInt>(n);
    z.next_out = reinterpret_cast<Bytef*>(out[k].data());
    z.avail_out = static_cast<uInt>(out[k].size());
    const bool done = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH) == (last ? Z_STREAM_END : Z_OK) && z.avail_in == 0;
    out[k].resize(out[k].size() - z.avail_out);
    deflateEnd(&z);
    if (!done) throw std::bad_alloc();
  });
  Deflated deflated;
  std::size_t total = 0;
  for (const std::string& block : out) total += block.size();
  deflated.stream.reserve(total);
  for (std::string& block : out) {
    deflated.stream += block;
    deflated.blockBytes.push_back(static_cast<std::uint32_t>(block.size()));
    std::string().swap(block);
  }
  return deflated;
}

// The block table of an entry, when it has one that fits a stream of
// `streamBytes` for a content of `size`; empty otherwise.
std::vector<std::uint32_t> BlockTable(zip_t* zip, zip_uint64_t index, std::size_t streamBytes, std::size_t size) {
  zip_uint16_t length = 0;
  const zip_uint8_t* field =
      zip_file_extra_field_get_by_id(zip, index, kBlockTableField, 0, &length, ZIP_FL_CENTRAL | ZIP_FL_UNCHANGED);
  if (!field || length % 4 != 0 || length / 4 != (size + kDeflateBlock - 1) / kDeflateBlock) return {};
  std::vector<std::uint32_t> table(length / 4);
  std::uint64_t sum = 0;
  for (std::size_t k = 0; k < table.size(); ++k) {
    table[k] = static_cast<std::uint32_t>(field[4 * k] | field[4 * k + 1] << 8 | field[4 * k + 2] << 16) |
               static_cast<std::uint32_t>(field[4 * k + 3]) << 24;
    sum += table[k];
  }
  return sum == streamBytes ? table : std::vector<std::uint32_t>();
}

// Inflates the blocks of a stream side by side into `into` (the content's
// stated size); false when any block does not give exactly its part.
bool InflateBlocks(std::string_view stream, const std::vector<std::uint32_t>& table, char* into, std::size_t size) {
  if (table.empty()) return false;
  std::vector<std::size_t> starts(table.size());
  for (std::size_t k = 1; k < table.size(); ++k) starts[k] = starts[k - 1] + table[k - 1];
  std::atomic<bool> whole{true};
  OnWorkers(table.size(), [&](std::size_t k) {
    z_stream z{};
    if (!whole || inflateInit2(&z, -MAX_WBITS) != Z_OK) {
      whole = false;
      return;
    }
    const bool last = k + 1 == table.size();
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data() + starts[k]));
    z.avail_in = table[k];
    z.next_out = reinterpret_cast<Bytef*>(into + k * kDeflateBlock);
    z.avail_out = static_cast<uInt>(last ? size - k * kDeflateBlock : kDeflateBlock);
    const int rc = inflate(&z, Z_SYNC_FLUSH);
    if (z.avail_out != 0 || (last ? rc != Z_STREAM_END : (rc != Z_OK && rc != Z_BUF_ERROR) || z.avail_in != 0))
      whole = false;
    inflateEnd(&z);
  });
  return whole;
}

// A libzip source of content deflated here: its stat names the method,
// sizes and checksum, so libzip stores the bytes as they are (encrypting
// them when a password is set). The source owns its bytes; libzip frees it.
class DeflatedSource {
 public:
  static zip_source_t* Make(zip_t* zip, std::string_view content, Deflated deflated) {
    auto* state = new DeflatedSource(content, std::move(deflated.stream));
    zip_source_t* source = zip_source_function(zip, &DeflatedSource::Callback, state);
    if (!source) delete state;
    return source;
  }

 private:
  DeflatedSource(std::string_view content, std::string deflated)
      : deflated_(std::move(deflated)),
        size_(content.size()),
        crc_(libdeflate_crc32(0, content.data(), content.size())) {
    zip_error_init(&error_);
  }
  ~DeflatedSource() { zip_error_fini(&error_); }

  static zip_int64_t Callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* self = static_cast<DeflatedSource*>(state);
    switch (command) {
      case ZIP_SOURCE_OPEN: self->at_ = 0; return 0;
      case ZIP_SOURCE_READ: {
        const std::size_t n = std::min<std::size_t>(length, self->deflated_.size() - self->at_);
        std::memcpy(data, self->deflated_.data() + self->at_, n);
        self->at_ += n;
        return static_cast<zip_int64_t>(n);
      }
      case ZIP_SOURCE_CLOSE: return 0;
      case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                    ZIP_STAT_ENCRYPTION_METHOD;
        st->size = self->size_;
        st->comp_size = self->deflated_.size();
        st->comp_method = ZIP_CM_DEFLATE;
        st->crc = self->crc_;
        st->encryption_method = ZIP_EM_NONE;
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_ERROR: return zip_error_to_data(&self->error_, data, length);
      case ZIP_SOURCE_FREE: delete self; return 0;
      case ZIP_SOURCE_SUPPORTS: return ZIP_SOURCE_SUPPORTS_READABLE;
      default: zip_error_set(&self->error_, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
  }

  const std::string deflated_;
  const std::size_t size_;
  const std::uint32_t crc_;
  std::size_t at_ = 0;
  zip_error_t error_;
};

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

namespace {

TFileStamp StampOfStat(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size,
          static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

}  // namespace

TFileStamp StampOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return {};
  return StampOfStat(st);
}

TEntryContent::~TEntryContent() { Free(); }

void TEntryContent::Free() {
  if (bytes_) ::munmap(bytes_, size_);
  bytes_ = nullptr;
  size_ = 0;
}

void TEntryContent::Reserve(std::size_t size, const std::string& file, const std::string& entry) {
  Free();
  if (size == 0) return;
  void* at = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (at == MAP_FAILED) throw EInOutError(file + ": not enough memory to read " + entry);
  bytes_ = static_cast<char*>(at);
  size_ = size;
}

void TEntryContent::Release(std::size_t from, std::size_t to) {
  static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t first = (from + page - 1) / page * page, last = to == size_ ? to : to / page * page;
  if (first < last) ::madvise(bytes_ + first, last - first, MADV_DONTNEED);
}

TArchive::TArchive() = default;
TArchive::~TArchive() { Discard(); }

void TArchive::Discard() {
  if (zip_) zip_discard(zip_);
  zip_ = nullptr;
  changed_ = false;
  save_.reset();
  added_.clear();
  lock_.Unlock();
}

void TArchive::Damaged(const std::string& detail) const { throw EDamagedFile(fileName_, detail); }

void TArchive::Fail(const std::string& what) const {
  throw EInOutError(fileName_ + ": " + what + ": " + zip_error_strerror(zip_get_error(zip_)));
}

void TArchive::ClearPassword() { password_.clear(); }

void TArchive::OpenFailed(int code) const {
  if (code == ZIP_ER_OPEN || code == ZIP_ER_READ || code == ZIP_ER_MEMORY)
    throw EInOutError(fileName_ + ": cannot read the database file: " + LibzipMessage(code));
  // libzip says "No such file" of an entry size that calls for the ZIP64
  // extension the archive lacks (0xFFFFFFFF): the file is there, so that is damage.
  Damaged(code == ZIP_ER_NOZIP    ? "it is no ZIP archive"
          : code == ZIP_ER_NOENT ? "an entry states a size of 0xFFFFFFFF without its ZIP64 record"
                                 : LibzipMessage(code));
}

// The copy being changed is this object's own, so libzip may open it by name.
void TArchive::OpenCopy(const std::string& path) {
  int code = 0;
  zip_ = zip_open(path.c_str(), 0, &code);
  if (!zip_) OpenFailed(code);
}

// The file is opened once and libzip reads that open file: its size, its
// content and the stamp are all of one version, even while a save renames
// another version into place (opened by name twice, libzip could pair the
// old size with the new file and find the whole file damaged).
void TArchive::OpenOnce(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rbe");
  if (!file) {
    const int error = errno;
    throw EInOutError(fileName_ + ": cannot read the database file: " +
                      LibzipMessage(error == ENOENT ? ZIP_ER_NOENT : ZIP_ER_OPEN) + ": " + std::strerror(error));
  }
  struct stat st;
  if (::fstat(::fileno(file), &st) != 0) {
    const int error = errno;
    std::fclose(file);
    throw EInOutError(fileName_ + ": cannot read the database file: " + std::strerror(error));
  }
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_filep_create(file, 0, -1, &error);
  if (!source) std::fclose(file);
  if (source) zip_ = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (source && !zip_) zip_source_free(source);  // closes the file
  const int code = zip_error_code_zip(&error);
  zip_error_fini(&error);
  if (!zip_) OpenFailed(code);
  stamp_ = StampOfStat(st);
}

void TArchive::Open() {
  if (zip_) return;
  realPath_ = RealFilePath(fileName_);
  RequireRegularFile(fileName_, realPath_);
  if (!FileExists(realPath_)) CreateEmptyArchive(realPath_);
  lock_.Lock(realPath_);
  try {
    ClearStaleTemporaries(realPath_);
    if (!CanSave(realPath_)) {
      OpenOnce(realPath_);
      return;
    }
    stamp_ = StampOf(realPath_);  // under the lock, no save replaces the file
    // Changes are made on a copy, which Commit puts in place of the file.
    save_ = std::make_unique<TSaveTemp>(realPath_);
    save_->CopyFrom(realPath_);
    OpenCopy(save_->Path());
  } catch (...) {
    Discard();
    throw;
  }
}

void TArchive::OpenForReading() {
  if (zip_) return;
  realPath_ = RealFilePath(fileName_);
  RequireRegularFile(fileName_, realPath_);
  OpenOnce(realPath_);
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

std::optional<std::uint64_t> TArchive::StatedSize(std::string_view name) const {
  const long long index = IndexOf(name);
  if (index < 0) return std::nullopt;
  zip_stat_t st;
  if (zip_stat_index(zip_, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
    Damaged("the entry " + std::string(name) + " states no size");
  return st.size;
}

bool TArchive::Extract(std::string_view name, std::string& content) const {
  content.clear();
  try {
    return Read(name, [&](std::string_view piece) { content.append(piece); });
  } catch (...) {
    content.clear();
    throw;
  }
}

zip_file_t* TArchive::OpenEntry(std::uint64_t index, const std::string& entry, bool stored, bool encrypted,
                                std::uint16_t method) const {
  zip_file_t* file = zip_fopen_index_encrypted(zip_, index, stored ? ZIP_FL_COMPRESSED : 0,
                                               password_.empty() ? nullptr : password_.c_str());
  if (file) return file;
  const int code = zip_error_code_zip(zip_get_error(zip_));
  if ((code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_NOPASSWD) && encrypted && AesKeyBytes(method) > 0)
    throw EWrongPassword(fileName_ + ": " + entry + " cannot be decrypted with the archive password");
  if (code == ZIP_ER_NOPASSWD || code == ZIP_ER_WRONGPASSWD)
    Damaged(entry + " is encrypted in a way this database never uses for it");
  Damaged("cannot read " + entry + ": " + zip_error_strerror(zip_get_error(zip_)));
}

// libzip opens the entry first, so a wrong password or a damaged header is
// found as it finds them. A WinZip AES entry is then read raw and decrypted
// here: libzip's own counter mode encrypts one block at a time without the
// processor's AES instructions, which made it most of the time of opening.
bool TArchive::ReadWhole(std::string_view name, TEntryContent& content) const {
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
  OpenFile file(OpenEntry(i, entry, stored, encrypted, st.encryption_method));
  const bool checkCrc = stored && (st.valid & ZIP_STAT_CRC) && (!encrypted || st.crc != 0);
  // The stored bytes are read whole and inflated in one step, which is
  // several times faster than inflating piece by piece; they are far fewer
  // than the content. Room for them is taken by the size the entry states,
  // but never beyond the file's.
  const std::uint64_t storedSize = !stored ? st.size : (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
  const auto expected = static_cast<std::size_t>(
      std::min<std::uint64_t>(storedSize, stamp_.Size > 0 ? static_cast<std::uint64_t>(stamp_.Size) : 0));
  std::string bytes;
  if (encrypted && AesKeyBytes(st.encryption_method) > 0) {
    file.reset(zip_fopen_index(zip_, i, ZIP_FL_ENCRYPTED));
    if (!file) Damaged("cannot read " + entry + ": " + zip_error_strerror(zip_get_error(zip_)));
    AesReader reader(file.get(), st.encryption_method, password_, st.comp_size, fileName_, entry);
    bytes = ReadAll([&](char* into, std::size_t n) { return reader.Read(into, n); }, expected);
  } else {
    bytes = ReadAll([&](char* into, std::size_t n) { return ReadLibzip(file.get(), into, n, fileName_, entry); },
                    expected);
  }
  file.reset();
  const auto size = static_cast<std::size_t>(st.size);
  content.Reserve(size, fileName_, entry);
  try {
    const bool blocks = stored && st.comp_method == ZIP_CM_DEFLATE &&
                        InflateBlocks(bytes, BlockTable(zip_, i, bytes.size(), size), content.Data(), size);
    if (!blocks) Unpack(bytes, stored ? st.comp_method : ZIP_CM_STORE, content, size, fileName_, entry);
    std::string().swap(bytes);
    if (checkCrc && libdeflate_crc32(0, content.Data(), size) != st.crc)
      Damaged(entry + " does not match its checksum");
  } catch (...) {
    content.Free();
    throw;
  }
  return true;
}

bool TArchive::Read(std::string_view name, const Take& take) const {
  TEntryContent content;
  if (!ReadWhole(name, content)) return false;
  for (std::size_t at = 0; at < content.Size(); at += kReadBytes) {
    const std::size_t n = std::min(kReadBytes, content.Size() - at);
    take({content.Data() + at, n});
    content.Release(at, at + n);
  }
  return true;
}

void TArchive::Add(std::string_view name, std::string content) {
  zip_source_t* source = nullptr;
  std::vector<std::uint32_t> blockBytes;
  if (content.size() >= kParallelDeflateBytes) {
    Deflated deflated = DeflateInBlocks(content);
    blockBytes = std::move(deflated.blockBytes);
    source = DeflatedSource::Make(zip_, content, std::move(deflated));
    std::string().swap(content);
  } else {
    // libzip reads the source at Close; the content stays here until then.
    const std::string& kept = *added_.emplace_back(std::make_unique<std::string>(std::move(content)));
    source = zip_source_buffer(zip_, kept.empty() ? nullptr : kept.data(), kept.size(), 0);
  }
  if (!source) Fail("cannot add the entry " + std::string(name));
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
  std::string table;
  for (const std::uint32_t n : blockBytes)
    for (int b = 0; b < 4; ++b) table += static_cast<char>(n >> (8 * b));
  if (!table.empty() && table.size() <= 0xFFFF &&
      zip_file_extra_field_set(zip_, i, kBlockTableField, ZIP_EXTRA_FIELD_NEW,
                               reinterpret_cast<const zip_uint8_t*>(table.data()),
                               static_cast<zip_uint16_t>(table.size()), ZIP_FL_CENTRAL) < 0)
    Fail("cannot add the entry " + std::string(name));
}

void TArchive::Delete(std::string_view name) {
  for (long long index; (index = IndexOf(name)) >= 0; changed_ = true)
    if (zip_delete(zip_, static_cast<zip_uint64_t>(index)) < 0)
      Fail("cannot delete the entry " + std::string(name));
}

}  // namespace dorvanel
