/*
 * Checks the tool's types command, which turns a table of field types in UTF-8 text into the
 * binary LV catalogue (make) and back (list). Tests write a table into their folder, run make on
 * it, and compare the catalogue's bytes or its listing with what went in; the shipped catalogue is
 * compared with its source table in the same way. A catalogue is a row of 74-byte records, which
 * several tests rely on. Refused input must give its reason on the standard error and leave no LV
 * behind.
 */
#include "RunTool.h"
#include "Cp1251Literal.h"

#include <gtest/gtest.h>

using namespace dorvanel::literals;
using namespace dorvanel::test;

namespace {

class ToolTypesTest : public ToolTest {};

// Read once while the test program starts, before any test runs.
const std::string kShippedTable = ReadFile(DORVANEL_TYPES_TSV);

}  // namespace

TEST_F(ToolTypesTest, ShippedCatalogueListsAsItsTable) {
  const std::string builtLv = (std::filesystem::path(DORVANEL_TOOL).parent_path() / "LV").string();
  ToolRun listed = Run({"types", "list"});  // the LV next to the tool
  EXPECT_EQ(listed.exit, 0) << listed.err;
  EXPECT_EQ(listed.out, kShippedTable);
  // --lv is accepted after the command as well as before it, and naming the default file changes
  // nothing.
  EXPECT_EQ(Run({"types", "list", "--lv", builtLv}).out, kShippedTable);
  EXPECT_EQ(Run({"--lv", builtLv, "types", "list"}).out, kShippedTable);
}

TEST_F(ToolTypesTest, ShippedTableHoldsTheCodesWithFixedRoles) {
  // The added line break lets the first line of the table match too. With the break before and the
  // TAB after it, a code is found only as a whole first column.
  for (std::string code : {",", "!", "2", "-", "\"", "*", "7"})
    EXPECT_NE(("\n" + kShippedTable).find("\n" + code + "\t"), std::string::npos) << code;
  EXPECT_NE(kShippedTable.find("\t2\n"), std::string::npos) << "a multi-line type";
  EXPECT_NE(kShippedTable.find("\t3\n"), std::string::npos) << "a file type";
}

TEST_F(ToolTypesTest, MakeThenListRoundTrips) {
  // The names of 50 and 20 characters fill their fields to the limit, one more being refused in
  // the next test.
  const std::string table =
      "A\tИмя с ёлкой\tё\t1\r\n"  // a CR LF line end is accepted
      "Я\t" + std::string(50, 'n') + "\t" + std::string(20, 's') + "\t2\n"
      "\"\t\t\t3";  // empty names, no final line end
  WriteFile(Path("t.tsv"), table);
  ToolRun made = Run({"types", "make", Path("t.tsv"), Path("LV")});
  ASSERT_EQ(made.exit, 0) << made.err;
  // Three records of 74 bytes: the code, a length and 50 bytes for the full name, a length and 20
  // bytes for the short one, and the group (1 + 1 + 50 + 1 + 20 + 1).
  EXPECT_EQ(std::filesystem::file_size(Path("LV")), 3u * 74u);
  ToolRun listed = Run({"types", "list", "--lv", Path("LV")});
  // The listing uses one form: the CR is gone and the last line has its end.
  EXPECT_EQ(listed.out, "A\tИмя с ёлкой\tё\t1\n"
                        "Я\t" + std::string(50, 'n') + "\t" + std::string(20, 's') + "\t2\n"
                        "\"\t\t\t3\n");
}

TEST_F(ToolTypesTest, MakeRefusesBadLinesAndWritesNothing) {
  struct Case { std::string line; std::string reason; };
  // An empty reason marks the line that must be accepted. The first line needs its length of 10
  // spelled out, since the text begins with a zero byte and would otherwise be empty. Lengths
  // count in Windows-1251 bytes.
  const Case cases[] = {
      {std::string("\0\tName\tN\t1", 10), "коды U+0000"},
      {"\x1F\tName\tN\t1", "коды U+0000"},
      {"AB\tName\tN\t1", "код — один символ"},
      {"\tName\tN\t1", "код — один символ"},
      {"A\t" + std::string(51, 'n') + "\tN\t1", "полное имя"},
      {"A\t" + std::string(26, 'n') + "я\tN\t1", ""},  // 27 bytes in Windows-1251: fine
      {"A\tName\t" + std::string(21, 's') + "\t1", "краткое имя"},
      {"A\tName\tN\t4", "группа"},
      {"A\tName\tN\t", "группа"},
      {"A\tName\tN", "4 столбца"},
      {"A\tName\tN\t1\textra", "4 столбца"},
      {"", "4 столбца"},
      {"A\tИмя ✓\tN\t1", "Windows-1251"},
      {"A\t" + std::string("яю"_cp) + "\tN\t1", "Windows-1251"},  // a table saved in Windows-1251, not UTF-8
  };
  for (const Case& c : cases) {
    // The accepted case leaves an LV behind, which would make the check for its absence fail in
    // the cases after it.
    std::filesystem::remove(Path("LV"));
    WriteFile(Path("t.tsv"), "Z\tFirst\tF\t1\n" + c.line + "\nY\tLast\tL\t1\n");
    ToolRun made = Run({"types", "make", Path("t.tsv"), Path("LV")});
    if (c.reason.empty()) {
      EXPECT_EQ(made.exit, 0) << made.err;
      continue;
    }
    EXPECT_EQ(made.exit, 1) << c.reason;
    EXPECT_NE(made.err.find("t.tsv:2: "), std::string::npos) << made.err;
    EXPECT_NE(made.err.find(c.reason), std::string::npos) << made.err;
    EXPECT_FALSE(std::filesystem::exists(Path("LV"))) << c.reason;
  }
}

