// Criteria, row matching and whole searches over small loaded stores. Texts
// here are UTF-8 literals, turned into Windows-1251 by W().
#include "Search.h"

#include "Cp1251.h"
#include "LoadedBase.h"
#include "TestCatalog.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

using namespace dorvanel;
using namespace dorvanel::test;

namespace {

std::string W(std::string_view utf8) { return Utf8ToCp1251(utf8).value(); }

using Row = std::initializer_list<std::pair<char, std::string>>;

class SearchTest : public CatalogTest {
 protected:
  SearchTest() { WriteCatalog(SmallCatalog()); }

  void Load(std::initializer_list<Row> rows, bool noc = false) {
    base_.reset();  // its end empties the catalogue
    base_ = LoadedBase(std::vector<Fields>(rows.begin(), rows.end()), noc);
  }

  SearchResult Search(std::initializer_list<InputLine> lines, bool noc = false) {
    std::vector<InputLine> list(lines);
    return SearchRows(base_.get(), BuildCriteria(list, noc)).value();
  }

  std::vector<int> Find(std::initializer_list<InputLine> lines, bool noc = false) {
    SearchResult result = Search(lines, noc);
    EXPECT_FALSE(result.MaskError);
    return result.Rows;
  }

  std::unique_ptr<TTelBase> base_;
};

using Rows = std::vector<int>;

}  // namespace

TEST(BuildCriteria, OneCriterionPerWordOrPerMask) {
  const std::vector<InputLine> lines = {
      {W("  иван   петров "), "AB", kStartsWith},
      {"", "A", kContains},
      {"   ", "A", kStartsWith},
      {W(" ив* "), "C", kByMask},  // a mask is kept whole, spaces and all
      {"", "C", kByMask},
      {"x", "A", 3},  // no such mode
      {"ab", "", kContains},
  };
  const MaskList list = BuildCriteria(lines, false);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].Pattern(), W("ИВАН"));
  EXPECT_EQ(list[1].Pattern(), W("ПЕТРОВ"));
  EXPECT_EQ(list[1].SearchTypes(), "AB");
  EXPECT_EQ(list[2].Pattern(), W(" ИВ* "));
  EXPECT_EQ(list[2].SearchMode(), kByMask);
  EXPECT_EQ(list[3].Pattern(), "AB");
  EXPECT_EQ(list[3].SearchMode(), kContains);
}

TEST(BuildCriteria, NocFoldsThePatterns) {
  const std::vector<InputLine> lines = {{W("ёлка"), "A", kStartsWith}, {W("[й]*"), "A", kByMask}};
  EXPECT_EQ(BuildCriteria(lines, false)[0].Pattern(), W("ЁЛКА"));
  EXPECT_EQ(BuildCriteria(lines, true)[0].Pattern(), W("ЕЛКА"));
  EXPECT_EQ(BuildCriteria(lines, true)[1].Pattern(), W("[И]*"));
}

TEST_F(SearchTest, NoStoreOrNoRowsLoadedDoesNothing) {
  EXPECT_FALSE(SearchRows(nullptr, {}).has_value());
  TTelBase unloaded;
  unloaded.AddField(unloaded.AddRow(), 'A', "x");
  EXPECT_FALSE(SearchRows(&unloaded, {}).has_value());
}

TEST_F(SearchTest, EmptyInputLinesListEveryRow) {
  Load({{{'A', "x"}}, {}, {{'B', "y"}}});
  SearchResult result = Search({{"", "A", kStartsWith}, {"  ", "B", kContains}, {"", "A", kByMask}});
  EXPECT_EQ(result.Rows, (Rows{0, 1, 2}));
  EXPECT_EQ(result.Status, W("Найдено 3"));
}

