// Damaged and hostile database files: each is refused with EDamagedFile (or
// the error that names its real fault), never read as less or other content.

#include "Archive.h"

#include "../TempFolder.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <functional>
#include <random>

using namespace dorvanel;
using dorvanel::test::ReadFile;
using dorvanel::test::TempFolder;
using dorvanel::test::WriteFile;

namespace {

std::string Noise(std::size_t size) {
  std::mt19937 gen(11);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>('a' + gen() % 4);  // compressible
  return bytes;
}

std::uint32_t Get32(const std::string& b, std::size_t at) {
  return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
         static_cast<std::uint8_t>(b[at + 2]) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}
std::uint16_t Get16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) |
                                    static_cast<std::uint8_t>(b[at + 1]) << 8);
}
void Put32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}

// Where an entry's headers are: the central one and the local one.
struct EntryAt {
  std::size_t central = 0, local = 0;
};

EntryAt Find(const std::string& b, const std::string& name) {
  const std::size_t end = b.rfind(std::string("PK\5\6", 4));
  std::size_t at = Get32(b, end + 16);
  for (int n = Get16(b, end + 10); n > 0; --n) {
    const std::size_t nameLength = Get16(b, at + 28);
    if (b.compare(at + 46, nameLength, name) == 0) return {at, Get32(b, at + 42)};
    at += 46 + nameLength + Get16(b, at + 30) + Get16(b, at + 32);
  }
  ADD_FAILURE() << "no entry " << name;
  return {};
}

// Field offsets in the central header; the local header has each 4 bytes
// earlier (they start at the CRC, which is at 16 and 14).
enum Field : std::size_t { kCrc = 16, kCompressed = 20, kSize = 24 };

void SetField(std::string& b, const std::string& name, Field field, std::uint32_t value) {
  const EntryAt e = Find(b, name);
  Put32(b, e.central + field, value);
  Put32(b, e.local + field - 2, value);
}

std::uint32_t FieldOf(const std::string& b, const std::string& name, Field field) {
  return Get32(b, Find(b, name).central + field);
}

class DamagedArchiveTest : public ::testing::Test {
 protected:
  DamagedArchiveTest() {
    zip.SetFileName(dir.Path("db.alz"));
    zip.Open();
    zip.SetPassword("secret");
    zip.Add("Base", Noise(5000));
    zip.ClearPassword();
    zip.Add("PARAM", Noise(3000));
    zip.Close();
    good = ReadFile(dir.Path("db.alz"));
  }

  // Extracts `name` from the file patched by `damage`.
  void Extract(const std::function<void(std::string&)>& damage, const std::string& name) {
    std::string bytes = good;
    damage(bytes);
    WriteFile(dir.Path("db.alz"), bytes);
    std::string content = "untouched";
    zip.SetPassword(name == "Base" ? "secret" : "");
    try {
      zip.OpenForReading();
      zip.Extract(name, content);
    } catch (...) {
      zip.Close();
      EXPECT_TRUE(content.empty() || content == "untouched") << "a failed read leaves no content";
      throw;
    }
    zip.Close();
  }

  TempFolder dir{"dorvanel-damaged-"};
  TArchive zip;
  std::string good;
};

}  // namespace

