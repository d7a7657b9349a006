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
  // The fixture fills TTelBase in the test process itself, so that process needs a catalogue as
  // well; it uses the LV in the tool's own folder.
  ToolFindTest() { SetCatalogPath((std::filesystem::path(DORVANEL_TOOL).parent_path() / "LV").string()); }
  ~ToolFindTest() override { SetCatalogPath(""); }

  // A database holding `rows`, and PARAM with Noc when `noc` is given.
  void MakeBase(std::initializer_list<Row> rows, std::optional<bool> noc = std::nullopt) {
    // PARAM goes in before SetPassword and Base after it, so the order of these calls decides
    // which entry is added with the password set. Keep it when adding entries.
    TTelBase store;
    for (const Row& row : rows) {
      const int r = store.AddRow();
      // value() throws when a literal has a character outside Windows-1251, so a mistyped row
      // fails the test instead of being stored altered.
      for (const auto& [code, utf8] : row)
        store.AddField(r, static_cast<unsigned char>(code), Utf8ToCp1251(utf8).value());
    }
    TArchive zip;
    zip.SetFileName(db);
    zip.Open();
    // With no `noc` the entry is left out altogether, which is a different case from a stored
    // Noc=0.
    if (noc) zip.Add("PARAM", std::string("[параметры]\r\nNoc="_cp) +
                                  (*noc ? "1" : "0") + "\r\n\r\n");
    zip.SetPassword(kDefaultArchivePassword);
    zip.Add("Base", store.SaveToStream());
    zip.Close();
  }

  // Puts the command and the database in front, so the cases list only what follows them. Tests
  // that need another path, or none, call Run directly.
  ToolRun Find(std::vector<std::string> args) {
    args.insert(args.begin(), {"find", db});
    return Run(args);
  }

  const std::string db = Path("base.alz");
};

// A Row is an initializer_list and owns nothing: its array lives as long as the variable declared
// here, and copies of the Row point to the same array. Returning a Row built inside a function
// would leave it dangling. The numbers find prints follow the order in which rows are given to
// MakeBase, from 0.
const Row kIvanov = {{'"', "Иванов"}, {'*', "Иван"}, {'5', "Москва"}};
const Row kPetrov = {{'"', "Петров"}, {'*', "Пётр"}, {'5', "Тверь"}, {'0', "Звонить\r\nёлка"}};
const Row kIvlev = {{'"', "Ивлев"}, {'5', "Москва"}};

}  // namespace

TEST_F(ToolFindTest, PrintsTheFoundRowsThenTheStatus) {
  // The three values of --line are mode, type codes and text. Mode 0 matches the start of a value,
  // so ив finds Иванов and Ивлев; mode 1 matches inside it, so ван finds only row 0; mode 2 takes
  // a mask. Several codes mean that one of them has to match, while several --line options must
  // all hold: ив with моск leaves rows 0 and 2, ив with тверь leaves none. Case is ignored.
  MakeBase({kIvanov, kPetrov, kIvlev});
  struct Case { std::vector<std::string> args; std::string out; };
  const Case cases[] = {
      {{}, "0\n1\n2\nНайдено 3\n"},
      {{"--line", "0", "\"*", "ив"}, "0\n2\nНайдено 2\n"},
      {{"--line", "1", "\"*", "ван"}, "0\nНайдено 1\n"},
      {{"--line", "2", "\"", "ив*"}, "0\n2\nНайдено 2\n"},
      {{"--line", "0", "\"", "ив", "--line", "0", "5", "моск"}, "0\n2\nНайдено 2\n"},
      {{"--line", "0", "\"", "ив", "--line", "0", "5", "тверь"}, "Найдено 0\n"},
      {{"--line", "0", "0", "ёлка"}, "1\nНайдено 1\n"},  // the second line of a note
      {{"--line", "2", "\"", "[ив"}, "Ошибка в маске\n"},
      {{"--line", "2", "0", "[ив"}, "Ошибка в маске\n"},
      {{"--line", "0", "\"", "нет", "--line", "2", "\"", "[ив"}, "Найдено 0\n"},  // never tested
      {{"--repeat", "3", "--line", "0", "*", "пётр"}, "1\nНайдено 1\n"},
  };
  for (const Case& c : cases) {
    ToolRun run = Find(c.args);
    // A broken mask also exits with 0 here, as its message is a status on standard output like the
    // count.
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.out, c.out) << (c.args.empty() ? "" : c.args.back());
  }
}

TEST_F(ToolFindTest, NocComesFromTheDatabaseUnlessGiven) {
  const Row yolka = {{'"', "ёлкин"}};
  // Three stored states are crossed with the option: no PARAM, Noc=0 and Noc=1. With Noc on, елкин
  // finds ёлкин.
  for (std::optional<bool> stored : {std::optional<bool>(), std::optional<bool>(false), std::optional<bool>(true)}) {
    MakeBase({yolka}, stored);
    // A database without PARAM has to behave like one with Noc=0.
    const bool merged = stored.value_or(false);
    EXPECT_EQ(Find({"--line", "0", "\"", "елкин"}).out, merged ? "0\nНайдено 1\n" : "Найдено 0\n");
    EXPECT_EQ(Find({"--noc", "1", "--line", "0", "\"", "елкин"}).out, "0\nНайдено 1\n");
    EXPECT_EQ(Find({"--noc", "0", "--line", "0", "\"", "ёлкин"}).out, "0\nНайдено 1\n");
    EXPECT_EQ(Find({"--noc", "0", "--line", "0", "\"", "елкин"}).out, "Найдено 0\n");
  }
}

TEST_F(ToolFindTest, BadArgumentsAndFilesAreClearErrors) {
  MakeBase({kIvanov});
  // Exists but is no archive. Its case checks only the command prefix of the message, leaving the
  // reason after it open.
  WriteFile(Path("text.alz"), "just text\n");
  struct Case { std::vector<std::string> args; std::string message; };
  const Case cases[] = {
      {{"find"}, "missing database path"},
      {{"find", Path("none.alz")}, "no database at"},
      {{"find", Path("text.alz")}, "dorvanel-tool find: "},
      {{"find", db, "extra"}, "unexpected argument: extra"},
      {{"find", db, "--line", "3", "\"", "x"}, "--line 1: the mode must be a number from 0 to 2, not 3"},
      {{"find", db, "--line", "0", "\"", "x", "--line", "z", "\"", "x"}, "--line 2: the mode"},
      {{"find", db, "--line", "0", "\""}, "--line needs 3 value(s)"},
      {{"find", db, "--line", "0", "\"", "😀"}, "--line 1: the text is not UTF-8"},  // not in Windows-1251
      {{"find", db, "--noc", "2"}, "--noc must be a number from 0 to 1, not 2"},
      {{"find", db, "--repeat", "0"}, "--repeat must be a number"},
      {{"find", db, "--repeat", "1x"}, "--repeat must be a number"},
  };
  for (const Case& c : cases) {
    ToolRun run = Run(c.args);
    EXPECT_EQ(run.exit, 1) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // Arguments have to be checked before the first row or status is printed, so a refused call
    // leaves standard output empty.
    EXPECT_EQ(run.out, "") << c.message;
  }
}