// Errors exit with 1, a command line the tool cannot take with 2 and its usage.
TEST_F(ToolTypesTest, ErrorsExitWithOneAndBadCommandLinesWithTwo) {
  struct Case { std::vector<std::string> args; int exit; std::string message; };
  const Case cases[] = {
      {{"types", "list", "--lv", "/nonexistent/LV"}, 1, "/nonexistent/LV"},
      {{"types", "make", "/nonexistent/t.tsv", "/tmp/x"}, 1, "не удаётся прочитать файл таблицы типов"},
      {{"types", "make", "only-one"}, 2, "не хватает аргумента: файл LV"},
      {{"types", "frob"}, 2, "неизвестная подкоманда frob"},
      {{"types"}, 2, "не хватает аргумента: подкоманда"},
      {{"types", "list", "extra"}, 2, "лишний аргумент: extra"},
      {{"--lv"}, 2, "--lv: не хватает значений"},
      {{}, 2, "Использование: dorvanel-tool"},
      {{"nonsense"}, 2, "неизвестная команда: nonsense"},
  };
  for (const Case& c : cases) {
    ToolRun run = Run(c.args);
    EXPECT_EQ(run.exit, c.exit) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // The usage text appears exactly when the exit code is 2; a failure with 1 prints its message
    // without it.
    EXPECT_EQ(run.err.find("Использование:") != std::string::npos, c.exit == 2) << run.err;
    EXPECT_EQ(run.out, "") << c.message;
  }
}

// Codes that would break the table (TAB, LF, CR, other control bytes) are
// listed escaped, and the listing makes the same catalogue again.
TEST_F(ToolTypesTest, ControlCodesListInAFormMakeAccepts) {
  // The double backslashes are C++ escapes: the file holds a backslash and a letter, or x07. A
  // backslash standing alone before the TAB is the code of the backslash itself, not the start of
  // an escape.
  const std::string table = "\\t\tTab\tt\t1\n\\n\tLine\tl\t1\n\\r\tReturn\tr\t1\n\\x07\tBell\tb\t2\n\\\tBack\tk\t3\n";
  WriteFile(Path("t.tsv"), table);
  ASSERT_EQ(Run({"types", "make", Path("t.tsv"), Path("LV")}).exit, 0);
  const std::string lv = ReadFile(Path("LV"));
  EXPECT_EQ(lv[0], '\t');
  // The second record starts at byte 74; both codes are stored as the real control characters, not
  // in their escaped form.
  EXPECT_EQ(lv[74], '\n');
  ToolRun listed = Run({"types", "list", "--lv", Path("LV")});
  EXPECT_EQ(listed.out, table);
  WriteFile(Path("again.tsv"), listed.out);
  ASSERT_EQ(Run({"types", "make", Path("again.tsv"), Path("LV2")}).exit, 0);
  EXPECT_EQ(ReadFile(Path("LV2")), lv);

  // A catalogue made elsewhere with the code 0: listed as \x00, which make
  // refuses with its reason.
  std::string nul(74, ' ');
  nul[0] = '\0';
  nul[1] = 3;
  nul.replace(2, 3, "Nul");
  nul[52] = 1;
  nul[53] = 'n';
  nul[73] = '1';
  WriteFile(Path("LV"), nul);
  listed = Run({"types", "list", "--lv", Path("LV")});
  // list still shows such a record, so an existing catalogue can be inspected even where make
  // would not take the table back.
  EXPECT_EQ(listed.out, "\\x00\tNul\tn\t1\n");
  WriteFile(Path("nul.tsv"), listed.out);
  ToolRun refused = Run({"types", "make", Path("nul.tsv"), Path("LV3")});
  EXPECT_EQ(refused.exit, 1);
  EXPECT_NE(refused.err.find("коды U+0000 и U+001F заняты"), std::string::npos) << refused.err;
}

TEST_F(ToolTypesTest, AFolderOrADeviceIsNoTableAndNoCatalogue) {
  // Path("") is the test's own folder. Both exist and a plain check for existence would let them
  // through; /dev/zero would then be read without end.
  for (const std::string& path : {std::string("/dev/zero"), Path("")}) {
    ToolRun make = Run({"types", "make", path, Path("LV")});
    EXPECT_EQ(make.exit, 1) << path;
    EXPECT_NE(make.err.find("файл таблицы типов"), std::string::npos) << make.err;
    ToolRun list = Run({"types", "list", "--lv", path});
    EXPECT_EQ(list.exit, 1) << path;
    EXPECT_NE(list.err.find("cannot read the field-type catalogue"), std::string::npos) << list.err;
  }
}
