/*
 * Takes rows through the whole exchange: a store is exported to text, read back into a table,
 * mapped by ProposeCodes and turned by BuildRows into rows with a summary. The round-trip tests
 * compare what comes back with what went in, while others fix the exact bytes that vCard and CSV
 * files must hold. The remaining tests call ImportIntoBase on real files in the test's folder,
 * which the fixture has made the program folder. They show that an import adds to a database, that
 * a failed one changes nothing, and that two processes can import at once.
 */
#include "ImportRows.h"

#include "Archive.h"
#include "OpenDatabase.h"
#include "CsvReader.h"
#include "ExchangeFixture.h"
#include "ExchangeWriters.h"
#include "ExeFolder.h"
#include "FieldMapping.h"
#include "ListVar.h"
#include "SettingsFile.h"
#include "Startup.h"
#include "TelBase.h"
#include "VCardReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

using namespace dorvanel;
using namespace dorvanel::exchange;
using namespace dorvanel::test;

namespace {

class ImportRowsTest : public ProgramFolderTest {
 protected:
  // Rows as written and read back, compared without the order of the fields.
  static std::vector<ImportRow> Sorted(std::vector<ImportRow> rows) {
    // Sorting by code and then by value also hides the order of repeated values of one code, so
    // tests that use this do not check it. The order of the rows still counts.
    for (ImportRow& row : rows) std::stable_sort(row.begin(), row.end());
    return rows;
  }
};

}  // namespace

TEST_F(ImportRowsTest, BuildsRowsAndCountsWhatIsLeftOut) {
  ExchangeTable table;
  table.columns = {"a", "b", "c"};
  // The lengths are given because a plain literal would end at the NUL and lose the byte under
  // test. Values with 0x00 or 0x1F are dropped whole, while a malformed byte costs only itself and
  // becomes "?".
  table.records = {
      {{0, "Иван"}, {1, "skipped"}, {2, "line\none"}},
      {{0, "日本 Ω"}, {2, std::string_view("bad\x1F", 4)}, {0, std::string_view("nul\0", 4)}},
      {{1, "only skipped"}},
      {{0, "x\xC3"}},  // a malformed byte
  };
  table.skippedProperties = {{"PHOTO", 2}};
  // The codes go by column index, so 0 drops column "b". That leaves the third record with
  // nothing: it counts as empty and its value as unmapped, giving 3 rows from 4 records. The lone
  // LF in "line\none" becomes CR LF.
  ImportBatch batch = BuildRows(table, {'A', 0, 'C'});
  EXPECT_EQ(batch.rows, (std::vector<ImportRow>{{{'A', "Иван"_cp}, {'C', "line\r\none"}}, {{'A', "?? ?"}}, {{'A', "x?"}}}));
  const ImportSummary& s = batch.summary;
  EXPECT_EQ(s.rows, 3u);
  EXPECT_EQ(s.values, 4u);
  EXPECT_EQ(s.unmapped, 2u);
  EXPECT_EQ(s.forbidden, 2u);
  // Ω, 日, 本 and the U+FFFD that stands for the malformed byte make four.
  EXPECT_EQ(s.characters.Replaced(), 4u);
  EXPECT_EQ(s.emptyRecords, 1u);
  EXPECT_EQ(SummaryText(s), "Добавлено записей: 3\nДобавлено значений: 4\n"
                            "Пропущено значений в столбцах без типа: 2\n"
                            "Пропущено значений с символами 0x00 или 0x1F: 2\n"
                            "Символов, которых нет в Windows-1251, заменено на \"?\": 4 (Ω, 日, 本, \uFFFD)\n"
                            "Пропущено пустых записей: 1\n"
                            "Пропущено неизвестных свойств vCard: 2 (PHOTO ×2)\n");
}

