/*
 * Checks the in-memory INI store: StreamToIni parses text into a TMemIni, the Read and Write
 * methods work on it, and IniToStream turns it back into text. Section and key names match without
 * regard to case, Cyrillic in the code page included, while the first spelling and the
 * first-written order are kept. Reads take a default that is returned when the key is missing or
 * its value does not parse.
 */
#include "MemIni.h"
#include "Cp1251Literal.h"

#include <gtest/gtest.h>

using namespace dorvanel;

TEST(MemIni, WritesSectionsAndKeysInFirstWrittenOrder) {
  TMemIni ini;
  ini.WriteString("x", "k", "1");
  ini.WriteString("x", "m", "2");
  ini.AddSection("y");
  // A blank line closes each section, the empty one too, so "[y]" is followed by two line ends.
  EXPECT_EQ(IniToStream(ini), "[x]\r\nk=1\r\nm=2\r\n\r\n[y]\r\n\r\n");

  ini.WriteString("Y", "a", "b");
  ini.WriteInteger("X", "K", -7);  // same key, other case: value replaced in place
  ini.WriteBool("x", "flag", true);
  EXPECT_EQ(IniToStream(ini), "[x]\r\nk=-7\r\nm=2\r\nflag=1\r\n\r\n[y]\r\na=b\r\n\r\n");
}

TEST(MemIni, ReadsTrimmedLinesWithEveryLineEnd) {
  // CRLF, a lone LF and a lone CR each end a line, and the last line needs no end. A line splits
  // at its first '=', so "eq=a=b" gives the value "a=b".
  TMemIni ini = StreamToIni(
      "ignored=before section\r\n"
      "  [ Main ]  \r\n"
      "; a comment\n"
      "  Name = two words  \r"
      "empty=\r\n"
      "eq=a=b\n"
      "\n"
      "name=second value is ignored\r\n"
      "[other]\r\n"
      "n=12");
  EXPECT_EQ(ini.SectionNames(), (std::vector<std::string>{"Main", "other"}));
  EXPECT_EQ(ini.ReadString("MAIN", "name", "?"), "two words");
  EXPECT_EQ(ini.ReadString("main", "empty", "?"), "");
  EXPECT_EQ(ini.ReadString("main", "eq", "?"), "a=b");
  EXPECT_EQ(ini.ReadString("main", "ignored", "?"), "?");
  EXPECT_EQ(ini.ReadInteger("other", "n", 0), 12);
  EXPECT_EQ(ini.KeyNames("main"), (std::vector<std::string>{"Name", "empty", "eq"}));
}

TEST(MemIni, IntegersAndBooleansFallBackToDefaults) {
  TMemIni ini = StreamToIni("[s]\nt=1\nf=0\nneg=-16777208\nbig=71776119061217535\n"
                            "junk=12ab\nplus=+5\nhuge=99999999999\nsp=\nb2=2\n");
  struct Case { const char* key; std::int32_t def; std::int32_t expected; };
  // 99999999999 is above the 32-bit maximum 2147483647, so "huge" yields its default 3 instead of
  // a cut-off number. "12ab" is refused whole, not read as 12.
  const Case ints[] = {{"neg", 0, -16777208}, {"junk", 9, 9}, {"plus", 0, 5},
                       {"huge", 3, 3},        {"sp", 4, 4},   {"missing", 8, 8}};
  for (const Case& c : ints) EXPECT_EQ(ini.ReadInteger("s", c.key, c.def), c.expected) << c.key;
  EXPECT_EQ(ini.ReadInt64("s", "big", 0), 71776119061217535);
  EXPECT_TRUE(ini.ReadBool("s", "t", false));
  EXPECT_FALSE(ini.ReadBool("s", "f", true));
  // Any number other than 0 counts as true; text that is no number gives the default.
  EXPECT_TRUE(ini.ReadBool("s", "b2", false));
  EXPECT_TRUE(ini.ReadBool("s", "junk", true));
  EXPECT_FALSE(ini.ReadBool("nosuch", "t", false));
}

TEST(MemIni, TextWithoutSectionHasNoKeys) {
  TMemIni ini = StreamToIni("a=1\r\nb=2\r\n");
  EXPECT_TRUE(ini.Sections().empty());
  EXPECT_EQ(ini.ReadString("", "a", "d"), "d");
}

TEST(MemIni, EraseAndDelete) {
  TMemIni ini = StreamToIni("[a]\nk=1\nj=2\n[b]\nk=3\n");
  ini.DeleteKey("A", "K");
  ini.EraseSection("B");
  EXPECT_EQ(IniToStream(ini), "[a]\r\nj=2\r\n\r\n");
  EXPECT_TRUE(ini.ValueExists("a", "J"));
  EXPECT_FALSE(ini.SectionExists("b"));
  EXPECT_EQ(IniToStream(StreamToIni(IniToStream(ini))), IniToStream(ini));
}

// Lookups through the name hashes: every key of a big text found under any
// letter case, the first value kept, and changes after a delete still found.
TEST(MemIni, ManyKeysAreFoundIgnoringCaseAfterChanges) {
  std::string text = "[Раздел]\n"_cp;
  for (int k = 0; k < 5000; ++k) text += "ключ"_cp + std::to_string(k) + "=" + std::to_string(k) + "\n";
  // The second header differs only in case, so it reopens the first section: ключ5000 joins the
  // other keys and the section count stays 1.
  text += "КЛЮЧ7=second\n[раздел]\nключ5000=5000\n"_cp;
  TMemIni ini = StreamToIni(text);
  ASSERT_EQ(ini.Sections().size(), 1u);
  for (int k = 0; k <= 5000; ++k)
    ASSERT_EQ(ini.ReadString("РАЗДЕЛ"_cp, "КЛЮЧ"_cp + std::to_string(k), "-"), std::to_string(k)) << k;
  // ключ0 is the first key, so its removal moves all later ones up; finding ключ4999 afterwards
  // shows that the lookup followed the move.
  ini.DeleteKey("раздел"_cp, "ключ0"_cp);
  ini.WriteString("раздел"_cp, "новый"_cp, "n");
  ini.EraseSection("нет"_cp);
  EXPECT_FALSE(ini.ValueExists("раздел"_cp, "ключ0"_cp));
  EXPECT_EQ(ini.ReadString("раздел"_cp, "ключ4999"_cp, "-"), "4999");
  EXPECT_EQ(ini.ReadString("РАЗДЕЛ"_cp, "НОВЫЙ"_cp, "-"), "n");
  // "x" stands behind the section erased next, so it must still be found after it becomes the
  // first.
  ini.WriteString("x", "k", "1");
  ini.EraseSection("раздел"_cp);
  EXPECT_EQ(ini.ReadString("X", "K", "-"), "1");
}
