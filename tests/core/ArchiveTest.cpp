/*
 * Checks the archive that holds a database by writing real files in a temporary folder and reading
 * them back. Most tests bring the file into some state in one open and close, then look at it in
 * another, so that what they see has been through the disk. The password is a state of the archive
 * object and counts for the entries added or extracted after it is set. The later tests damage the
 * bytes or limit the file size, and check that an error is reported and no half-written file or
 * content remains.
 */
#include "Archive.h"

#include "Cp1251Literal.h"
#include "../TempFolder.h"
#include "FileSizeLimit.h"

#include <gtest/gtest.h>

#include <random>

using namespace dorvanel;
using dorvanel::test::FileSizeLimit;
using dorvanel::test::ReadFile;
using dorvanel::test::TempFolder;
using dorvanel::test::WriteFile;

namespace {

// The seed is fixed, so each run gets the same bytes. Random bytes hardly compress, so an entry
// takes about as much room in the file as its content, which the damage and size tests below rely
// on.
std::string Noise(std::size_t size) {
  std::mt19937 gen(7);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(gen());
  return bytes;
}

class ArchiveTest : public ::testing::Test {
 protected:
  ArchiveTest() { zip.SetFileName(dir.Path("db.alz")); }

  // One operation, opened before and closed after, as the program does.
  template <class F>
  void WithOpen(F&& f) {
    // Changes reach the disk by the time Close returns, so a test reads the file only after
    // WithOpen is done.
    zip.Open();
    f();
    zip.Close();
  }
  // A missing entry fails the test here and gives an empty string.
  std::string Extracted(std::string_view name) {
    std::string content;
    WithOpen([&] { EXPECT_TRUE(zip.Extract(name, content)) << name; });
    return content;
  }

  TempFolder dir{"dorvanel-db-"};
  TArchive zip;
};

}  // namespace

TEST(ArchiveMask, MatchesStarAndQuestionMarkIgnoringCase) {
  struct Case {
    const char* mask;
    const char* name;
    bool match;
  } cases[] = {
      {"*", "", true},
      {"*", "PARAM", true},
      {"SCIN/*", "scin/поиск"_cp, true},
      {"SCIN/*", "SCIN", false},
      {"B?SE", "base", true},
      {"B?SE", "BSE", false},
      {"*a*b", "xaxxb", true},
      {"*a*b", "xaxxbx", false},
      {"Я*"_cp, "ялка"_cp, true},  // Cyrillic case too
  };
  for (const Case& c : cases) EXPECT_EQ(MaskMatches(c.mask, c.name), c.match) << c.mask << " " << c.name;
}

TEST_F(ArchiveTest, EntriesKeepTheirBytesAndAreFoundIgnoringCase) {
  const std::string cyrillic = "SCIN\\Обыкновенный"_cp;
  WithOpen([&] {
    zip.Add("PARAM", "p");
    zip.Add(cyrillic, "config");
    // The length is given because the content begins with a zero byte, at which a plain literal
    // would end.
    zip.Add("ICON", std::string("\0\1", 2));
  });
  WithOpen([&] {
    // Names come back in the order of adding and in their stored form, while masks and lookups
    // accept either slash.
    EXPECT_EQ(zip.Find("*"), (std::vector<std::string>{"PARAM", StoredEntryName(cyrillic), "ICON"}));
    EXPECT_EQ(zip.Find("scin\\*"), std::vector<std::string>{StoredEntryName(cyrillic)});
    EXPECT_TRUE(zip.Exists("param"));
    EXPECT_TRUE(zip.Exists("scin/обыкновенный"_cp));  // other case
    EXPECT_FALSE(zip.Exists("PICTURE"));
    std::string none = "untouched";
    EXPECT_FALSE(zip.Extract("PICTURE", none));
  });
  EXPECT_EQ(Extracted("Scin\\обыкновенный"_cp), "config");
  EXPECT_EQ(Extracted("icon"), std::string("\0\1", 2));
}

TEST_F(ArchiveTest, AddingReplacesAnEntryOfTheSameName) {
  WithOpen([&] {
    zip.Add("Base", "old");
    zip.Add("PARAM", "p");
  });
  WithOpen([&] { zip.Add("BASE", "new"); });
  // The replacement goes to the end and brings its own spelling, so "BASE" now follows "PARAM".
  WithOpen([&] { EXPECT_EQ(zip.Find("*"), (std::vector<std::string>{"PARAM", "BASE"})); });
  EXPECT_EQ(Extracted("Base"), "new");
}