TEST_F(ImportRowsTest, ExportThenImportKeepsEveryValue) {
  TTelBase store;
  // The birthday is already in ISO form, since the vCard export rewrites other forms and the row
  // would not come back equal. The 60 letters "x" after "TITLE:" leave 9 of a line's 75 bytes for
  // two-byte Cyrillic letters, so folding by bytes alone would cut a letter in half. The last row
  // has a code without a type, and a value of spaces that must not be trimmed.
  const std::vector<ImportRow> rows = {
      {{'"', "Иванов"_cp}, {'*', "Иван"_cp}, {'7', "Иванович"_cp}, {'-', "ООО \"Рога; и, копыта\""_cp},
       {'1', "+7 (495) 111-22-33"}, {'1', "второй рабочий"_cp}, {'4', "8 900"}, {'!', "fax"},
       {',', "a@x.ru"}, {',', "b@x.ru"}, {'2', "http://x.ru/a,b;c"}, {'5', "Москва"_cp},
       {'6', "ул. Ленина, 1\\2"_cp}, {'6', "второй адрес"_cp}, {'9', "1980-05-12"},
       {'0', "строка 1\r\nстрока 2 = конец="_cp}, {'F', "/tmp/file"}, {'"', "вторая фамилия"_cp},
       {'8', std::string(60, 'x') + "длинная должность, которую надо переносить по строкам"_cp}},
      {{'-', " только фирма "_cp}},
      {{'Q', "code the catalogue lacks"}, {'0', "  "}},
  };
  for (const ImportRow& row : rows) {
    const int r = store.AddRow();
    for (const auto& [code, value] : row) store.AddField(r, code, value);
  }
  store.AddRow();  // a row without fields is not exported
  const ListVar types;
  for (bool vcard : {true, false}) {
    const std::string text = vcard ? ExportVCard(store) : ExportCsv(store);
    // Both formats go through the same call; the reader tells a vCard from the text itself,
    // whatever DetectCsv made of it.
    ExchangeTable table = ReadExchangeFile(text, DetectCsv(text));
    EXPECT_EQ(table.vcard, vcard);
    ImportBatch batch = BuildRows(table, ProposeCodes(table, types));
    EXPECT_EQ(Sorted(batch.rows), Sorted(rows)) << text;
    EXPECT_EQ(batch.summary.characters.Replaced(), 0u);
  }
}

// Type names that look like something else to the reader: a separator the
// CSV detection would take, a column of another type, data rather than a
// header, a vCard property. Each row holds a value of every type in `codes`.
TEST_F(ImportRowsTest, ExportThenImportKeepsTypesWhoseNamesMislead) {
  struct Case {
    const char* name;  // of the type 'Q'
    bool vcard;
    const char* codes;
  };
  const Case cases[] = {
      {"Телефон; факс"_cp, false, "Q"},
      {"X-DORVANEL-30", false, "Q"},
      {"x-dorvanel-30 старое"_cp, false, "Q"},
      {"@", false, "Q"},
      {"112", false, "Q"},
      {"=Итог"_cp, false, "Q"},  // a header a spreadsheet would run
      {"Note", true, "0Q"},
      {"Title", true, "8Q"},
      {"Email", true, ",Q"},
  };
  for (const Case& c : cases) {
    // The catalogue is rewritten before the case's store is made, and the import below maps with
    // the types of that same store.
    WriteCatalog(ProgramCatalog() + TypeRecord('Q', c.name, "Q", '2'));
    TTelBase store;
    std::vector<ImportRow> rows(1);
    // The codes carry the same text, so a 'Q' value taken for a note would show as two fields
    // under '0'. The line break in it also makes the CSV cell need quotes.
    for (const char* code = c.codes; *code; ++code) rows[0].emplace_back(*code, "строка 1\r\nстрока 2"_cp);
    const int r = store.AddRow();
    for (const auto& [code, value] : rows[0]) store.AddField(r, code, value);
    const std::string text = c.vcard ? ExportVCard(store) : ExportCsv(store);
    ExchangeTable table = ReadExchangeFile(text, DetectCsv(text));
    EXPECT_EQ(Sorted(BuildRows(table, ProposeCodes(table, store.Types())).rows), Sorted(rows)) << text;
  }
}

TEST_F(ImportRowsTest, VCardLinesAreFoldedAndCsvCellsQuoted) {
  TTelBase store;
  const int r = store.AddRow();
  store.AddField(r, '0', std::string(100, 'a'));
  store.AddField(r, '8', "ab,\"c\"");
  const std::string vcard = ExportVCard(store);
  // "NOTE:" and 70 letters fill the 75 bytes of a line. The space that opens the next line marks
  // the fold and is no part of the value.
  EXPECT_NE(vcard.find("NOTE:" + std::string(70, 'a') + "\r\n " + std::string(30, 'a') + "\r\n"), std::string::npos)
      << vcard;
  EXPECT_EQ(ExportCsv(store), "Примечание,Должность\r\n" + std::string(100, 'a') + ",\"ab,\"\"c\"\"\"\r\n");
}

