// dorvanel-tool find over small databases written here directly. Texts are
// UTF-8 literals; the stored values are their Windows-1251 form.
#include "RunTool.h"

#include "Archive.h"
#include "Cp1251.h"
#include "Cp1251Literal.h"
#include "Startup.h"
#include "TelBase.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

using namespace dorvanel;
using namespace dorvanel::test;

namespace {

using Row = std::initializer_list<std::pair<char, const char*>>;

// Codes of the shipped catalogue: surname, first name, city, note.
class ToolFindTest : public ToolTest {
 protected:
  // The path is set in the test's own process and outlives the fixture object, so the destructor
  // clears it again for the tests that run later.
  ToolFindTest() { SetCatalogPath((std::filesystem::path(DORVANEL_TOOL).parent_path() / "LV").string()); }
  ~ToolFindTest() override { SetCatalogPath(""); }

  // A database holding `rows`, and PARAM with Noc when `noc` is given.
  void MakeBase(std::initializer_list<Row> rows, std::optional<bool> noc = std::nullopt) {
    TTelBase store;
    for (const Row& row : rows) {
      // Row numbers start at 0 and follow the order of `rows`; the expected outputs below count on
      // that.
      const int r = store.AddRow();
      // The cast keeps a code above 127 from turning negative where char is signed. value() throws
      // on a literal with no Windows-1251 form, so a mistyped test text cannot slip in as an empty
      // field.
      for (const auto& [code, utf8] : row)
        store.AddField(r, static_cast<unsigned char>(code), Utf8ToCp1251(utf8).value());
    }
    TArchive zip;
    zip.SetFileName(db);
    zip.Open();
    // The order matters: PARAM goes in before the password is set and Base after it. Without `noc`
    // there is no PARAM entry at all, which is a case of its own and not the same as Noc=0.
    if (noc) zip.Add("PARAM", std::string("[параметры]\r\nNoc="_cp) +
                                  (*noc ? "1" : "0") + "\r\n\r\n");
    zip.SetPassword(kDefaultArchivePassword);
    zip.Add("Base", store.SaveToStream());
    zip.Close();
  }

  ToolRun Find(std::vector<std::string> args) {
    args.insert(args.begin(), {"find", db});
    return Run(args);
  }

  const std::string db = Path("base.alz");
};

// Stored in this order they are rows 0, 1 and 2. Иванов and Ивлев share the first letters and the
// city, and Петров alone has a note, so a condition can pick out one row, two or none.
const Row kIvanov = {{'"', "Иванов"}, {'*', "Иван"}, {'5', "Москва"}};
const Row kPetrov = {{'"', "Петров"}, {'*', "Пётр"}, {'5', "Тверь"}, {'0', "Звонить\r\nёлка"}};
const Row kIvlev = {{'"', "Ивлев"}, {'5', "Москва"}};

}  // namespace

TEST_F(ToolFindTest, PrintsTheFoundRowsThenTheStatus) {
  MakeBase({kIvanov, kPetrov, kIvlev});
  struct Case { std::vector<std::string> args; std::string out; };
  // No condition finds every row. In mode 0 "ив" is found at the start of Иванов and Ивлев, in
  // mode 1 "ван" inside Иванов, and mode 2 takes a mask. Several types in one --line are
  // alternatives, and row 0 is listed once though both its names match. Several --line must hold
  // together: "ив" with "моск" leaves rows 0 and 2, with "тверь" none.
  const Case cases[] = {
      {{}, "0\n1\n2\nНайдено 3\n"},
      {{"--line", "0", "\"*", "ив"}, "0\n2\nНайдено 2\n"},
      {{"--line", "1", "\"*", "ван"}, "0\nНайдено 1\n"},
      {{"--line", "2", "\"", "ив*"}, "0\n2\nНайдено 2\n"},
      {{"--line", "0", "\"", "ив", "--line", "0", "5", "моск"}, "0\n2\nНайдено 2\n"},
      {{"--line", "0", "\"", "ив", "--line", "0", "5", "тверь"}, "Найдено 0\n"},
      {{"--line", "0", "0", "ёлка"}, "1\nНайдено 1\n"},  // the second line of a note
      {{"--line", "0", "\"", "нет", "--line", "2", "\"", "[ив"}, "Найдено 0\n"},  // never tested
      {{"--repeat", "3", "--line", "0", "*", "пётр"}, "1\nНайдено 1\n"},
  };
  for (const Case& c : cases) {
    ToolRun run = Find(c.args);
    EXPECT_EQ(run.exit, 0) << run.err;
    // back() on an empty vector is undefined, hence the separate label for the case without
    // arguments.
    EXPECT_EQ(run.out, c.out) << (c.args.empty() ? "" : c.args.back());
  }
}