TEST_F(SearchTest, WordsMustEachBeginOrLieInSomeSearchedField) {
  Load({
      {{'A', W("Иван")}, {'B', W("Петров")}},
      {{'A', W("Иван Сидоров")}},
      {{'A', W("Иван Петров")}},
      {{'B', W("Петров")}, {'C', W("Иванов")}},  // the first name is in a type not searched
  });
  EXPECT_EQ(Find({{W("иван петров"), "AB", kStartsWith}}), (Rows{0}));
  EXPECT_EQ(Find({{W("иван петров"), "AB", kContains}}), (Rows{0, 2}));
  EXPECT_EQ(Find({{W("петров иван"), "AB", kStartsWith}}), (Rows{0}));
  EXPECT_EQ(Find({{W("ван"), "A", kContains}}), (Rows{0, 1, 2}));
  EXPECT_EQ(Find({{W("ван"), "A", kStartsWith}}), Rows{});
  EXPECT_EQ(Find({{W("иван"), "", kStartsWith}}), Rows{});  // no type searched
  EXPECT_EQ(Search({{W("иван"), "A", kContains}}).Status, W("Найдено 3"));
}

// Edits leave a row's fields apart in the store's memory, and their folded
// forms made anew: the words are still found wherever the fields now lie.
TEST_F(SearchTest, EditedRowsAreSearchedWhereverTheirFieldsLie) {
  Load({
      {{'A', W("Сидоров")}, {'B', W("Тверь")}, {'C', W("Анна")}},
      {{'A', W("Петров")}, {'B', W("Москва")}},
      {{'A', W("Козлов")}},
  });
  base_->SetFieldValue(0, 1, W("Новгород@mail"));  // a middle field, now at the end
  base_->AddField(2, 'B', W("Новгород"));           // the row's slots move too
  base_->SetFieldValue(1, 0, W("Сидоренко"));
  EXPECT_EQ(Find({{W("новгород"), "B", kStartsWith}}), (Rows{0, 2}));
  EXPECT_EQ(Find({{W("город"), "B", kContains}, {W("сидор"), "A", kStartsWith}}), (Rows{0}));
  EXPECT_EQ(Find({{W("*@*"), "B", kByMask}}), (Rows{0}));
  EXPECT_EQ(Find({{W("ров"), "A", kContains}}), (Rows{0}));
  EXPECT_EQ(Find({{W("тверь"), "AB", kContains}}), Rows{});  // its old bytes stay behind
}

TEST_F(SearchTest, TwoInputLinesMustBothMatch) {
  Load({
      {{'A', W("Иванов")}, {'B', W("Москва")}},
      {{'A', W("Иванов")}, {'B', W("Тверь")}},
      {{'A', W("Петров")}, {'B', W("Москва")}},
  });
  EXPECT_EQ(Find({{W("иванов"), "A", kStartsWith}, {W("моск"), "B", kStartsWith}}), (Rows{0}));
  EXPECT_EQ(Find({{W("ов"), "A", kContains}, {W("м*"), "B", kByMask}}), (Rows{0, 2}));
}

TEST_F(SearchTest, MasksMatchWholeValues) {
  Load({
      {{'A', W("Иван")}},
      {{'A', W("Ивлев")}},
      {{'A', W("Сиваков")}},
      {{'A', W("Анна")}},
      {{'A', "Smith"}},
  });
  EXPECT_EQ(Find({{W("ив*"), "A", kByMask}}), (Rows{0, 1}));
  EXPECT_EQ(Find({{W("[!а]*"), "A", kByMask}}), (Rows{0, 1, 2, 4}));
  EXPECT_EQ(Find({{"sm?th", "A", kByMask}}), (Rows{4}));
  EXPECT_EQ(Find({{W("ив"), "A", kByMask}}), Rows{});
}