TEST_F(ImportRowsTest, ImportKeepsTheRowsOfAnExistingDatabase) {
  const std::string path = folder_.Path("base.alz");
  ImportBatch first{{{{'"', "A"}}}, {}};
  ImportIntoBase(settings_, path, first);
  EXPECT_EQ(RowsInDatabase(settings_, path), first.rows);
  std::vector<std::size_t> progress;
  ImportBatch second{{{{'*', "B"}}, {{',', "c@x"}}}, {}};
  // The total counts the rows being added, 2, and not the 3 that the database holds afterwards.
  // Only the last report is fixed, so the import may report as often as it likes before it.
  ImportIntoBase(settings_, path, second, [&](std::size_t done, std::size_t total) {
    EXPECT_EQ(total, 2u);
    progress.push_back(done);
  });
  EXPECT_EQ(RowsInDatabase(settings_, path), (std::vector<ImportRow>{{{'"', "A"}}, {{'*', "B"}}, {{',', "c@x"}}}));
  EXPECT_EQ(progress.back(), 2u);
}

TEST_F(ImportRowsTest, AFailedImportLeavesTheTargetAsItWas) {
  const std::string notADatabase = folder_.Path("text.alz");
  WriteFile(notADatabase, "just text");
  ImportBatch batch{{{{'"', "A"}}}, {}};
  // The target exists but is no database: the import must throw and leave its bytes alone, not
  // replace it with a fresh database.
  EXPECT_THROW(ImportIntoBase(settings_, notADatabase, batch), EInOutError);
  EXPECT_EQ(ReadFile(notADatabase), "just text");

  const std::string path = folder_.Path("base.alz");
  ImportIntoBase(settings_, path, batch);
  const std::string before = ReadFile(path);
  std::filesystem::remove(folder_.Path("LV"));  // the catalogue is read before anything is written
  EXPECT_THROW(ImportIntoBase(settings_, path, batch), EInOutError);
  EXPECT_EQ(ReadFile(path), before);
  // With the catalogue gone, a path that did not exist must not be left behind as a new file
  // either.
  EXPECT_THROW(ImportIntoBase(settings_, folder_.Path("new.alz"), batch), EInOutError);
  EXPECT_FALSE(std::filesystem::exists(folder_.Path("new.alz")));
}

// Two imports into one database at the same time: each reads, adds and writes
// under the file's lock, so no row of either is lost.
TEST_F(ImportRowsTest, TwoImportsAtOnceKeepEveryRow) {
  const std::string path = folder_.Path("base.alz");
  ImportIntoBase(settings_, path, ImportBatch{{{{'"', "first"}}}, {}});
  constexpr int kEach = 12;
  auto import = [&](const char* who) {
    for (int i = 0; i < kEach; ++i)
      ImportIntoBase(settings_, path, ImportBatch{{{{'"', who + std::to_string(i)}}}, {}});
  };
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Failures in the child cannot reach the parent's test result, so they travel as the exit
    // status. Catching everything keeps an exception from carrying the child on into the test
    // runner, and _exit ends it without running the fixture's destructors.
    int status = 0;
    try {
      import("a");
    } catch (...) {
      status = 1;
    }
    ::_exit(status);
  }
  import("b");
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // One row from the first import and 12 from each process make 25; a lost update would leave
  // fewer.
  EXPECT_EQ(RowsInDatabase(settings_, path).size(), 1u + 2 * kEach);
}

