#include "TelBase.h"

#include "Cp1251Literal.h"
#include "Errors.h"
#include "TestCatalog.h"
#include "TextFold.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace dorvanel;
using namespace dorvanel::test;
using namespace std::string_literals;

namespace {

class StoredRowsTest : public CatalogTest {
 protected:
  StoredRowsTest() { WriteCatalog(SmallCatalog()); }

  // Reads the stored bytes into a new store; rows as "code=value;" pairs
  // ended by "|", each field's Folded checked against FoldText.
  std::string Read(std::string stream, bool merge = false) {
    store_ = std::make_unique<TTelBase>();
    store_->SetMergeLetters(merge);
    store_->LoadFromStream(stream);
    EXPECT_TRUE(store_->Loaded());
    std::string out;
    for (int r = 0; r < store_->RowCount(); ++r) {
      for (FieldRef f : store_->Row(r)) {
        out += std::string(1, char(f.TypeCode)) + "=" + std::string(f.Value) + ";";
        EXPECT_EQ(f.Folded, FoldText(f.Value, merge));
      }
      out += "|";
    }
    return out;
  }

  static std::string Complement(std::string plain) {
    for (char& b : plain) b = static_cast<char>(~b);
    return plain;
  }

  std::unique_ptr<TTelBase> store_;
};

}  // namespace

TEST_F(StoredRowsTest, WritesTheComplementedPlainForm) {
  TTelBase base;
  EXPECT_EQ(base.SaveToStream(), "");
  base.AddField(base.AddRow(), 'A', "ab");
  base.AddRow();
  EXPECT_EQ(base.SaveToStream(), "\xE0\xBE\x9E\x9D\xFF\xFF");
}

TEST_F(StoredRowsTest, AValueWithAZeroByteNeverReachesTheStoredForm) {
  TTelBase base;
  base.AddField(base.AddRow(), 'A', "ab");
  EXPECT_THROW(base.AddField(0, 'A', std::string("ab\0cd", 5)), EBadField);
  EXPECT_THROW(base.SetFieldValue(0, 0, std::string("ab\0cd", 5)), EBadField);
  EXPECT_EQ(base.SaveToStream(), "\xE0\xBE\x9E\x9D\xFF");
}

TEST_F(StoredRowsTest, ReadsStoredBytes) {
  struct Case { const char* name; std::string stored; std::string rows; };
  const Case cases[] = {
      {"one empty row", "\xFF", "|"},
      {"two rows", "\xE0\xBE\x9E\x9D\xFF\xFF", "A=ab;||"},
      {"unterminated last row dropped", "\xE0\xBE\x9E\x9D\xFF\xE0\xBE", "A=ab;|"},
      {"no terminator at all", "\xE0\xBE\x9E", ""},
      {"only empty values", Complement(std::string("\x1F" "A\0\x1F" "B\x1F" "C\0", 8)), "A=;|B=;C=;|"},
      {"several fields", Complement(std::string("\x1F" "Ax\x1F" "B\x1F" "Cyz\0", 10)), "A=x;B=;C=yz;|"},
      // Damaged rows: each still ends at its own terminator.
      {"separator without code", Complement(std::string("\x1F\0\x1F" "Ab\0", 6)), "|A=b;|"},
      {"two separators in a row", Complement(std::string("\x1F\x1F" "Ab\0", 5)), "A=b;|"},
      {"bytes before the first separator", Complement(std::string("xy\x1F" "Ab\0\x1F" "Bc\0", 10)),
       "A=b;|B=c;|"},
      {"row without separator", Complement(std::string("xyz\0\x1F" "Bc\0", 8)), "|B=c;|"},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.stored), c.rows) << c.name;
}

TEST_F(StoredRowsTest, EmptyStreamKeepsTheRowsAndMarksLoaded) {
  TTelBase base;
  base.AddRow();
  std::string empty;
  base.LoadFromStream(empty);
  EXPECT_TRUE(base.Loaded());
  EXPECT_EQ(base.RowCount(), 1);
}

TEST_F(StoredRowsTest, LoadingReplacesTheRows) {
  TTelBase base;
  base.AddField(base.AddRow(), 'A', "old");
  base.AddRow();
  std::string stream = "\xE0\xBE\x9E\xFF";
  base.LoadFromStream(stream);
  ASSERT_EQ(base.RowCount(), 1);
  EXPECT_EQ(base.Row(0)[0].Value, "a");
  std::string noRows = "\xE0\xBE";
  base.LoadFromStream(noRows);
  EXPECT_EQ(base.RowCount(), 0);
}