TEST_F(ArchiveTest, OnlyEntriesAddedUnderAPasswordAreEncrypted) {
  const std::string rows = Noise(1000);
  WithOpen([&] {
    zip.SetPassword("secret");
    zip.Add("Base", rows);
    zip.ClearPassword();
    zip.Add("PARAM", "[x]\r\n");
  });
  EXPECT_EQ(Extracted("PARAM"), "[x]\r\n");
  std::string content;
  zip.Open();
  // No password and a wrong one give the same error, and neither spoils the open archive: the
  // right password then works without reopening.
  EXPECT_THROW(zip.Extract("Base", content), EWrongPassword);
  zip.SetPassword("wrong");
  EXPECT_THROW(zip.Extract("Base", content), EWrongPassword);
  zip.SetPassword("secret");
  EXPECT_TRUE(zip.Extract("Base", content));
  zip.Close();
  EXPECT_EQ(content, rows);
}

TEST_F(ArchiveTest, CancelledUpdateLeavesTheFileAsItWas) {
  WithOpen([&] { zip.Add("Base", "rows"); });
  const std::string before = ReadFile(zip.FileName());
  WithOpen([&] {
    // From here on nothing may reach the file, neither the replacement, the deletion nor the new
    // entry, so the bytes are compared and not just the entries.
    zip.BeginUpdate();
    zip.Add("Base", "other rows");
    zip.Delete("Base");
    zip.Add("PARAM", "p");
    zip.CancelUpdate();
  });
  EXPECT_EQ(ReadFile(zip.FileName()), before);
}

TEST_F(ArchiveTest, AMissingFileBecomesAnEmptyArchiveAndStaysOneWhenEmptied) {
  WithOpen([] {});
  EXPECT_EQ(ReadFile(zip.FileName()), EmptyZipArchive());
  WithOpen([&] { zip.Add("PARAM", "p"); });
  WithOpen([&] { zip.Delete("param"); });
  EXPECT_EQ(ReadFile(zip.FileName()), EmptyZipArchive());
  WithOpen([&] { EXPECT_TRUE(zip.Find("*").empty()); });
}

TEST_F(ArchiveTest, RefusesFilesThatAreNoArchive) {
  WithOpen([&] { zip.Add("Base", Noise(5000)); });
  const std::string whole = ReadFile(zip.FileName());
  const std::string cases[] = {
      "this is a text file, not an archive\n",
      whole.substr(0, whole.size() / 2),  // truncated: its directory is gone
      whole.substr(0, whole.size() - 10),
  };
  // A zip file ends with a record of at least 22 bytes that leads to its directory, so losing the
  // last 10 bytes is enough to make it unreadable. A failed Open must leave the archive closed.
  for (const std::string& content : cases) {
    WriteFile(zip.FileName(), content);
    EXPECT_THROW(zip.Open(), EInOutError);
    EXPECT_FALSE(zip.IsOpen());
  }
}

TEST_F(ArchiveTest, DamagedOrUnknownDataIsNotExtracted) {
  WithOpen([&] { zip.Add("Base", Noise(5000)); });
  const std::string good = ReadFile(zip.FileName());
  std::string flipped = good;
  flipped[1000] = static_cast<char>(flipped[1000] ^ 0x55);  // inside the compressed data
  std::string unknown = good;  // a compression method no one knows, in both headers
  // The compression method is two bytes at offset 8 of the local header "PK\3\4" and at offset 10
  // of the central one "PK\1\2"; the third byte of the mark tells them apart.
  for (const char* header : {"PK\3\4", "PK\1\2"})
    unknown.replace(unknown.find(header) + (header[2] == 3 ? 8 : 10), 2, "\x42\x42");
  for (const std::string& bytes : {flipped, unknown}) {
    WriteFile(zip.FileName(), bytes);
    std::string content;
    zip.Open();
    EXPECT_THROW(zip.Extract("Base", content), EInOutError);
    zip.Close();
    // The damage may show only after some data was unpacked, but the caller must not get a part of
    // it.
    EXPECT_TRUE(content.empty());
  }
}

TEST_F(ArchiveTest, AFailedWriteKeepsTheFormerFileAndReportsIt) {
  WithOpen([&] { zip.Add("Base", "old rows"); });
  const std::string before = ReadFile(zip.FileName());
  zip.Open();
  zip.Add("Base", Noise(200000));
  {
    // The limit ends with this block, so the reads that follow are not affected. 200000 bytes of
    // noise cannot be squeezed under 4096.
    FileSizeLimit full(4096);
    EXPECT_THROW(zip.Close(), EInOutError);
  }
  EXPECT_FALSE(zip.IsOpen());
  EXPECT_EQ(ReadFile(zip.FileName()), before);
  const auto files = std::distance(std::filesystem::directory_iterator(dir.Path("")), {});
  EXPECT_EQ(files, 1);  // no temporary file left behind
  EXPECT_EQ(Extracted("Base"), "old rows");
}

TEST_F(ArchiveTest, AnArchiveInAMissingFolderCannotBeWritten) {
  zip.SetFileName(dir.Path("no/such/folder/db.alz"));
  // Both calls are inside the check, so the error may come from opening or from writing.
  EXPECT_THROW(
      {
        zip.Open();
        zip.Close();
      },
      EInOutError);
}
