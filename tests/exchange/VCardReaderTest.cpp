/*
 * Feeds vCard text to ReadVCards and compares the resulting table with the expected cells, one
 * record per outer card. Small hand-written cards cover the notations of versions 2.1, 3.0 and
 * 4.0, and generated files of several megabytes cover reading in runs. Besides the cells, the
 * tests check what the table reports about the reading: skipped properties, unknown charsets,
 * inner and unterminated cards, and whether names came in parts.
 */
#include "VCardReader.h"

#include "Cp1251Literal.h"

#include "ExchangeFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace dorvanel::literals;
using namespace dorvanel::exchange;
using namespace dorvanel::test;
using Records = std::vector<std::vector<std::string>>;

namespace {

// The body must end its last line with a break of its own, otherwise END:VCARD would join that
// line and the card would stay open.
std::string Card(const std::string& version, const std::string& body) {
  return "BEGIN:VCARD\r\nVERSION:" + version + "\r\n" + body + "END:VCARD\r\n";
}

struct VCardCase {
  const char* what;
  std::string file;
  // One list of COLUMN=value texts per card, in the order read. A card that yields no cell still
  // counts as a record, so {{}} means one empty card, not an empty table.
  Records records;
};

}  // namespace

TEST(VCardReader, ReadsThePropertiesOfEachVersion) {
  // Structured values are split at bare semicolons before escapes are undone, so Acme\; Sons stays
  // one part. Of an address, the city gets its own column and the other filled parts are joined
  // with a comma. Among telephone types FAX wins over WORK and HOME, and VOICE adds nothing. The
  // tel: prefix is removed only where VALUE=uri is given, so tel:keep stays whole.
  const VCardCase cases[] = {
      {"a folded 3.0 line loses the one blank after the break",
       Card("3.0", "NOTE:first part \r\n and the se\r\n\tcond\r\n"), {{"NOTE=first part and the second"}}},
      {"a folded 2.1 line keeps its blank", Card("2.1", "NOTE:one\r\n two\r\n"), {{"NOTE=one two"}}},
      {"quoted-printable Cyrillic of 2.1 in UTF-8 with a soft line break",
       Card("2.1", "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=D0=9F=D0=B5=D1=82=\r\n=D1=80=D0=BE=D0=B2;=D0=9F=D1=91=D1=82=D1=80;;;\r\n"),
       {{"N.FAMILY=Петров", "N.GIVEN=Пётр"}}},
      {"quoted-printable in Windows-1251, with a line break inside the value",
       Card("2.1", "NOTE;CHARSET=WINDOWS-1251;QUOTED-PRINTABLE:=C4=EE=EC=0D=0A=C2=F2=EE=F0=EE=E9\r\n"),
       {{"NOTE=Дом\r\nВторой"}}},
      {"2.1 bytes without a charset that are no UTF-8 are Windows-1251",
       Card("2.1", std::string("TITLE:") + "Инженер"_cp + "\r\n"), {{"TITLE=Инженер"}}},
      {"escapes of 3.0 text", Card("3.0", "NOTE:a\\, b\\; c\\\\d\\nnext\\Nlast\r\n"), {{"NOTE=a, b; c\\d\r\nnext\r\nlast"}}},
      {"any other escape of 3.0 and 4.0 is its character",
       Card("4.0", "URL:http\\://x.ru/\\\"a\\\"\r\nNOTE:end\\\r\n"), {{"URL=http://x.ru/\"a\"", "NOTE=end\\"}}},
      {"2.1 keeps a backslash before anything else", Card("2.1", "NOTE:C:\\temp\\; x\r\n"), {{"NOTE=C:\\temp; x"}}},
      {"structured N, ADR and ORG",
       Card("3.0", "N:Smith;John;Paul;Dr.;Jr.\r\nADR;TYPE=WORK:;Suite 5;1 Main St\\, East;Springfield;IL;62701;USA\r\n"
                   "ORG:Acme\\; Sons;Sales;North\r\n"),
       {{"N.FAMILY=Smith", "N.GIVEN=John", "N.ADDITIONAL=Paul", "N.PREFIX=Dr.", "N.SUFFIX=Jr.",
         "ADR=Suite 5, 1 Main St, East, IL, 62701, USA", "ADR.CITY=Springfield", "ORG=Acme; Sons",
         "ORG.UNIT=Sales; North"}}},
      {"several TEL and EMAIL with their types in every notation",
       Card("3.0", "TEL;TYPE=WORK,VOICE:1\r\nTEL;TYPE=home:2\r\nTEL;TYPE=cell:3\r\nTEL;TYPE=WORK;TYPE=FAX:4\r\n"
                   "TEL:5\r\nEMAIL;TYPE=INTERNET:a@x.ru\r\nEMAIL;TYPE=INTERNET,HOME:b@x.ru\r\n"),
       {{"TEL.WORK=1", "TEL.HOME=2", "TEL.CELL=3", "TEL.FAX=4", "TEL=5", "EMAIL=a@x.ru", "EMAIL=b@x.ru"}}},
      {"bare 2.1 types", Card("2.1", "TEL;WORK;VOICE:1\r\nTEL;HOME;FAX:2\r\nTEL;CELL:3\r\n"),
       {{"TEL.WORK=1", "TEL.FAX=2", "TEL.CELL=3"}}},
      {"4.0 quoted types and telephone URIs",
       Card("4.0", "TEL;VALUE=uri;TYPE=\"cell,voice\":tel:+7-900-1\r\nTEL;TYPE=work:tel:keep\r\n"),
       {{"TEL.CELL=+7-900-1", "TEL.WORK=tel:keep"}}},
      {"groups, FN, TITLE, URL, BDAY and the program's own property",
       Card("3.0", "item1.URL:http://x.ru\r\nitem1.X-ABLabel:site\r\nFN:John Smith\r\nTITLE:Boss\r\n"
                   "BDAY:1980-05-12\r\nX-DORVANEL-46:/tmp/f\r\n"),
       {{"URL=http://x.ru", "FN=John Smith", "TITLE=Boss", "BDAY=1980-05-12", "X-DORVANEL-46=/tmp/f"}}},
      {"two cards, LF line ends, lower-case names and a card inside a card",
       "begin:vcard\nversion:3.0\nfn:A\nAGENT:BEGIN:VCARD\nBEGIN:VCARD\nFN:inner\nEND:VCARD\nend:vcard\n"
       "BEGIN:VCARD\nVERSION:3.0\nFN:B\nEND:VCARD\n",
       {{"FN=A"}, {"FN=B"}}},
      {"empty values add no cell", Card("3.0", "N:;;;;\r\nNOTE:\r\n"), {{}}},
  };
  for (const VCardCase& c : cases) {
    ExchangeTable table = ReadVCards(c.file);
    EXPECT_EQ(Cells(table), c.records) << c.what;
    EXPECT_TRUE(table.vcard);
  }
}