TEST_F(DamagedArchiveTest, DamageIsAnErrorNeverLessContent) {
  using Damage = std::function<void(std::string&)>;
  struct Case {
    const char* what;
    const char* entry;
    Damage damage;
  } cases[] = {
      {"rows with both sizes 0", "Base",
       [](std::string& b) {
         SetField(b, "Base", kSize, 0);
         SetField(b, "Base", kCompressed, 0);
       }},
      {"rows with their size 0", "Base", [](std::string& b) { SetField(b, "Base", kSize, 0); }},
      {"size 0", "PARAM", [](std::string& b) { SetField(b, "PARAM", kSize, 0); }},
      {"size 1 short", "PARAM",
       [](std::string& b) { SetField(b, "PARAM", kSize, FieldOf(b, "PARAM", kSize) - 1); }},
      {"size 1 over", "PARAM",
       [](std::string& b) { SetField(b, "PARAM", kSize, FieldOf(b, "PARAM", kSize) + 1); }},
      {"size 0xFFFFFFFF", "PARAM", [](std::string& b) { SetField(b, "PARAM", kSize, 0xFFFFFFFF); }},
      {"a compression bomb's size (100 MB)", "PARAM",
       [](std::string& b) { SetField(b, "PARAM", kSize, 100u << 20); }},
      {"wrong checksum", "PARAM",
       [](std::string& b) { SetField(b, "PARAM", kCrc, FieldOf(b, "PARAM", kCrc) ^ 1); }},
      {"compressed bytes changed", "PARAM",
       [](std::string& b) {
         const EntryAt e = Find(b, "PARAM");
         const std::size_t data = e.local + 30 + Get16(b, e.local + 26) + Get16(b, e.local + 28);
         b[data + 20] = static_cast<char>(b[data + 20] ^ 0x55);
       }},
      {"encrypted rows' bytes changed", "Base",
       [](std::string& b) {
         const EntryAt e = Find(b, "Base");
         const std::size_t data = e.local + 30 + Get16(b, e.local + 26) + Get16(b, e.local + 28);
         b[data + 40] = static_cast<char>(b[data + 40] ^ 0x55);
       }},
      {"plain entry marked encrypted", "PARAM",
       [](std::string& b) {
         const EntryAt e = Find(b, "PARAM");
         b[e.central + 8] = static_cast<char>(b[e.central + 8] | 1);
         b[e.local + 6] = static_cast<char>(b[e.local + 6] | 1);
       }},
      {"cut in the middle", "PARAM", [](std::string& b) { b.resize(b.size() / 2); }},
      {"no ZIP archive", "PARAM", [](std::string& b) { b = "[x]\r\nk=1\r\n"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      Extract(c.damage, c.entry);
      ADD_FAILURE() << "read without an error";
    } catch (const EDamagedFile& e) {
      EXPECT_NE(std::string(e.what()).find("the database file is damaged"), std::string::npos);
      EXPECT_EQ(e.File, dir.Path("db.alz"));
      EXPECT_EQ(e.Detail.find("No error"), std::string::npos) << "a fault without its reason: " << e.Detail;
    } catch (const std::exception& e) {
      ADD_FAILURE() << "not reported as damage: " << e.what();
    }
  }
}

TEST_F(DamagedArchiveTest, AWrongPasswordIsNoDamage) {
  zip.SetPassword("other");
  zip.OpenForReading();
  std::string content;
  EXPECT_THROW(zip.Extract("Base", content), EWrongPassword);
  zip.Close();
}

TEST(EntryLimits, RowsMayReachWhatAnIntHoldsOtherEntries64MiB) {
  EXPECT_EQ(MaxEntrySize("BASE"), 2147483647u);
  EXPECT_EQ(MaxEntrySize("PARAM"), 64u << 20);
  EXPECT_EQ(MaxEntrySize("SCIN\\x"), 64u << 20);
}

TEST_F(DamagedArchiveTest, NamesDifferingInCaseAreOneEntryForReadsAndWrites) {
  // Another program's archive holding both "Base" and "BASE": a read takes
  // the last one, and a write replaces both.
  zip.Open();
  zip.Add("PARAM", "first");
  zip.Close();
  // libzip refuses a second name differing only in case within one session,
  // so the second is added under another name and renamed in the bytes.
  zip.Open();
  zip.Add("PARAx", "second");
  zip.Close();
  std::string bytes = ReadFile(dir.Path("db.alz"));
  for (const char* header : {"PK\1\2", "PK\3\4"}) {
    std::size_t at = bytes.rfind(std::string(header, 4));
    const std::size_t name = at + (header[2] == 1 ? 46 : 30);
    ASSERT_EQ(bytes.compare(name, 5, "PARAx"), 0);
    bytes.replace(name, 5, "param");
  }
  WriteFile(dir.Path("db.alz"), bytes);
  std::string content;
  zip.OpenForReading();
  EXPECT_EQ(zip.Find("PARAM").size(), 2u);
  EXPECT_TRUE(zip.Extract("PARAM", content));
  zip.Close();
  EXPECT_EQ(content, "second");

  zip.Open();
  zip.Add("Param", "third");
  zip.Close();
  zip.OpenForReading();
  EXPECT_EQ(zip.Find("PARAM"), std::vector<std::string>{"Param"});
  EXPECT_TRUE(zip.Extract("PARAM", content));
  zip.Close();
  EXPECT_EQ(content, "third");
}

namespace {

// The entry as libzip itself decrypts, inflates and checks it; nothing when
// libzip finds a fault.
std::optional<std::string> LibzipContent(const std::string& path, const char* name, const char* password) {
  int code = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (!z) return std::nullopt;
  std::optional<std::string> content;
  if (zip_file_t* f = zip_fopen_encrypted(z, name, 0, password)) {
    std::string bytes;
    char buffer[4096];
    zip_int64_t n;
    while ((n = zip_fread(f, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(n));
    if (n == 0) content = bytes;
    zip_fclose(f);
  }
  zip_discard(z);
  return content;
}

std::size_t DataOffset(const std::string& b, const std::string& name) {
  const EntryAt e = Find(b, name);
  return e.local + 30 + Get16(b, e.local + 26) + Get16(b, e.local + 28);
}

}  // namespace

// The rows entry is decrypted here, not by libzip: for a flipped bit
// anywhere in its stored bytes (salt, password check, data) the read fails
// exactly when libzip's own read fails, with the same kind of error, and
// gives libzip's content when neither fails. A damaged authentication code
// is an error as well, which libzip's inflating read does not check once
// the deflated stream has ended.
TEST_F(DamagedArchiveTest, EncryptedRowsAreReadAsLibzipReadsThem) {
  const std::size_t data = DataOffset(good, "Base");
  const std::size_t stored = FieldOf(good, "Base", kCompressed);
  for (std::size_t at = 0; at < stored; at += at < 24 || at + 24 > stored ? 1 : 37) {
    SCOPED_TRACE("byte " + std::to_string(at) + " of " + std::to_string(stored));
    const auto flip = [&](std::string& b) { b[data + at] = static_cast<char>(b[data + at] ^ 0x10); };
    const bool code = at + 10 >= stored;
    std::string bytes = good;
    flip(bytes);
    WriteFile(dir.Path("libzip.alz"), bytes);
    const std::optional<std::string> expected = LibzipContent(dir.Path("libzip.alz"), "Base", "secret");
    try {
      Extract(flip, "Base");
      ASSERT_TRUE(expected && !code) << "read although damaged";
      std::string content;
      zip.OpenForReading();
      zip.Extract("Base", content);
      zip.Close();
      EXPECT_EQ(content, *expected);
    } catch (const EWrongPassword&) {
      EXPECT_FALSE(expected);
      EXPECT_LT(at, 18u) << "only the salt and the password check make the password wrong";
    } catch (const EDamagedFile& e) {
      if (code)
        EXPECT_NE(std::string(e.what()).find("cannot be read: CRC error"), std::string::npos) << e.what();
      else
        EXPECT_FALSE(expected) << e.what();
    }
  }
}

// WinZip AES comes with three key lengths; libzip writes each, and each is
// read back, deflated or stored, in pieces that together are the content.
TEST_F(DamagedArchiveTest, EveryAesKeyLengthIsRead) {
  const std::string content = Noise(200000);
  for (const zip_uint16_t method : {ZIP_EM_AES_128, ZIP_EM_AES_192, ZIP_EM_AES_256}) {
    for (const zip_int32_t compression : {ZIP_CM_DEFLATE, ZIP_CM_STORE}) {
      SCOPED_TRACE(std::to_string(method) + " " + std::to_string(compression));
      const std::string path = dir.Path("aes.alz");
      std::filesystem::remove(path);
      int code = 0;
      zip_t* z = zip_open(path.c_str(), ZIP_CREATE, &code);
      ASSERT_TRUE(z);
      zip_source_t* source = zip_source_buffer(z, content.data(), content.size(), 0);
      const zip_int64_t i = zip_file_add(z, "Base", source, 0);
      ASSERT_GE(i, 0);
      zip_set_file_compression(z, static_cast<zip_uint64_t>(i), compression, 9);
      zip_file_set_encryption(z, static_cast<zip_uint64_t>(i), method, "secret");
      ASSERT_EQ(zip_close(z), 0);

      TArchive aes;
      aes.SetFileName(path);
      aes.SetPassword("secret");
      aes.OpenForReading();
      std::string pieces;
      std::size_t count = 0;
      EXPECT_TRUE(aes.Read("Base", [&](std::string_view piece) {
        pieces += piece;
        ++count;
      }));
      aes.SetPassword("other");
      std::string none;
      EXPECT_THROW(aes.Extract("Base", none), EWrongPassword);
      aes.Close();
      EXPECT_TRUE(pieces == content);
      EXPECT_GT(count, 1u);
    }
  }
}

// Content of a megabyte or more is deflated here in blocks on several
// threads and stored by libzip as it is: libzip itself reads it back, with
// and without the password, for a content of exactly one block, of several
// with a short last one, and of text whose matches reach across blocks.
TEST_F(DamagedArchiveTest, LargeEntriesDeflatedInBlocksAreReadByLibzip) {
  std::string text;
  while (text.size() < (std::size_t{3} << 20))
    text += "Ivanov Petr; +7 (916) 123-45-67; " + std::to_string(text.size() % 977) + "\r\n";
  const std::string contents[] = {Noise(std::size_t{1} << 20), Noise((std::size_t{3} << 20) + 17), text};
  for (const std::string& content : contents) {
    for (const char* password : {"secret", ""}) {
      SCOPED_TRACE(std::to_string(content.size()) + " bytes, password \"" + password + "\"");
      const std::string path = dir.Path("large.alz");
      std::filesystem::remove(path);
      TArchive large;
      large.SetFileName(path);
      large.Open();
      large.SetPassword(password);
      large.Add("Base", content);
      large.Close();
      EXPECT_TRUE(LibzipContent(path, "Base", *password ? password : nullptr) == content);
      std::string read;
      large.OpenForReading();
      EXPECT_TRUE(large.Extract("Base", read));
      large.Close();
      EXPECT_TRUE(read == content);
    }
  }
  EXPECT_LT(std::filesystem::file_size(dir.Path("large.alz")), text.size() / 20) << "text deflates well across blocks";
}

// The sizes of the blocks in the central directory are only a hint: sizes
// that do not fit the blocks read the entry whole in one piece, and damage
// inside a block is damage either way.
TEST_F(DamagedArchiveTest, BlockSizesThatDoNotFitStillReadOnlyTheTrueContent) {
  std::string content;
  while (content.size() < (std::size_t{3} << 20)) content += "Petrov " + std::to_string(content.size() % 7919) + "\n";
  const std::string path = dir.Path("blocks.alz");
  TArchive blocks;
  blocks.SetFileName(path);
  blocks.Open();
  blocks.Add("PARAM", "[x]\r\n");
  blocks.Add("Base", content);
  blocks.Close();
  const std::string written = ReadFile(path);
  const EntryAt e = Find(written, "Base");
  const std::size_t extra = e.central + 46 + Get16(written, e.central + 28);
  const std::size_t table = written.find("dl", extra) + 4;  // the field's id, then its length
  ASSERT_LT(table, extra + Get16(written, e.central + 30));
  const auto read = [&](const std::string& bytes) {
    WriteFile(path, bytes);
    std::string got;
    blocks.OpenForReading();
    try {
      blocks.Extract("Base", got);
    } catch (...) {
      blocks.Close();
      throw;
    }
    blocks.Close();
    return got;
  };
  std::string swapped = written;  // the first two blocks' sizes exchanged: the same sum
  std::swap_ranges(swapped.begin() + static_cast<std::ptrdiff_t>(table),
                   swapped.begin() + static_cast<std::ptrdiff_t>(table + 4),
                   swapped.begin() + static_cast<std::ptrdiff_t>(table + 4));
  ASSERT_NE(swapped, written);
  EXPECT_TRUE(read(swapped) == content);
  std::string damaged = written;
  damaged[e.local + 30 + Get16(written, e.local + 26) + Get16(written, e.local + 28) +
          FieldOf(written, "Base", kCompressed) / 2] ^= 0x20;
  EXPECT_THROW(read(damaged), EDamagedFile);
}
