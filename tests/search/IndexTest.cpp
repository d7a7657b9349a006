// The trigram index of the folded values and its keeper: a search with the
// index finds exactly what a scan of every row finds (the same rows, in the
// same order, the same status and mask fault), an index of other rows is
// never used, and the background build gives way to changes of the rows.
#include "IndexKeeper.h"
#include "Search.h"
#include "WorkerPool.h"

#include "Cp1251.h"
#include "LoadedBase.h"
#include "TestCatalog.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <thread>

using namespace dorvanel;
using namespace dorvanel::test;

namespace {

std::string W(std::string_view utf8) { return Utf8ToCp1251(utf8).value(); }

using Rows = std::vector<int>;

std::unique_ptr<TRowIndex> BuildIndex(const TTelBase& base) {
  std::atomic<bool> stop{false};
  return TRowIndex::Build(base, stop, 4);
}

class IndexTest : public CatalogTest {
 protected:
  IndexTest() { WriteCatalog(SmallCatalog()); }

  void Load(const std::vector<Fields>& rows, bool noc = false) {
    base_.reset();  // its end empties the catalogue
    base_ = LoadedBase(rows, noc);
  }

  // The search with `index` must be the scan's; the scan's result is returned.
  SearchResult ExpectSame(const std::vector<InputLine>& lines, const TRowIndex* index, bool noc = false) {
    const MaskList criteria = BuildCriteria(lines, noc);
    SearchResult scan = SearchRows(base_.get(), criteria).value();
    SearchResult indexed = SearchRows(base_.get(), criteria, index).value();
    EXPECT_EQ(indexed.Rows, scan.Rows) << Describe(lines);
    EXPECT_EQ(indexed.Status, scan.Status) << Describe(lines);
    EXPECT_EQ(indexed.MaskError, scan.MaskError) << Describe(lines);
    return scan;
  }

  static std::string Describe(const std::vector<InputLine>& lines) {
    std::string text;
    for (const InputLine& line : lines)
      text += "[" + Cp1251ToUtf8(line.Text) + " in " + line.Mask + " mode " + std::to_string(line.SearchMode) + "] ";
    return text;
  }