// The folded PHOTO data and the empty line after it belong to one property, so PHOTO counts once
// in each card and REV behind it is still seen.
TEST(VCardReader, CountsThePropertiesItSkips) {
  ExchangeTable table = ReadVCards(
      Card("2.1", "PHOTO;ENCODING=BASE64;TYPE=JPEG:AAAA\r\n BBBB\r\n\r\nREV:2020\r\nFN:x\r\n") +
      Card("3.0", "PHOTO:data\r\nX-SKYPE:me\r\n"));
  EXPECT_EQ(table.skippedProperties, (std::map<std::string, std::size_t>{{"PHOTO", 2}, {"REV", 1}, {"X-SKYPE", 1}}));
  // The second card has nothing but skipped properties and remains as an empty record.
  EXPECT_EQ(Cells(table), (Records{{"FN=x"}, {}}));
  EXPECT_FALSE(table.structuredNames);
  // A single filled part of N is enough to set the flag, while FN alone in the table above leaves
  // it unset.
  EXPECT_TRUE(ReadVCards(Card("3.0", "N:a;;;;\r\n")).structuredNames);
}

TEST(VCardReader, IsToldByItsContent) {
  // A UTF-8 mark, line breaks and blanks may come before the opening line, and case is ignored.
  // Anything else in front, as in the CSV header below, rules a vCard out.
  EXPECT_TRUE(LooksLikeVCard("\xEF\xBB\xBF\r\n  begin:VCARD\r\n"));
  EXPECT_FALSE(LooksLikeVCard("Name,BEGIN:VCARD\r\n"));
  EXPECT_FALSE(LooksLikeVCard(""));
}