TEST_F(StoredRowsTest, ValuesSurviveAWriteAndARead) {
  const std::string values[] = {
      "line one\r\nline two",
      "ящик"_cp,  // я is 0xFF, stored as 0x00
      "ёж йод ъ"_cp,
      "",
      std::string(5000, 'w'),
  };
  TTelBase base;
  for (const std::string& v : values) base.AddField(base.AddRow(), 'C', v);
  base.AddField(0, ',', "second");
  std::string stream = base.SaveToStream();
  std::string expected;
  for (std::size_t i = 0; i < std::size(values); ++i) expected += "C=" + values[i] + (i == 0 ? ";,=second;|" : ";|");
  EXPECT_EQ(Read(stream), expected);
  stream = base.SaveToStream();
  EXPECT_EQ(Read(stream, true), expected);
}

TEST_F(StoredRowsTest, ReadFoldsWithMergedLetters) {
  TTelBase base;
  base.AddField(base.AddRow(), 'A', "ёж"_cp);
  std::string stream = base.SaveToStream();
  Read(stream, true);
  EXPECT_EQ(store_->Row(0)[0].Value, "ёж"_cp);
  EXPECT_EQ(store_->Row(0)[0].Folded, "ЕЖ"_cp);
  stream = base.SaveToStream();
  Read(stream, false);
  EXPECT_EQ(store_->Row(0)[0].Folded, "ЁЖ"_cp);
}

TEST(InvertBuffer, ComplementsAndCountsZeros) {
  std::string buffer("\xFF\x00\xE0\xFF\x10", 5);
  EXPECT_EQ(InvertBuffer(buffer.data(), buffer.size()), 2u);
  EXPECT_EQ(buffer, std::string("\x00\xFF\x1F\x00\xEF", 5));
}

// A stream of several megabytes is read in parts by several threads: every
// row comes out as one pass would read it, whatever stands at the cuts
// (empty rows, bytes before a row's first separator, a separator without a
// code), and so do the bytes after the last terminator, which are no row.
TEST_F(StoredRowsTest, AStreamReadInPartsGivesEveryRowAsOnePassWould) {
  std::string plain, expected;
  for (int r = 0; plain.size() < (std::size_t{24} << 20); ++r) {
    const std::string n = std::to_string(r);
    switch (r % 5) {
      case 0: plain += "\x1F" "Aivan " + n + "\x1F" "BIVAN" "\x00"s; expected += "A=ivan " + n + ";B=IVAN;|"; break;
      case 1: plain += "\x00"s; expected += "|"; break;
      case 2: plain += "junk\x1F" "C" + std::string(r % 300, 'x') + "\x1F\x00"s;
              expected += "C=" + std::string(r % 300, 'x') + ";|"; break;
      case 3: plain += "\x1F" "A" "\x1F" "B"s + "ёлка"_cp + "\x00"s; expected += "A=;B="s + "ёлка"_cp + ";|"; break;
      default: plain += "\x1F" "A" + n + "\x00"s; expected += "A=" + n + ";|"; break;
    }
  }
  plain += "\x1F" "Atrailing";
  EXPECT_EQ(Read(Complement(plain)), expected);
  EXPECT_EQ(Read(Complement(plain), true).size(), expected.size());
}

namespace {

// A small stored stream with every shape a cut can fall into: empty rows, an
// empty value, a separator without a code, bytes before a row's first
// separator, я (stored as 0x00) and ё (merged or not), CR LF in a value, a
// value longer than most chunks, and an unterminated row at the end.
std::string CutFixture() {
  std::string plain;
  plain += "\x1F" "A"s + "ёлка"_cp + "\x1F" ",x@y\r\nz" "\x00"s;
  plain += "\x00\x00"s;
  plain += "\x1F" "B"s + "ящик я"_cp + "\x1F" "C" "\x00"s;
  plain += "junk\x1F\x00\x1F" "A" + std::string(300, 'w') + "\x00"s;
  plain += "\x1F" "A1\x00\x1F" "B2\x00"s;
  plain += "\x1F" "Aunterminated"s;
  for (char& b : plain) b = static_cast<char>(~b);
  return plain;
}

// Every field as code, value and folded form, rows ended by "|".
std::string Fields(const TTelBase& store) {
  std::string out;
  for (int r = 0; r < store.RowCount(); ++r) {
    for (FieldRef f : store.Row(r))
      out += std::string(1, char(f.TypeCode)) + "=" + std::string(f.Value) + "/" + std::string(f.Folded) + ";";
    out += "|";
  }
  return out;
}

}  // namespace