TEST_F(SearchTest, LinesOfAMultiLineValueAreSearchedOneByOne) {
  Load({
      {{'C', W("Москва\r\nИванов")}},
      {{'C', W("Тверь\rИванов")}},
      {{'C', W("Тверь\nПетров\r\n")}},
      {{'C', W("Петров Иванов")}},
  });
  EXPECT_EQ(Find({{W("иванов"), "C", kStartsWith}}), (Rows{0, 1}));
  EXPECT_EQ(Find({{W("иванов"), "C", kByMask}}), (Rows{0, 1}));
  EXPECT_EQ(Find({{W("петров"), "C", kByMask}}), (Rows{2}));
  EXPECT_EQ(Find({{W("*в"), "C", kByMask}}), (Rows{0, 1, 2, 3}));
  EXPECT_EQ(Find({{W("ва*ив"), "C", kByMask}}), Rows{});  // a mask never spans two lines
  // Only the value ending in a break has an empty line: its last.
  const MaskList emptyLine{MaskRec("", "C", kByMask)};
  EXPECT_EQ(SearchRows(base_.get(), emptyLine)->Rows, (Rows{2}));
}

TEST_F(SearchTest, AWordWithALineBreakNeverMatches) {
  Load({{{'C', "AB\r\nCD"}}});
  MaskList list;
  list.emplace_back("B\r\nC", "C", kContains);
  list.emplace_back("\r\nC", "C", kStartsWith);
  for (const MaskRec& criterion : list)
    EXPECT_FALSE(RowMatches(MaskList{criterion}, *base_, 0)) << criterion.SearchMode();
}

TEST_F(SearchTest, EmptyFieldIsOneEmptyLineButAMissingTypeIsNoLine) {
  Load({{{'A', ""}}, {{'B', "x"}}, {{'A', "y"}, {'A', ""}}});
  EXPECT_EQ(Find({{"*", "A", kByMask}}), (Rows{0, 2}));
  EXPECT_EQ(Find({{"?*", "A", kByMask}}), (Rows{2}));
  EXPECT_EQ(Find({{"", "A", kByMask}}), (Rows{0, 1, 2}));  // no criterion at all
}

