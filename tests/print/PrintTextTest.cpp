#include "BaseParams.h"
#include "Cp1251.h"
#include "Cp1251Literal.h"
#include "MemIni.h"
#include "PrintText.h"
#include "TelBase.h"
#include "TestCatalog.h"
#include "TestSurface.h"
#include "TxtPrinter.h"
#include "WindowConfig.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace dorvanel::test {
namespace {

using ::testing::ElementsAre;

class PrintTextTest : public CatalogTest {
 protected:
  PrintTextTest() {
    WriteCatalog(SmallCatalog());
    store_ = std::make_unique<TTelBase>();
    AddRow({{'A', "Ivanov"}, {'B', "11-22"}, {'C', "note"}, {'B', "33-44"}});
    AddRow({{'C', "only a note"}});
    AddRow({{',', "x@example.org"}, {'A', "Petrov"}});
  }
  void AddRow(const std::vector<std::pair<char, std::string>>& fields) {
    int row = store_->AddRow();
    for (const auto& [code, value] : fields) store_->AddField(row, static_cast<unsigned char>(code), value);
  }

  std::unique_ptr<TTelBase> store_;
  TTestSurface surface_;
  TTxtPrinter tp_{&surface_};
  TBaseParams params_;
};

TEST_F(PrintTextTest, PrintLinesHoldTheVisibleFieldsInStoredOrder) {
  EXPECT_EQ(PrintLine(*store_, 0, "AB"), "a Ivanov b 11-22 b 33-44 ");
  EXPECT_EQ(PrintLine(*store_, 0, "BA"), "a Ivanov b 11-22 b 33-44 ");
  EXPECT_EQ(PrintLine(*store_, 1, "AB"), "");  // no visible field: an empty line
  EXPECT_EQ(PrintTextOfRows(*store_, {2, 1, 0}, "A,"), "@ x@example.org a Petrov \r\n\r\na Ivanov \r\n");
  EXPECT_EQ(PrintTextOfRows(*store_, {}, "A"), "");
}

TEST_F(PrintTextTest, PrintingAnEmptyTextPrintsNothing) {
  Printing(tp_, "", {}, "/data/base.alz", params_);
  EXPECT_FALSE(surface_.begun);
  EXPECT_TRUE(surface_.errors.empty());
}

TEST_F(PrintTextTest, PrintingTitlesTheJobAndUsesTheListsFont) {
  const TPrintFont font{"Arial", 11, 2, 0x00FF00};
  Printing(tp_, "line\r\n", font, "/data/Мои контакты.v2.alz", params_);
  EXPECT_EQ(surface_.title, "Печать из Мои контакты.v2"_cp);
  EXPECT_EQ(surface_.fonts.front(), font);
  EXPECT_EQ(tp_.SheetColumns, 1);
  EXPECT_THAT(surface_.Lines(), ElementsAre("line"));
}

TEST_F(PrintTextTest, MarkerLineComesOnceBeforeTheFirstLine) {
  params_.PrintFixError = true;
  surface_.pageHeight = 100;  // eight lines a cell
  Printing(tp_, PrintTextOfRows(*store_, std::vector<int>(12, 0), "A"), {}, "b.alz", params_);
  ASSERT_EQ(surface_.texts.size(), 13u);
  EXPECT_EQ(surface_.texts[0].text, "-->");
  EXPECT_EQ(surface_.texts[1].text, "a Ivanov ");
  EXPECT_EQ(surface_.texts[8].page, 2);
  EXPECT_EQ(surface_.texts[8].text, "a Ivanov ");
}

TEST_F(PrintTextTest, TwoColumnsSplitEverySheet) {
  params_.PrintTwoColumns = true;
  surface_.pageHeight = 100;
  Printing(tp_, PrintTextOfRows(*store_, std::vector<int>(20, 2), "A"), {}, "b.alz", params_);
  EXPECT_EQ(tp_.SheetColumns, 2);
  EXPECT_EQ(surface_.texts[8].page, 1);
  EXPECT_EQ(surface_.texts[8].x, 500);
  EXPECT_EQ(surface_.texts[16].page, 2);
  EXPECT_EQ(tp_.ColumnGap, 1000 / 50);  // the left column's lines stop short of the right one
  params_.PrintTwoColumns = false;
  Printing(tp_, "x", {}, "b.alz", params_);
  EXPECT_EQ(tp_.SheetColumns, 1);
  EXPECT_EQ(tp_.ColumnGap, 0);
}

// A long line in the left column wraps before the gap, so that it does not
// read on into the right column's line beside it.
TEST_F(PrintTextTest, TwoColumnsKeepAGapBetweenThem) {
  params_.PrintTwoColumns = true;
  surface_.pageWidth = 250;  // cells of 125 px, a gap of 5 px: eleven 10-px characters a line, not twelve
  Printing(tp_, std::string(30, 'w'), {}, "b.alz", params_);
  ASSERT_GE(surface_.texts.size(), 2u);
  EXPECT_EQ(surface_.texts[0].text, std::string(11, 'w'));
}

// The font the window's list shows: read as the window reads it, so that a
// damaged value prints in the default the list shows too.
TEST_F(PrintTextTest, ListFontComesFromTheConfigurationOrItsDefaults) {
  struct Case {
    const char* show;  // the section "показ"
    TPrintFont font;
  } cases[] = {
      {"", {"MS Sans Serif", 8, 0, 0}},
      {"шрифт_имя=Courier New\r\nшрифт_размер=12\r\nшрифт_стиль=3\r\nшрифт_цвет=255\r\n",
       {"Courier New", 12, 3, 255}},
      {"шрифт_размер=100000\r\nшрифт_стиль=259\r\n", {"MS Sans Serif", 8, 3, 0}},
      {"шрифт_размер=0\r\nшрифт_цвет=305419896\r\n", {"MS Sans Serif", 8, 0, 0}},
  };
  for (const Case& c : cases) {
    const TMemIni config = StreamToIni(Utf8ToCp1251(std::string("[показ]\r\n") + c.show).value());
    EXPECT_EQ(ListFontOf(ReadWindowConfig(config, {})), c.font) << c.show;
  }
}

TEST_F(PrintTextTest, TitleNamesTheFileWithoutFolderAndExtension) {
  EXPECT_EQ(PrintTitle("/home/u/base.alz"), "Печать из base"_cp);
  EXPECT_EQ(PrintTitle("base"), "Печать из base"_cp);
  EXPECT_EQ(PrintTitle(""), "Печать из "_cp);
  EXPECT_EQ(PrintTitle("/x/\xE4\xB8\xAD.alz"), std::string("Печать из "_cp) + "???");  // not in the code page
}

}  // namespace
}  // namespace dorvanel::test