// A faulty mask is a faulty command line: told on the standard error, exit 2,
// and nothing on the standard output a script would read as found rows.
TEST_F(ToolFindTest, AFaultyMaskIsAnErrorOfTheCommandLine) {
  MakeBase({kIvanov, kPetrov, kIvlev});
  // Some row has a field of either type, so the unclosed bracket does get tested here, unlike in
  // the case above where the first condition leaves no row. The note is tried too because it is
  // matched line by line.
  for (const char* types : {"\"", "0"}) {
    ToolRun run = Find({"--line", "2", types, "[ив"});
    EXPECT_EQ(run.exit, 2) << types;
    EXPECT_EQ(run.out, "") << types;
    EXPECT_EQ(run.err, "dorvanel-tool find: Ошибка в маске\n") << types;
  }
}

TEST_F(ToolFindTest, NocComesFromTheDatabaseUnlessGiven) {
  const Row yolka = {{'"', "ёлкин"}};
  // No PARAM, Noc=0 and Noc=1; the first must behave like the second, as value_or(false) below
  // says.
  for (std::optional<bool> stored : {std::optional<bool>(), std::optional<bool>(false), std::optional<bool>(true)}) {
    MakeBase({yolka}, stored);
    const bool merged = stored.value_or(false);
    // With Noc on, ё and е count as one letter, so "елкин" finds "ёлкин"; with it off the search
    // finds nothing.
    EXPECT_EQ(Find({"--line", "0", "\"", "елкин"}).out, merged ? "0\nНайдено 1\n" : "Найдено 0\n");
    EXPECT_EQ(Find({"--noc", "1", "--line", "0", "\"", "елкин"}).out, "0\nНайдено 1\n");
    EXPECT_EQ(Find({"--noc", "0", "--line", "0", "\"", "ёлкин"}).out, "0\nНайдено 1\n");
    // For the database that stores Noc=1 this shows --noc 0 winning over the stored value, as
    // --noc 1 above wins over a stored 0.
    EXPECT_EQ(Find({"--noc", "0", "--line", "0", "\"", "елкин"}).out, "Найдено 0\n");
  }
}

TEST_F(ToolFindTest, BadArgumentsAndFilesAreClearErrors) {
  MakeBase({kIvanov});
  WriteFile(Path("text.alz"), "just text\n");
  struct Case { std::vector<std::string> args; int exit; std::string message; };
  const Case cases[] = {
      {{"find"}, 2, "не хватает аргумента: путь к базе данных"},
      {{"find", Path("none.alz")}, 1, "нет базы данных"},
      {{"find", Path("text.alz")}, 1, "dorvanel-tool find: "},
      {{"find", db, "extra"}, 2, "лишний аргумент: extra"},
      {{"find", db, "--line", "3", "\"", "x"}, 2, "--line 1: режим: нужно целое число от 0 до 2, а не 3"},
      {{"find", db, "--line", "0", "\"", "x", "--line", "z", "\"", "x"}, 2, "--line 2: режим"},
      {{"find", db, "--line", "0", "\""}, 2, "--line: не хватает значений (нужно 3)"},
      {{"find", db, "--line", "0", "\"", "😀"}, 1, "--line 1: текст: текст не в UTF-8"},  // not in Windows-1251
      {{"find", db, "--noc", "2"}, 2, "--noc: нужно целое число от 0 до 1, а не 2"},
      {{"find", db, "--repeat", "0"}, 2, "--repeat: нужно целое число"},
      {{"find", db, "--repeat", "1x"}, 2, "--repeat: нужно целое число"},
  };
  // Run and not Find, since the first cases need a command line without the usual database path.
  for (const Case& c : cases) {
    ToolRun run = Run(c.args);
    EXPECT_EQ(run.exit, c.exit) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "") << c.message;
  }
}