// The bytes handed back as no longer needed, as ranges; with the parts they
// must cover every row's bytes exactly once, and nothing after the last row.
struct Handed {
  std::mutex mutex;
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  TTelBase::StoredBytes Of(std::string& bytes) {
    return {bytes.data(), bytes.size(), [this](std::size_t from, std::size_t to) {
              std::lock_guard lock(mutex);
              ranges.emplace_back(from, to);
            }, {}};
  }
  // Sorted, the ranges follow one another from 0 to `end`.
  bool Cover(std::size_t end) {
    std::sort(ranges.begin(), ranges.end());
    std::size_t at = 0;
    for (const auto& [from, to] : ranges) {
      if (from != at || to <= from) return false;
      at = to;
    }
    return at == end;
  }
};

// Parts end after a terminator, whatever their size: a part of one byte, of
// a few, or of more than a row (inside a row, a field, a value, a
// terminator run, the trailing unterminated row): every part size gives the
// rows of one whole read, and every byte up to the last terminator is
// handed back once.
TEST_F(StoredRowsTest, PartsOfAnySizeGiveTheSameRows) {
  const std::string stored = CutFixture();
  const std::size_t rowsEnd = stored.rfind(kStoredRowEnd) + 1;
  for (const bool merge : {false, true}) {
    TTelBase whole;
    whole.SetMergeLetters(merge);
    whole.LoadFromStream(stored);
    const std::string expected = Fields(whole);
    ASSERT_EQ(whole.RowCount(), 7);
    for (const std::size_t part : {1, 2, 3, 5, 8, 13, 64, 301, 4096}) {
      std::string bytes = stored;
      Handed handed;
      TTelBase store;
      store.SetMergeLetters(merge);
      store.LoadStored([&] { return handed.Of(bytes); }, part);
      EXPECT_TRUE(store.Loaded());
      EXPECT_EQ(Fields(store), expected) << "part " << part << ", merge " << merge;
      EXPECT_TRUE(handed.Cover(rowsEnd)) << "part " << part;
    }
  }
}

// Many parts on several threads: one row, rows of one empty field each, a
// stream of terminators only, a row far longer than a part, and no
// terminator at all.
TEST_F(StoredRowsTest, ManyPartsOnSeveralThreadsKeepTheRowOrder) {
  const auto stored = [](const std::string& plain) {
    std::string s = plain;
    for (char& b : s) b = static_cast<char>(~b);
    return s;
  };
  std::string numbered;
  for (int i = 0; i < 5000; ++i) numbered += "\x1F" "A" + std::to_string(i) + "\x1F" "B" + "\x00"s;
  const struct Case {
    const char* what;
    std::string plain;
    int rows;
  } cases[] = {
      {"one row", "\x1F" "Ax\x00"s, 1},
      {"numbered rows", numbered, 5000},
      {"terminators only", std::string(10000, '\0'), 10000},
      {"a row longer than every part", "\x1F" "A" + std::string(100000, 'q') + "\x00\x1F" "Bz\x00"s, 2},
      {"no terminator", "\x1F" "Aabc", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTelBase whole;
    whole.LoadFromStream(stored(c.plain));
    ASSERT_EQ(whole.RowCount(), c.rows);
    std::string bytes = stored(c.plain);
    TTelBase store;
    store.LoadStored([&] { return TTelBase::StoredBytes{bytes.data(), bytes.size(), {}, {}}; }, 7);
    EXPECT_EQ(Fields(store), Fields(whole));
  }
}

TEST_F(StoredRowsTest, AFailingSourceLeavesTheRowsAndNoLoadedStore) {
  TTelBase base;
  base.AddField(base.AddRow(), 'A', "old");
  EXPECT_THROW(base.LoadStored([]() -> TTelBase::StoredBytes { throw std::runtime_error("damaged"); }, 3),
               std::runtime_error);
  EXPECT_FALSE(base.Loaded());
  ASSERT_EQ(base.RowCount(), 1);
  EXPECT_EQ(base.Row(0)[0].Value, "old");
  // No bytes are an empty stream: the rows stay, the store is loaded.
  base.LoadStored([] { return TTelBase::StoredBytes{}; });
  EXPECT_TRUE(base.Loaded());
  EXPECT_EQ(base.RowCount(), 1);
}

TEST_F(StoredRowsTest, StoredRowsAreAppendedAsSaveWritesThem) {
  std::string stream;
  AppendStoredField(stream, 'A', "ab");
  AppendStoredField(stream, 'B', std::string("c\0d", 3));  // up to the zero byte
  AppendStoredRowEnd(stream);
  AppendStoredRowEnd(stream);
  // Separator, type code and value per field, a zero byte per row end; every
  // byte stored complemented.
  std::string plain("\x1F" "Aab" "\x1F" "Bc" "\0" "\0", 9);
  InvertBuffer(plain.data(), plain.size());
  EXPECT_EQ(stream, plain);
}
