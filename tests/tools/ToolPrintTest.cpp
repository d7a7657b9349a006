// dorvanel-tool print over databases written here directly: the rows found
// go into a PDF file through the window's Printing.
#include "../PdfPages.h"
#include "RunTool.h"

#include "Archive.h"
#include "OpenDatabase.h"
#include "BaseParams.h"
#include "Cp1251.h"
#include "Cp1251Literal.h"
#include "MemIni.h"
#include "Startup.h"
#include "TelBase.h"

#include <gtest/gtest.h>

#include <regex>

using namespace dorvanel;
using namespace dorvanel::test;

namespace {

class ToolPrintTest : public ToolTest {
 protected:
  ToolPrintTest() { SetCatalogPath((std::filesystem::path(DORVANEL_TOOL).parent_path() / "LV").string()); }
  ~ToolPrintTest() override { SetCatalogPath(""); }

  // `count` rows of a surname and a city (every tenth in Тверь), with the
  // given print parameters and, when not empty, the ini text (Windows-1251)
  // of the configuration it opens with.
  void MakeBase(int count, const TBaseParams& params = {}, const std::string& config = "") {
    TTelBase store;
    for (int i = 0; i < count; ++i) {
      const int r = store.AddRow();
      store.AddField(r, '"', "Фамилия"_cp + std::to_string(i));
      store.AddField(r, '5', i % 10 ? "Москва"_cp : "Тверь"_cp);
    }
    TArchive zip;
    zip.SetFileName(db);
    zip.Open();
    zip.Add("PARAM", IniToStream(ParamsToIni(params)));
    if (!config.empty()) zip.Add(std::string(kConfigPrefix) + params.ConfigName, config);
    zip.SetPassword(kDefaultArchivePassword);
    zip.Add("Base", store.SaveToStream());
    zip.Close();
  }

  ToolRun Print(std::vector<std::string> args) {
    args.insert(args.begin(), {"print", db, "--pdf", pdf});
    return Run(args);
  }

  const std::string db = Path("base.alz");
  const std::string pdf = Path("out.pdf");
};

TEST_F(ToolPrintTest, PrintsEveryRowOrTheFoundOnesIntoAPdf) {
  MakeBase(400);
  ToolRun all = Print({});
  ASSERT_EQ(all.exit, 0) << all.err;
  std::smatch m;
  ASSERT_TRUE(std::regex_match(all.out, m, std::regex("Напечатано строк: 400, страниц: (\\d+)\n"))) << all.out;
  const int pages = std::stoi(m[1]);
  EXPECT_GE(pages, 3);
  EXPECT_EQ(PdfPages(pdf), pages);

  ToolRun some = Print({"--line", "0", "5", "тверь"});
  ASSERT_EQ(some.exit, 0) << some.err;
  EXPECT_EQ(some.out, "Напечатано строк: 40, страниц: 1\n");
  EXPECT_EQ(PdfPages(pdf), 1);
}

TEST_F(ToolPrintTest, UsesTheDatabasesPrintParametersAndVisibleTypes) {
  MakeBase(400);
  ASSERT_EQ(Print({}).exit, 0);
  const int one = PdfPages(pdf);
  TBaseParams params;
  params.PrintTwoColumns = true;
  MakeBase(400, params);
  ToolRun two = Print({});
  ASSERT_EQ(two.exit, 0) << two.err;
  EXPECT_EQ(PdfPages(pdf), (one + 1) / 2);

  // A visible type no row has: every row prints as an empty line, and
  // empty lines before any text take 10 pixels each.
  MakeBase(400, {}, "[показ]\r\nмаска=,\r\n\r\n"_cp);
  ToolRun empty = Print({});
  ASSERT_EQ(empty.exit, 0) << empty.err;
  EXPECT_EQ(PdfPages(pdf), 1);

  // The list's font of the configuration: twice the size, twice the sheets.
  MakeBase(400, {}, "[показ]\r\nшрифт_размер=16\r\n\r\n"_cp);
  ToolRun large = Print({});
  ASSERT_EQ(large.exit, 0) << large.err;
  EXPECT_GE(PdfPages(pdf), 2 * one - 1);
}

TEST_F(ToolPrintTest, RefusesWhatItCannotPrint) {
  MakeBase(3);
  struct Case {
    std::vector<std::string> args;
    int exit;
    const char* error;
  };
  const Case cases[] = {
      {{"print", db}, 2, "нужен параметр --pdf OUT.pdf"},
      {{"print", Path("none.alz"), "--pdf", pdf}, 1, "нет базы данных"},
      {{"print", db, "--pdf", pdf, "--line", "0", "\"", "никто"}, 1, "ничего не найдено: печатать нечего"},
      {{"print", db, "--pdf", pdf, "--line", "2", "\"", "[б-"}, 2, "Ошибка в маске"},
      {{"print", db, "--pdf", Path("no/such/folder/out.pdf")}, 1, "Не удалось начать печать: "},
  };
  for (const Case& c : cases) {
    ToolRun run = Run(c.args);
    EXPECT_EQ(run.exit, c.exit) << c.error;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
  }
  EXPECT_FALSE(std::filesystem::exists(pdf));
}

// print is a program of its own next to the tool; a tool copied away from it
// says which program it could not start, and exits with 1.
TEST_F(ToolPrintTest, WithoutThePrintProgramBesideItTheToolSaysSo) {
  MakeBase(3);
  const std::string lone = Path("dorvanel-tool");
  std::filesystem::copy_file(DORVANEL_TOOL, lone);
  ToolRun run = RunProgram(lone, {"print", db, "--pdf", pdf});
  EXPECT_EQ(run.exit, 1);
  EXPECT_NE(run.err.find("dorvanel-tool print: не удаётся запустить программу печати " + Path("dorvanel-tool-print")),
            std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(pdf));
}

}  // namespace