  std::unique_ptr<TTelBase> base_;
};

// Edited fields fold as loaded ones do, so with the letters merged at open
// an edited row is found by either letter, by the scan and through the index.
TEST_F(IndexTest, AnEditedRowIsFoundAsALoadedOne) {
  Load({{{'A', W("Елкин")}, {'B', "x"}}, {{'A', "y"}}}, true);
  base_->SetFieldValue(1, 0, W("ёлкина"));
  base_->AddField(1, 'B', W("ўсть\r\nйод"));
  const std::unique_ptr<TRowIndex> index = BuildIndex(*base_);
  struct Case { std::string text, mask; std::uint8_t mode; Rows rows; };
  const Case cases[] = {
      {W("ёлкин"), "A", kStartsWith, {0, 1}},
      {W("елкин"), "A", kStartsWith, {0, 1}},
      {W("ўсть"), "B", kContains, {1}},  // ў folds to itself, loaded or edited
      {W("иод"), "B", kStartsWith, {1}},  // the second line
      {W("и*"), "B", kByMask, {1}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExpectSame({{c.text, c.mask, c.mode}}, index.get(), true).Rows, c.rows) << Cp1251ToUtf8(c.text);
}

// Each case is checked against the rows it must find, and the indexed search
// against the scan.
TEST_F(IndexTest, QueriesFindWhatTheScanFinds) {
  Load({
      {{'A', W("Иванов")}, {'B', W("Москва")}},
      {{'A', W("Петров")}, {'B', W("Самара")}, {'C', W("первая строка\r\nИванова")}},
      {{'A', W("ИВАН")}, {'A', W("Сергеевич")}},
      {{'A', "abcdef"}, {'B', "defxyz"}},
      {{'A', W("ёлка")}, {'B', "(916) 123-45-67"}},
      {},
      {{'B', W("иванова")}},
  });
  const std::unique_ptr<TRowIndex> index = BuildIndex(*base_);
  struct Case {
    std::vector<InputLine> lines;
    Rows rows;
    bool maskError = false;
  };
  const std::vector<Case> cases = {
      {{{W("иван"), "A", kStartsWith}}, {0, 2}},
      {{{W("иван"), "ABC", kStartsWith}}, {0, 1, 2, 6}},  // a second line starts with it
      {{{W("и"), "A", kStartsWith}}, {0, 2}},
      {{{W("и"), "C", kStartsWith}}, {1}},
      {{{"(9", "B", kStartsWith}}, {4}},
      {{{"8", "AB", kStartsWith}}, {}},
      {{{"9", "B", kStartsWith}}, {}},  // within a value, not at its start
      {{{W("ванов"), "ABC", kContains}}, {0, 1, 6}},
      {{{W("иван москв"), "AB", kStartsWith}}, {0}},     // two words, two fields
      {{{W("ива"), "A", kStartsWith}, {W("мос"), "B", kStartsWith}}, {0}},
      {{{W("ива"), "A", kStartsWith}, {W("ск"), "B", kContains}}, {0}},  // a short word unindexed
      {{{"cdefx", "AB", kContains}}, {}},  // across two fields: never a match
      {{{"efde", "AB", kContains}}, {}},
      {{{"DEF", "AB", kContains}}, {3}},
      {{{W("ЁЛК"), "A", kContains}}, {4}},
      {{{W("елк"), "A", kContains}}, {}},  // folded without Noc, Ё stays
      {{{"(916)", "B", kContains}}, {4}},
      {{{"916", "A", kContains}}, {}},  // only in a type not searched
      {{{W("*ова"), "ABC", kByMask}}, {1, 6}},
      {{{W("[и]ван*"), "A", kByMask}}, {0, 2}},
      {{{W("*еев*"), "A", kByMask}}, {2}},
      {{{"*ROKA", "C", kByMask}}, {}},
      {{{"ab*", "A", kByMask}}, {3}},  // Latin of the mask folded as the values are
      {{{W("ив*"), "A", kByMask}}, {0, 2}},
      {{{W("и*"), "C", kByMask}}, {1}},  // the second line
      {{{W("с*ич"), "A", kByMask}}, {2}},
      {{{W("щщщ"), "ABC", kContains}}, {}},
      {{{W("щщщ"), "ABC", kStartsWith}, {W("[аб"), "A", kByMask}}, {}},
      {{{W("[аб"), "A", kByMask}}, {}, true},
      {{{W("пет"), "A", kStartsWith}, {W("[аб"), "A", kByMask}}, {}, true},
      {{{W("[аб"), "A", kByMask}, {W("щщщ"), "A", kContains}}, {}, true},  // the fault comes first
      {{{W("[аб"), "C", kByMask}, {W("иван"), "A", kStartsWith}}, {}, true},
      {{}, {0, 1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    SearchResult result = ExpectSame(c.lines, index.get());
    EXPECT_EQ(result.Rows, c.rows) << Describe(c.lines);
    EXPECT_EQ(result.MaskError, c.maskError) << Describe(c.lines);
  }
}

TEST_F(IndexTest, NocFoldsTheIndexedValuesAsTheScanSees) {
  Load({{{'A', W("ёлка")}}, {{'A', W("Елка")}}, {{'A', W("йодид")}}}, true);
  const std::unique_ptr<TRowIndex> index = BuildIndex(*base_);
  EXPECT_EQ(ExpectSame({{W("ёлка"), "A", kStartsWith}}, index.get(), true).Rows, (Rows{0, 1}));
  EXPECT_EQ(ExpectSame({{W("иоди"), "A", kContains}}, index.get(), true).Rows, (Rows{2}));
  EXPECT_EQ(ExpectSame({{W("ёлка"), "A", kStartsWith}}, index.get(), false).Rows, Rows{});
}

TEST_F(IndexTest, EmptyAndOneRowStores) {
  Load({});
  std::unique_ptr<TRowIndex> index = BuildIndex(*base_);
  EXPECT_EQ(index->RowCount(), 0);
  EXPECT_EQ(ExpectSame({{"abc", "A", kContains}}, index.get()).Status, W("Найдено 0"));
  EXPECT_EQ(ExpectSame({}, index.get()).Rows, Rows{});
  Load({{{'A', "abc"}}});
  index = BuildIndex(*base_);
  EXPECT_EQ(ExpectSame({{"abc", "A", kStartsWith}}, index.get()).Rows, (Rows{0}));
  EXPECT_EQ(ExpectSame({{"abd", "A", kStartsWith}}, index.get()).Rows, Rows{});
  EXPECT_EQ(ExpectSame({{"ab", "A", kStartsWith}}, index.get()).Rows, (Rows{0}));
}

// Random rows over a few letters, so that trigrams are common enough to be
// kept as bitmaps in some blocks and as lists in others, and random searches
// of every mode, one to three criteria, now and then an invalid mask.
class RandomBase {
 public:
  explicit RandomBase(unsigned seed) : random_(seed) {}

  // Mostly the first four pieces, whose trigrams fill bitmaps.
  std::string Text(std::size_t maxLength) {
    static const std::vector<std::string> pieces = {
        W("а"), "x", "1", " ", W("Б"), W("б"), W("в"), W("ё"), W("Ё"), "X", "y", "2", "\r\n", "\n"};
    std::string text;
    for (std::size_t n = Below(maxLength + 1); n > 0; --n)
      text += pieces[Below(Below(5) == 0 ? pieces.size() : 4)];
    return text;
  }
  Fields Row() {
    Fields fields;
    for (std::size_t n = Below(4); n > 0; --n) fields.emplace_back("ABC"[Below(3)], Text(12));
    return fields;
  }
  std::string Mask() {
    static const std::vector<std::string> pieces = {W("а"), W("Б"), "x", "Y", "1", "*", "?", W("[а-в]"), "[!x]", "["};
    std::string mask;
    for (std::size_t n = 1 + Below(6); n > 0; --n) {
      const std::string& piece = pieces[Below(pieces.size())];
      if (piece != "[" || Below(8) == 0) mask += piece;
    }
    return mask;
  }
  std::vector<InputLine> Query() {
    std::vector<InputLine> lines;
    for (std::size_t n = 1 + Below(3); n > 0; --n) {
      const std::uint8_t mode = static_cast<std::uint8_t>(Below(3));
      std::string text = mode == kByMask ? Mask() : Text(5);
      std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
      lines.push_back({text, std::string("ABC").substr(Below(3)), mode});
    }
    return lines;
  }
  std::size_t Below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

 private:
  std::mt19937 random_;
};

TEST_F(IndexTest, RandomSearchesOnARandomBaseFindWhatTheScanFinds) {
  RandomBase random(20261220);
  std::vector<Fields> rows(3 * TRowIndex::kBlockRows / 2);
  for (Fields& row : rows) row = random.Row();
  Load(rows);
  const std::unique_ptr<TRowIndex> index = BuildIndex(*base_);
  int faults = 0, found = 0;
  for (int k = 0; k < 300; ++k) {
    const SearchResult scan = ExpectSame(random.Query(), index.get(), k % 2 == 0);
    faults += scan.MaskError;
    found += !scan.Rows.empty();
  }
  // The queries reach every outcome.
  EXPECT_GT(faults, 0);
  EXPECT_GT(found, 30);
}

// An index of earlier rows is not used, whatever changed them, and the
// keeper builds the present rows' index again.
TEST_F(IndexTest, EveryChangeOfTheRowsMakesTheIndexStale) {
  struct Edit {
    const char* name;
    std::function<void(TTelBase&)> apply;
  };
  const std::vector<Edit> edits = {
      {"AddRow", [](TTelBase& b) { b.AddField(b.AddRow(), 'A', "newest"); }},
      {"AddField", [](TTelBase& b) { b.AddField(0, 'A', "newer"); }},
      {"SetFieldValue", [](TTelBase& b) { b.SetFieldValue(1, 0, "renewed"); }},
      {"ClearRow", [](TTelBase& b) { b.ClearRow(0); }},
      {"DeleteRow", [](TTelBase& b) { b.DeleteRow(0); }},
      {"SetRowCount", [](TTelBase& b) { b.SetRowCount(1); }},
      {"LoadFromStream", [](TTelBase& b) {
         std::string stream;
         {
           TTelBase other;
           other.AddField(other.AddRow(), 'A', "new loaded");
           stream = other.SaveToStream();
         }
         b.LoadFromStream(stream);
       }},
  };
  for (const Edit& edit : edits) {
    // One row in five holds each word: few enough for the index to be used.
    Load({{{'A', "alpha"}}, {{'A', "old two"}}, {{'A', "gamma"}}, {{'A', "delta"}}, {{'A', "new one"}}});
    TIndexKeeper keeper(2);
    keeper.Refresh(*base_);
    keeper.Wait();
    const std::shared_ptr<const TRowIndex> before = keeper.Current(*base_);
    ASSERT_NE(before, nullptr) << edit.name;
    edit.apply(*base_);
    EXPECT_EQ(keeper.Current(*base_), nullptr) << edit.name;
    ExpectSame({{"new", "A", kStartsWith}}, before.get());
    ExpectSame({{"ewe", "A", kContains}}, before.get());
    keeper.Refresh(*base_);
    keeper.Wait();
    const std::shared_ptr<const TRowIndex> after = keeper.Current(*base_);
    ASSERT_NE(after, nullptr) << edit.name;
    EXPECT_EQ(after->RowCount(), base_->RowCount()) << edit.name;
    ExpectSame({{"new", "A", kStartsWith}}, after.get());
  }
}

// Searches before the index is ready scan; a change of the rows or the end
// of the store during a build stops it before anything changes.
TEST_F(IndexTest, SearchesAndChangesDuringABuild) {
  RandomBase random(7);
  std::vector<Fields> rows(2 * TRowIndex::kBlockRows);
  for (Fields& row : rows) row = random.Row();
  Load(rows);
  TIndexKeeper keeper(3);
  keeper.Refresh(*base_);
  const std::vector<InputLine> query = {{W("аб"), "AB", kContains}, {"x1", "ABC", kContains}};
  ExpectSame(query, keeper.Current(*base_).get());
  base_->AddField(5, 'A', "qqqz");  // waits for the build to stop
  keeper.Refresh(*base_);
  base_->DeleteRow(0);
  keeper.Refresh(*base_);
  keeper.Wait();
  const std::shared_ptr<const TRowIndex> index = keeper.Current(*base_);
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(index->RowCount(), static_cast<int>(rows.size()) - 1);
  ExpectSame(query, index.get());
  EXPECT_EQ(ExpectSame({{"qqqz", "A", kContains}}, index.get()).Rows, (Rows{4}));
  keeper.Refresh(*base_);  // ready already: nothing to build
  EXPECT_EQ(keeper.Current(*base_), index);
  base_->AddRow();
  keeper.Refresh(*base_);
  base_.reset();  // the build in progress stops first
}

TEST_F(IndexTest, AKeeperGoneBeforeItsStoreLeavesItUsable) {
  Load({{{'A', "abc"}}});
  {
    TIndexKeeper keeper(1);
    keeper.Refresh(*base_);
  }
  base_->AddField(0, 'A', "def");
  EXPECT_EQ(ExpectSame({{"def", "A", kContains}}, nullptr).Rows, (Rows{0}));
}

TEST(WorkerPool, RunsEachTaskOnceAndRunsTakeTurns) {
  TWorkerPool pool(3);
  for (int count : {0, 1, 2, 50}) {
    std::vector<std::atomic<int>> calls(static_cast<std::size_t>(count));
    pool.Run(count, [&](int k) { ++calls[static_cast<std::size_t>(k)]; });
    for (const std::atomic<int>& c : calls) EXPECT_EQ(c, 1);
  }
  std::atomic<int> total{0};
  {
    std::jthread other([&] {
      for (int k = 0; k < 20; ++k) pool.Run(10, [&](int) { ++total; });
    });
    for (int k = 0; k < 20; ++k) pool.Run(10, [&](int) { ++total; });
  }
  EXPECT_EQ(total, 400);
}

}  // namespace
