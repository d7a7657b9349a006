#include "Cp1251Literal.h"
#include "TestSurface.h"
#include "TxtPrinter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace dorvanel::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class TxtPrinterTest : public ::testing::Test {
 protected:
  TxtPrinterTest() : tp_(&surface_) {}

  // The texts drawn for `text` in a cell `width` pixels wide.
  std::vector<std::string> Wrapped(const std::string& text, int width, bool wordWrap = true) {
    surface_ = TTestSurface{};
    surface_.pageWidth = width;
    surface_.widths['\t'] = 30;
    tp_.WordWrap = wordWrap;
    tp_.PrintText(text);
    return surface_.Lines();
  }
  std::vector<int> Ys() const {
    std::vector<int> ys;
    for (const auto& t : surface_.texts) ys.push_back(t.y);
    return ys;
  }
  // `n` lines "L1".."Ln", each ending in LF.
  static std::string Numbered(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "L" + std::to_string(i) + "\n";
    return text;
  }

  TTestSurface surface_;
  TTxtPrinter tp_;
};

// Characters are 10 px wide (a tab 30 px); a character fits while the
// running width including it stays below the cell's width.
TEST_F(TxtPrinterTest, WrapsAtBreakCharactersAndCutsRunsWithoutThem) {
  struct Case {
    const char* text;
    int width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      // The word at the edge moves to the next line with the space before it.
      {"hello world", 80, {"hello", " world"}},
      {"one two three", 75, {"one two", " three"}},
      {"one two three", 55, {"one", " two", " thre", "e"}},
      // A break character that does not fit itself starts the next line.
      {"abcd efgh", 45, {"abcd", " efg", "h"}},
      // A run without break characters is cut where the next one does not fit.
      {"abcdefghij", 45, {"abcd", "efgh", "ij"}},
      {"abcd", 50, {"abcd"}},
      {"abcde", 50, {"abcd", "e"}},
      // The hyphen is no break character; the other eleven are.
      {"a-b-c-d-e", 45, {"a-b-", "c-d-", "e"}},
      {"ab,cdefg", 55, {"ab", ",cdef", "g"}},
      {"ab!c*d+e.f/g:h;i?j", 35, {"ab", "!c", "*d", "+e", ".f", "/g", ":h", ";i", "?j"}},
      // The last line without a line feed is printed whole.
      {"ab\ncd", 100, {"ab", "cd"}},
      {"ab\ncd\n", 100, {"ab", "cd"}},
      // CR is never drawn; a tab is drawn as two spaces but measured as a tab.
      {"ab\r\ncd\r\n", 100, {"ab", "cd"}},
      {"\tab", 45, {"  a", "b"}},
      {"\tab", 55, {"  ab"}},
      // Every line takes at least its first character.
      {"abc", 5, {"a", "b", "c"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Wrapped(c.text, c.width), c.lines) << c.text << " in " << c.width;
}

// The gap narrows every cell's text area; the cells stay where they are.
TEST_F(TxtPrinterTest, ColumnGapNarrowsEachCellsTextArea) {
  surface_.pageWidth = 200;
  tp_.SheetColumns = 2;
  tp_.ColumnGap = 40;  // 60 px of the cell's 100 hold text
  surface_.pageHeight = 24;  // one line a cell
  tp_.PrintText("abcdefgh");
  ASSERT_EQ(surface_.texts.size(), 2u);
  EXPECT_EQ(surface_.texts[0].text, "abcde");
  EXPECT_EQ(surface_.texts[1].text, "fgh");
  EXPECT_EQ(surface_.texts[1].x, 100);
}

TEST_F(TxtPrinterTest, WithoutWordWrapLongLinesAreClipped) {
  EXPECT_THAT(Wrapped("abcdefghij\nxy", 45, false), ElementsAre("abcd", "xy"));
  EXPECT_THAT(Wrapped("ab cd ef", 45, false), ElementsAre("ab c"));
  EXPECT_THAT(Wrapped("abc", 5, false), ElementsAre(""));
}

TEST_F(TxtPrinterTest, EmptyTextBeginsAndEndsAJobWithGlobalEventsAndNoLine) {
  std::vector<std::string> events;
  tp_.OnPrintGlobalHeader = [&](TTxtPrinter&, TPrintSurface&, int page, TPrintRect&) {
    events.push_back("header" + std::to_string(page));
  };
  tp_.OnPrintGlobalFooter = [&](TTxtPrinter&, TPrintSurface&, int page, TPrintRect&) {
    events.push_back("footer" + std::to_string(page));
  };
  tp_.OnPrintHeader = [&](TTxtPrinter&, TPrintSurface&, int, TPrintRect&) { events.push_back("cell"); };
  tp_.Title = "job";
  tp_.Copies = 3;
  tp_.PrintText("");
  EXPECT_TRUE(surface_.begun);
  EXPECT_TRUE(surface_.ended);
  EXPECT_EQ(surface_.title, "job");
  EXPECT_EQ(surface_.copies, 3);
  EXPECT_THAT(events, ElementsAre("header0", "footer0"));
  EXPECT_TRUE(surface_.texts.empty());
}

TEST_F(TxtPrinterTest, WithoutAPrinterTheMessageShowsAndNoJobStarts) {
  surface_.hasPrinter = false;
  tp_.PrintText("text");
  EXPECT_FALSE(surface_.begun);
  ASSERT_EQ(surface_.errors.size(), 1u);
  EXPECT_EQ(surface_.errors[0], "Похоже у Вас не установлен принтер"_cp);
}

// A sheet 1000 x 100 px: lines are 12 px high, so eight fit in a cell
// (a line is printed while its top plus the last line's height stays
// above the bottom).
TEST_F(TxtPrinterTest, CellsFillLeftToRightThenTopToBottomAndSheetsFollow) {
  struct Case {
    int columns, rows;
    // (page, x, y) of the first line of each cell
    std::vector<std::array<int, 3>> cellStarts;
  };
  const Case cases[] = {
      {1, 1, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}},
      {2, 1, {{1, 0, 0}, {1, 500, 0}, {2, 0, 0}}},
      {2, 2, {{1, 0, 0}, {1, 500, 0}, {1, 0, 100}}},
  };
  for (const Case& c : cases) {
    surface_ = TTestSurface{};
    surface_.pageHeight = 100 * c.rows;
    tp_.SheetColumns = c.columns;
    tp_.SheetRows = c.rows;
    tp_.PrintText(Numbered(20));
    ASSERT_EQ(surface_.texts.size(), 20u);
    std::vector<std::array<int, 3>> starts;
    for (std::size_t i = 0; i < 20; i += 8)
      starts.push_back({surface_.texts[i].page, surface_.texts[i].x, surface_.texts[i].y});
    EXPECT_EQ(starts, c.cellStarts) << c.columns << "x" << c.rows;
    EXPECT_EQ(surface_.texts[7].y, 84);
  }
}

TEST_F(TxtPrinterTest, HeaderFooterAndPageNumberEventsComeOncePerCell) {
  surface_.pageHeight = 100;
  tp_.SheetColumns = 2;
  tp_.HeaderHeight = 20;
  tp_.FooterHeight = 10;
  tp_.PageNumbers = pnBottomCenter;
  std::vector<std::string> events;
  auto record = [&](const char* what) {
    return [&events, what](TTxtPrinter&, TPrintSurface&, int page, TPrintRect& r) {
      events.push_back(std::string(what) + std::to_string(page) + "@" + std::to_string(r.Left) + "," +
                       std::to_string(r.Top) + "-" + std::to_string(r.Right) + "," + std::to_string(r.Bottom));
    };
  };
  tp_.OnPrintHeader = record("H");
  tp_.OnPrintFooter = record("F");
  tp_.OnGetPageString = [&](TTxtPrinter&, std::string& s, int page) {
    events.push_back("P" + std::to_string(page));
    if (page == 3) s = "last";
  };
  // Cell text areas run from 20 to 100 - 12 (the page-number strip) - 10.
  tp_.PrintText(Numbered(12));
  EXPECT_THAT(events, ElementsAre("H1@0,0-500,20", "F0@0,78-500,88", "P1",  //
                                  "H2@500,0-1000,20", "F1@500,78-1000,88", "P2",  //
                                  "H3@0,0-500,20", "F2@0,78-500,88", "P3"));
  EXPECT_EQ(surface_.texts.front().y, 20);
  // Page2 is centred in the strip at the bottom of the second cell.
  auto page2 = std::find_if(surface_.texts.begin(), surface_.texts.end(),
                            [](const TTestSurface::Text& t) { return t.text == "Page2"; });
  ASSERT_NE(page2, surface_.texts.end());
  EXPECT_EQ(page2->page, 1);
  EXPECT_EQ(page2->x, 500 + 500 / 2 - 50 / 2);
  EXPECT_EQ(page2->y, 88 - 1);
  EXPECT_EQ(surface_.texts.back().text, "last");
  EXPECT_EQ(surface_.texts.back().page, 2);
}

TEST_F(TxtPrinterTest, PageNumberPlaces) {
  struct Case {
    TPageNumbers place;
    int x, y, firstLineY;
  };
  // One cell of 1000 x 100; "Page1" is 50 px wide, 12 px high.
  const Case cases[] = {
      {pnTopLeft, 0, 0, 12},      {pnTopCenter, 475, 0, 12},     {pnTopRight, 950, 0, 12},
      {pnBottomLeft, 0, 87, 0},   {pnBottomCenter, 475, 87, 0},  {pnBottomRight, 950, 87, 0},
  };
  for (const Case& c : cases) {
    surface_ = TTestSurface{};
    surface_.pageHeight = 100;
    tp_.PageNumbers = c.place;
    tp_.PrintText("x");
    ASSERT_EQ(surface_.texts.size(), 2u);
    EXPECT_EQ(surface_.texts[0].y, c.firstLineY) << c.place;
    EXPECT_EQ(surface_.texts[1].text, "Page1");
    EXPECT_EQ(surface_.texts[1].x, c.x) << c.place;
    EXPECT_EQ(surface_.texts[1].y, c.y) << c.place;
  }
}

TEST_F(TxtPrinterTest, EmptyLinesTakeTenPixelsFirstThenThePreviousHeight) {
  tp_.PrintText("\n\nab\n\ncd\r\n\r\nef");
  EXPECT_THAT(surface_.Lines(), ElementsAre("", "", "ab", "", "cd", "", "ef"));
  EXPECT_THAT(Ys(), ElementsAre(0, 10, 20, 32, 44, 56, 68));
}

TEST_F(TxtPrinterTest, RowNumbersCountTextLinesOrEveryWrappedPart) {
  struct Seen {
    int row, pageRow;
    bool operator==(const Seen&) const = default;
  };
  for (bool countWrapped : {false, true}) {
    surface_ = TTestSurface{};
    surface_.pageWidth = 55;
    std::vector<Seen> seen;
    tp_.CountWrappedLines = countWrapped;
    tp_.OnGetRowColor = [&](TTxtPrinter&, int row, int pageRow, std::uint32_t& color) {
      seen.push_back({row, pageRow});
      if (row == 2) color = 0x0000FF;
    };
    tp_.PrintText("aaaa bbbb cccc\nxx\nyy");  // the first text line wraps into three
    if (countWrapped)
      EXPECT_THAT(seen, ElementsAre(Seen{1, 1}, Seen{2, 2}, Seen{3, 3}, Seen{4, 4}, Seen{5, 5}));
    else
      EXPECT_THAT(seen, ElementsAre(Seen{1, 1}, Seen{1, 1}, Seen{1, 1}, Seen{2, 2}, Seen{3, 3}));
  }
  // The colour a handler sets stays for the lines after it; backgrounds
  // span the cell one pixel in from the left, two from the right.
  ASSERT_EQ(surface_.fills.size(), 5u);
  EXPECT_EQ(surface_.fills[0].color, 0xFFFFFFu);
  EXPECT_EQ(surface_.fills[1].color, 0x0000FFu);
  EXPECT_EQ(surface_.fills[4].color, 0x0000FFu);
  EXPECT_EQ(surface_.fills[1].rect, (TPrintRect{1, 12, 53, 24}));
}

TEST_F(TxtPrinterTest, PrintRectFromTheOwnerMovesTheCellsAndGlobalHeaderLowersTheFirst) {
  surface_.pageHeight = 100;
  tp_.OnGetPrintRect = [](TTxtPrinter&, TPrintRect& get, const TPrintRect& print) {
    EXPECT_EQ(print, (TPrintRect{0, 0, 1000, 100}));
    get = {100, 10, 600, 100};
  };
  tp_.OnPrintGlobalHeader = [](TTxtPrinter&, TPrintSurface&, int, TPrintRect& r) { r.Top = 30; };
  int space = -1;
  tp_.OnGetLineNumberSpace = [&](TTxtPrinter&, int& value) { space = value; };
  tp_.PrintText(Numbered(12));
  EXPECT_EQ(space, 0);
  EXPECT_EQ(surface_.texts.front().x, 100);
  EXPECT_EQ(surface_.texts.front().y, 40);
  // Four lines fit below the global header; the second sheet starts at the top.
  EXPECT_EQ(surface_.texts[3].page, 1);
  EXPECT_EQ(surface_.texts[4].page, 2);
  EXPECT_EQ(surface_.texts[4].y, 10);
}

TEST_F(TxtPrinterTest, AnAbortedJobStopsAfterItsCellWithoutFooterOrEnd) {
  surface_.pageHeight = 100;
  surface_.abortAtPage = 2;
  bool footer = false;
  tp_.OnPrintGlobalFooter = [&](TTxtPrinter&, TPrintSurface&, int, TPrintRect&) { footer = true; };
  tp_.PrintText(Numbered(30));
  EXPECT_EQ(surface_.texts.size(), 8u);
  EXPECT_FALSE(footer);
  EXPECT_FALSE(surface_.ended);
}

TEST_F(TxtPrinterTest, PendingMessagesAreProcessedBetweenCells) {
  surface_.pageHeight = 100;
  tp_.PrintText(Numbered(20));
  EXPECT_EQ(surface_.processed, 3);
}

// A cell too small for one line would give empty cells without end; the
// job ends with that cell instead, and says so.
TEST_F(TxtPrinterTest, ACellThatCannotHoldALineEndsTheJob) {
  struct Case {
    int headerHeight, globalHeaderTop;
    std::size_t lines;
    int pages;
  };
  const Case cases[] = {
      {95, 0, 0, 1},   // no cell holds a line
      {0, 95, 8, 2},   // only the first, under the global header, holds none
  };
  for (const Case& c : cases) {
    surface_ = TTestSurface{};
    surface_.pageHeight = 100;
    tp_.HeaderHeight = c.headerHeight;
    tp_.OnPrintGlobalHeader = [&](TTxtPrinter&, TPrintSurface&, int, TPrintRect& r) { r.Top = c.globalHeaderTop; };
    bool footer = false;
    tp_.OnPrintGlobalFooter = [&](TTxtPrinter&, TPrintSurface&, int, TPrintRect&) { footer = true; };
    tp_.PrintText(Numbered(c.headerHeight ? 3 : 8));
    EXPECT_EQ(surface_.texts.size(), c.lines);
    EXPECT_EQ(surface_.page, c.pages);
    EXPECT_TRUE(surface_.ended);
    EXPECT_TRUE(footer);
    EXPECT_EQ(surface_.errors, c.headerHeight ? std::vector<std::string>{"Строка не помещается в ячейку листа. Печать остановлена."_cp}
                                              : std::vector<std::string>{});
  }
}

TEST_F(TxtPrinterTest, EachCellGetsTheComponentsFontAgain) {
  tp_.Font = {"Courier", 12, 1, 0x0000FF};
  tp_.OnPrintHeader = [](TTxtPrinter&, TPrintSurface& canvas, int, TPrintRect&) {
    canvas.SetFont({"Header font", 20, 0, 0});
  };
  tp_.PrintText("x");
  // At the start, the header's own, before the lines, after the footer.
  ASSERT_EQ(surface_.fonts.size(), 4u);
  EXPECT_EQ(surface_.fonts[0], tp_.Font);
  EXPECT_EQ(surface_.fonts[1].Name, "Header font");
  EXPECT_EQ(surface_.fonts[2], tp_.Font);
  EXPECT_EQ(surface_.fonts[3], tp_.Font);
}

TEST_F(TxtPrinterTest, NoCharacterIsLostAtAWrap) {
  const std::string text = "Дорога в тысячу ли начинается с первого шага, а дальше: ещё? и ещё!"_cp;
  for (int width : {25, 47, 63, 120, 333}) {
    std::string joined;
    for (const std::string& line : Wrapped(text, width)) joined += line;
    EXPECT_EQ(joined, text) << width;
  }
}

}  // namespace
}  // namespace dorvanel::test