TEST(VCardReader, TheProgramsOwnPropertyNamesATypeCode) {
  EXPECT_EQ(DorvanelPropertyOf(0x2C), "X-DORVANEL-2C");
  EXPECT_EQ(CodeOfDorvanelProperty("x-dorvanel-2c"), 0x2C);
  // Exactly two hex digits must follow the prefix: one digit, a G or another prefix gives 0, which
  // stands for no code.
  for (const char* key : {"X-DORVANEL-2", "X-DORVANEL-2G", "X-OTHER-2C", "TEL"})
    EXPECT_EQ(CodeOfDorvanelProperty(key), 0) << key;
}

// A large file is read in runs of whole cards side by side: the same records,
// columns and counts as one reading, also when a cut would fall inside a card.
TEST(VCardReader, ALargeFileReadsAsOneReadingWould) {
  constexpr int kCards = 60000;  // about 6 MB: more than one run
  std::string file;
  Records expected;
  for (int i = 0; i < kCards; ++i) {
    const std::string n = std::to_string(i);
    // Hits cards 7, 1007 and so on up to 59007, which is 60 of the 60000. Their NOTE names an
    // unknown charset and gives no cell, so only the telephone is expected.
    if (i % 1000 == 7) {
      file += "BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE;CHARSET=x-none:z\r\nTEL;CELL:" + n + "\r\nEND:VCARD\r\n";
      expected.push_back({"TEL.CELL=" + n});
    } else {
      file += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Family " + n + ";Given;;;\r\nEMAIL:user" + n +
              "@example.org\r\nX-SKIP:1\r\nNOTE:a line of text so that the cards take some room\\, " + n + "\r\nEND:VCARD\r\n";
      expected.push_back({"N.FAMILY=Family " + n, "N.GIVEN=Given", "EMAIL=user" + n + "@example.org",
                          "NOTE=a line of text so that the cards take some room, " + n});
    }
  }
  // The last card has no END:VCARD. It is kept as a record and counted as unterminated.
  ExchangeTable table = ReadVCards(file + "BEGIN:VCARD\r\nFN:last\r\n");
  expected.push_back({"FN=last"});
  EXPECT_EQ(Cells(table), expected);
  // Columns stand in the order they first occur in the file: four from card 0, TEL.CELL from card
  // 7, FN from the last card. Joining the runs must keep this order whichever run finishes first.
  EXPECT_EQ(table.columns, (std::vector<std::string>{"N.FAMILY", "N.GIVEN", "EMAIL", "NOTE", "TEL.CELL", "FN"}));
  // 60000 less 60 gives 59940 cards with X-SKIP.
  EXPECT_EQ(table.skippedProperties.at("X-SKIP"), static_cast<std::size_t>(kCards - kCards / 1000));
  // The charset is written x-none in the file and counted under its upper-case name.
  EXPECT_EQ(table.changes.unknownCharsets.at("X-NONE"), static_cast<std::size_t>(kCards / 1000));
  EXPECT_EQ(table.changes.unterminatedCards, 1u);
  EXPECT_TRUE(table.structuredNames);

  // One card holding many cards: every cut in it falls inside the outer card.
  std::string nested = "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:outer\r\n";
  constexpr int kInner = 100000;  // about 6 MB
  for (int i = 0; i < kInner; ++i)
    nested += "BEGIN:VCARD\r\nFN:an inner card with a longer name, " + std::to_string(i) + "\r\nEND:VCARD\r\n";
  ExchangeTable outer = ReadVCards(nested + "END:VCARD\r\n");
  // A run that began at an inner BEGIN:VCARD would bring inner cards out as records of their own,
  // so the single record shows that no such cut was used.
  EXPECT_EQ(Cells(outer), (Records{{"FN=outer"}}));
  EXPECT_EQ(outer.changes.innerCards, static_cast<std::size_t>(kInner));
  // The inner END:VCARD lines close only their own cards. The final one closes the outer card,
  // which leaves nothing open.
  EXPECT_EQ(outer.changes.unterminatedCards, 0u);
}