// What strict readers ask of a vCard: one BDAY, and that an ISO 8601 date;
// one ADR per address; escapes only of \\ \, \; and \n; lines of at most 75
// bytes. A birthday that is no date, or a second one, is kept as a note.
TEST_F(ImportRowsTest, TheVCardExportKeepsToWhatStrictReadersAsk) {
  TTelBase store;
  const std::vector<ImportRow> rows = {
      {{'"', "Иванов"_cp}, {'9', "7.5.1840"}, {'9', "20/01/1991"}, {'9', "весной"_cp},
       {'6', "ул. Ленина, 1; кв. 2"_cp}, {'6', "второй адрес"_cp}, {'5', "Москва"_cp}, {'0', "a\\b:c"}},
      {{'9', "--12-31"}, {'5', "Тверь"_cp}},
  };
  for (const ImportRow& row : rows) {
    const int r = store.AddRow();
    for (const auto& [code, value] : row) store.AddField(r, code, value);
  }
  const std::string text = ExportVCard(store);
  std::vector<std::vector<std::string>> cards;  // unfolded lines of each card
  for (std::string_view rest = text; !rest.empty();) {
    const std::size_t end = rest.find("\r\n");
    // Every line, the last one included, must end in CR LF. The length is then measured in bytes
    // and before unfolding, so the space that opens a continuation line counts too.
    ASSERT_NE(end, std::string_view::npos);
    const std::string_view line = rest.substr(0, end);
    EXPECT_LE(line.size(), 75u) << line;
    if (line.starts_with(' '))
      cards.back().back() += line.substr(1);
    else if (line == "BEGIN:VCARD")
      cards.emplace_back();
    else
      cards.back().emplace_back(line);
    rest.remove_prefix(end + 2);
  }
  // The colon right after the name means that a property with parameters is not found here.
  auto linesOf = [](const std::vector<std::string>& card, std::string_view name) {
    std::vector<std::string> found;
    for (const std::string& line : card)
      if (line.starts_with(std::string(name) + ":")) found.push_back(line);
    return found;
  };
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_EQ(linesOf(cards[0], "BDAY"), std::vector<std::string>{"BDAY:1840-05-07"});
  // The second birthday is a valid date, but BDAY is taken, so the note keeps it as it was typed
  // and not in ISO form.
  EXPECT_EQ(linesOf(cards[0], "NOTE"), (std::vector<std::string>{"NOTE:День рождения: 20/01/1991",
                                                                 "NOTE:День рождения: весной", "NOTE:a\\\\b:c"}));
  // The one city goes with the first address and is not repeated in the second; in the other card
  // a city without an address still gets an ADR of its own.
  EXPECT_EQ(linesOf(cards[0], "ADR"),
            (std::vector<std::string>{"ADR:;;ул. Ленина\\, 1\\; кв. 2;Москва;;;", "ADR:;;второй адрес;;;;"}));
  EXPECT_EQ(linesOf(cards[1], "BDAY"), std::vector<std::string>{"BDAY:--12-31"});
  EXPECT_EQ(linesOf(cards[1], "ADR"), std::vector<std::string>{"ADR:;;;Тверь;;;"});
  for (const auto& card : cards)
    for (const std::string& line : card)
      for (std::size_t i = line.find('\\'); i != std::string::npos; i = line.find('\\', i + 2))
        EXPECT_NE(std::string_view("\\,;n").find(line[i + 1]), std::string_view::npos) << line;

  ExchangeTable table = ReadVCards(text);
  const std::vector<ImportRow> back = BuildRows(table, ProposeCodes(table, store.Types())).rows;
  // This is not an exact round trip: the first birthday comes back in ISO form and the other two
  // as notes, so eight fields still give eight.
  EXPECT_EQ(Sorted(back), Sorted({{{'"', "Иванов"_cp}, {'9', "1840-05-07"}, {'0', "День рождения: 20/01/1991"_cp},
                                   {'0', "День рождения: весной"_cp}, {'6', "ул. Ленина, 1; кв. 2"_cp},
                                   {'6', "второй адрес"_cp}, {'5', "Москва"_cp}, {'0', "a\\b:c"}},
                                  {{'9', "--12-31"}, {'5', "Тверь"_cp}}}));
}

TEST_F(ImportRowsTest, CsvCellsASpreadsheetWouldRunGetAnApostrophe) {
  TTelBase store;
  const ImportRow row = {{'0', "=1+2"}, {'1', "+7 900"}, {'3', "-5"}, {',', "@home"}, {'2', "'=x"}, {'8', "a=b"}};
  const int r = store.AddRow();
  for (const auto& [code, value] : row) store.AddField(r, code, value);
  const std::string guarded = ExportCsv(store);
  // Only the first character decides, so "a=b" stays bare. A value that already starts with "'="
  // gets a second apostrophe; the reader takes one off, and without the doubling "'=x" would come
  // back as "=x".
  EXPECT_EQ(guarded.substr(guarded.find("\r\n") + 2), "'=1+2,'+7 900,'-5,'@home,''=x,a=b\r\n");
  ExchangeTable table = ReadExchangeFile(guarded, DetectCsv(guarded));
  EXPECT_EQ(BuildRows(table, ProposeCodes(table, store.Types())).rows, std::vector<ImportRow>{row});

  const std::string plain = ExportCsv(store, {.guardFormulas = false});
  EXPECT_EQ(plain.substr(plain.find("\r\n") + 2), "=1+2,+7 900,-5,@home,'=x,a=b\r\n");
}