TEST_F(SearchTest, NocMergesLettersOnlyWhereBothSidesWereFolded) {
  struct Case { bool nocAtOpen, nocNow; std::string text; std::uint8_t mode; Rows rows; };
  const Case cases[] = {
      {false, false, W("елка"), kStartsWith, {1}},
      {false, false, W("ёлка"), kStartsWith, {0}},
      {true, true, W("елка"), kStartsWith, {0, 1}},
      {true, true, W("ёлка"), kStartsWith, {0, 1}},
      {false, true, W("елка"), kStartsWith, {1}},  // the stored side still holds Ё
      {false, true, W("ёлка"), kStartsWith, {1}},
      {true, false, W("ёлка"), kStartsWith, {}},   // the stored side holds Е only
      {true, true, W("иод"), kContains, {2}},
      {false, true, W("иод"), kContains, {}},
      {false, false, W("[А-Я]*"), kByMask, {1, 2}},  // Ё lies outside А-Я
      {true, false, W("[А-Я]*"), kByMask, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    Load({{{'A', W("ёлка")}}, {{'A', W("Елка")}}, {{'A', W("йод")}}}, c.nocAtOpen);
    EXPECT_EQ(Find({{c.text, "A", c.mode}}, c.nocNow), c.rows)
        << Cp1251ToUtf8(c.text) << " open " << c.nocAtOpen << " now " << c.nocNow;
  }
}

TEST_F(SearchTest, InvalidMaskFailsTheSearchOnlyWhenALineMeetsIt) {
  Load({{{'A', "x"}}, {{'A', "y"}}, {{'A', "x"}, {'B', "z"}}, {{'A', "x"}}});
  // No row has a field of the searched type: nothing is ever tested.
  EXPECT_EQ(Find({{W("[аб"), "C", kByMask}}), Rows{});
  // A criterion that fails first keeps the mask from being tested.
  EXPECT_EQ(Find({{"q", "A", kStartsWith}, {"[", "B", kByMask}}), Rows{});
  SearchResult result = Search({{"x", "A", kStartsWith}, {"[]", "B", kByMask}});
  EXPECT_TRUE(result.MaskError);
  EXPECT_EQ(result.Status, W("Ошибка в маске"));
  // Every row listed has passed every criterion, the invalid mask among them,
  // so none can be listed before the fault.
  EXPECT_EQ(result.Rows, Rows{});
  EXPECT_TRUE(Search({{W("[аб"), "A", kByMask}}).MaskError);
}

TEST_F(SearchTest, UnknownModePassesEveryRow) {
  Load({{{'A', "x"}}, {}});
  MaskList list;
  list.emplace_back("Q", "A", 7);
  EXPECT_EQ(SearchRows(base_.get(), list)->Rows, (Rows{0, 1}));
  list.emplace_back("", "A", kContains);  // an empty word never matches
  EXPECT_EQ(SearchRows(base_.get(), list)->Rows, Rows{});
}

// The scans work four or eight bytes at a time with overlapping ends: a break
// or a word at any place of values of any length must be found, and a near
// miss not.
TEST_F(SearchTest, BreaksAndWordsAreFoundAtEveryPlace) {
  for (std::size_t length = 1; length <= 20; ++length) {
    for (std::size_t at = 0; at + 2 <= length; ++at) {
      std::string broken(length, 'X');
      broken.replace(at, 2, "\nQ");  // a line starting with Q
      Load({{{'A', broken}}});
      const std::string where = "length " + std::to_string(length) + " at " + std::to_string(at);
      EXPECT_EQ(Find({{"q", "A", kStartsWith}}), (Rows{0})) << where;
      EXPECT_EQ(Find({{"q*", "A", kByMask}}), (Rows{0})) << where;
    }
    for (std::size_t size : {1, 2, 3, 6}) {
      const std::string word = std::string("RSTUVW").substr(0, size);
      for (std::size_t at = 0; at + size <= length; ++at) {
        std::string hit(length, 'X'), nearMiss;
        hit.replace(at, size, word);
        nearMiss = hit;
        nearMiss[at + size - 1] = 'Z';
        Load({{{'A', hit}}, {{'A', nearMiss}}});
        EXPECT_EQ(Find({{word, "A", kContains}}), (Rows{0})) << word << " in " << hit;
      }
    }
  }
}

// A store large enough to be searched by several threads: the rows found, in
// order, are those of one pass over every row, and an invalid mask met only
// in the last part still fails the whole search.
TEST_F(SearchTest, ALargeStoreSearchedInPartsFindsWhatOnePassFinds) {
  constexpr int kRows = 200000;
  std::string stream;
  {
    TTelBase staging;
    for (int r = 0; r < kRows; ++r) {
      const int row = staging.AddRow();
      staging.AddField(row, 'A', "n" + std::to_string(r * 7919 % 1000));
      if (r % 3 == 0) staging.AddField(row, 'B', std::to_string(r));
      if (r == kRows - 5) staging.AddField(row, 'C', "last");
    }
    stream = staging.SaveToStream();
  }
  base_ = std::make_unique<TTelBase>();
  base_->LoadFromStream(stream);
  const std::vector<std::vector<InputLine>> searches = {
      {{"n12", "A", kStartsWith}}, {{"9", "AB", kContains}}, {{"n1?3", "A", kByMask}},
      {{"n", "A", kStartsWith}, {"7", "B", kContains}}, {{"none", "AB", kContains}}};
  for (const std::vector<InputLine>& lines : searches) {
    const MaskList criteria = BuildCriteria(lines, false);
    Rows expected;
    for (int r = 0; r < kRows; ++r)
      if (RowMatches(criteria, *base_, r)) expected.push_back(r);
    SearchResult result = SearchRows(base_.get(), criteria).value();
    EXPECT_FALSE(result.MaskError);
    EXPECT_EQ(result.Rows, expected) << lines[0].Text;
    EXPECT_EQ(result.Status, W("Найдено ") + std::to_string(expected.size()));
  }
  SearchResult fault = Search({{"[", "C", kByMask}});
  EXPECT_TRUE(fault.MaskError);
  EXPECT_EQ(fault.Rows, Rows{});
}
