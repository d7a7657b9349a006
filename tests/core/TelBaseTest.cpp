#include "TelBase.h"

#include "Cp1251Literal.h"
#include "Errors.h"
#include "TestCatalog.h"
#include "TextFold.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace dorvanel;
using namespace dorvanel::test;

namespace {

const std::string kYolka = "ёлка"_cp;
const std::string kYOLKA = "ЁЛКА"_cp;
const std::string kUshort = "ў"_cp;  // only the system upper-casing changes it

class TelBaseTest : public CatalogTest {
 protected:
  // The catalogue file is written before the store is made, so the store finds the five types
  // there.
  TelBaseTest() {
    WriteCatalog(SmallCatalog());
    base_ = std::make_unique<TTelBase>();
  }

  // Appends one row with the given fields in order and returns its index, which stays right until
  // an earlier row is deleted.
  int AddRowOf(std::initializer_list<std::pair<char, std::string>> fields) {
    int row = base_->AddRow();
    for (const auto& [code, value] : fields) base_->AddField(row, static_cast<unsigned char>(code), value);
    return row;
  }

  // Each row as "code=value;" pairs, rows ended by "|".
  std::string Dump() const {
    std::string out;
    for (int r = 0; r < base_->RowCount(); ++r) {
      for (FieldRef f : base_->Row(r)) out += std::string(1, char(f.TypeCode)) + "=" + std::string(f.Value) + ";";
      out += "|";
    }
    return out;
  }

  // Held by pointer so that a test can swap in a new store halfway.
  std::unique_ptr<TTelBase> base_;
};

}  // namespace

TEST_F(TelBaseTest, NewStoreIsEmptyAndOwnsTheCatalogue) {
  EXPECT_EQ(base_->RowCount(), 0);
  EXPECT_FALSE(base_->Loaded());
  EXPECT_FALSE(base_->MergeLetters());
  EXPECT_EQ(base_->Types().TypeCount(), 5);
}

TEST_F(TelBaseTest, RowsAddResizeAndDelete) {
  EXPECT_EQ(base_->AddRow(), 0);
  AddRowOf({{'A', "1"}});
  AddRowOf({{'B', "2"}, {'C', "3"}});
  EXPECT_EQ(base_->RowCount(), 3);
  EXPECT_EQ(base_->FieldCount(2), 2);

  // Indexes just outside 0 to 2 are ignored without an error.
  base_->DeleteRow(-1);
  base_->DeleteRow(3);
  EXPECT_EQ(Dump(), "|A=1;|B=2;C=3;|");
  // Later rows move down by one, so the row that was 2 is deleted as 1 below.
  base_->DeleteRow(0);
  EXPECT_EQ(Dump(), "A=1;|B=2;C=3;|");
  base_->DeleteRow(1);
  EXPECT_EQ(Dump(), "A=1;|");

  // Growing appends empty rows and keeps the existing one; shrinking to 0 drops everything.
  base_->SetRowCount(3);
  EXPECT_EQ(Dump(), "A=1;|||");
  base_->SetRowCount(0);
  EXPECT_EQ(Dump(), "");
}

TEST_F(TelBaseTest, FieldsAddedToEarlierRowsKeepEveryRowIntact) {
  int r0 = AddRowOf({{'A', "a0"}});
  int r1 = AddRowOf({{'B', "b1"}});
  int r2 = base_->AddRow();
  // Fields go to rows that are no longer the last, in mixed order. Each must land at the end of
  // its own row without disturbing the others.
  base_->AddField(r0, 'C', "c0");
  base_->AddField(r2, 'A', "a2");
  base_->AddField(r1, 'C', "c1");
  base_->AddField(r0, 'B', "b0");
  EXPECT_EQ(Dump(), "A=a0;C=c0;B=b0;|B=b1;C=c1;|A=a2;|");
}

TEST_F(TelBaseTest, EditingACopyAndWritingItBack) {
  AddRowOf({{'A', "keep"}, {'B', "old"}});
  AddRowOf({{'C', "other"}});
  // Copy holds its own values, so they outlive ClearRow. Clearing empties the row but keeps its
  // place, which is why row 1 does not move and the fields can be added back at index 0.
  DataArray copy = base_->Row(0).Copy();
  copy[1].Value = "new";
  base_->ClearRow(0);
  EXPECT_EQ(base_->FieldCount(0), 0);
  for (const DataRec& f : copy) base_->AddField(0, f.TypeCode, f.Value);
  EXPECT_EQ(Dump(), "A=keep;B=new;|C=other;|");
}

// A field the stored rows would cut or split when read back is refused
// whole; everything else, line breaks and я (stored as 0x00) included, is kept.
TEST_F(TelBaseTest, AddFieldRefusesWhatTheStoredRowsCannotHold) {
  struct Case { const char* name; unsigned char code; std::string value; FieldFault fault; };
  const Case cases[] = {
      {"plain", 'A', "ab", FieldFault::None},
      {"line break and ya", 'A', std::string("a\r\n") + "я"_cp, FieldFault::None},
      {"empty value", 'A', "", FieldFault::None},
      {"code 0x00", 0x00, "ab", FieldFault::BadCode},
      {"code 0x1F", 0x1F, "ab", FieldFault::BadCode},
      {"value with 0x00", 'A', std::string("a\0b", 3), FieldFault::BadValue},
      {"value with 0x1F", 'A', "a\x1F" "B", FieldFault::BadValue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    base_->SetRowCount(0);
    int row = AddRowOf({{'B', "kept"}});
    EXPECT_EQ(CheckField(c.code, c.value), c.fault);
    if (c.fault == FieldFault::None) {
      base_->AddField(row, c.code, c.value);
      EXPECT_EQ(base_->Row(row)[1].Value, c.value);
      continue;
    }
    base_->MarkSaved();
    const std::uint64_t before = base_->Generation();
    EXPECT_THROW(base_->AddField(row, c.code, c.value), EBadField);
    if (c.fault == FieldFault::BadValue) {  // a value changed in place is checked too
      EXPECT_THROW(base_->SetFieldValue(row, 0, c.value), EBadField);
    }
    EXPECT_EQ(Dump(), "B=kept;|");
    EXPECT_FALSE(base_->Changed());
    EXPECT_EQ(base_->Generation(), before);
  }
}

// Whoever writes a field, its folded form is the one a loaded row has, so
// the search finds an edited row exactly as a loaded one.
TEST_F(TelBaseTest, WrittenFieldsFoldAsLoadedOnes) {
  const std::string values[] = {kYolka, kUshort, "123", "йод ъ x"_cp};
  for (bool merge : {false, true}) {
    SCOPED_TRACE(merge);
    base_ = std::make_unique<TTelBase>();
    base_->SetMergeLetters(merge);
    for (const std::string& v : values) AddRowOf({{'A', "old"}, {'B', v}});
    for (int r = 0; r < base_->RowCount(); ++r) base_->SetFieldValue(r, 0, values[r]);
    std::string stream = base_->SaveToStream();
    TTelBase loaded;
    loaded.SetMergeLetters(merge);
    loaded.LoadFromStream(stream);
    for (int r = 0; r < base_->RowCount(); ++r)
      for (int f = 0; f < 2; ++f) {
        EXPECT_EQ(base_->Row(r)[f].Folded, FoldText(values[r], merge));
        EXPECT_EQ(base_->Row(r)[f].Folded, loaded.Row(r)[f].Folded);
      }
  }
  EXPECT_EQ(base_->Row(0)[0].Folded, "ЕЛКА"_cp);
  EXPECT_EQ(base_->Row(1)[0].Folded, kUshort);  // FoldText leaves ў alone
}

// Another rule folds the fields held anew; their values are unchanged, so
// nothing is left to save, but what was made from the folded forms is stale.
TEST_F(TelBaseTest, AnotherFoldingRuleFoldsTheFieldsAnew) {
  AddRowOf({{'A', kYolka}, {'B', "x"}});
  AddRowOf({{'C', "йод"_cp}});
  base_->MarkSaved();
  std::uint64_t before = base_->Generation();
  base_->SetMergeLetters(false);  // the rule it has
  EXPECT_EQ(base_->Generation(), before);
  base_->SetMergeLetters(true);
  EXPECT_NE(base_->Generation(), before);
  EXPECT_FALSE(base_->Changed());
  EXPECT_EQ(Dump(), "A=" + kYolka + ";B=x;|C=" + "йод"_cp + ";|");
  EXPECT_EQ(base_->Row(0)[0].Folded, "ЕЛКА"_cp);
  EXPECT_EQ(base_->Row(0)[1].Folded, "X");
  EXPECT_EQ(base_->Row(1)[0].Folded, "ИОД"_cp);
  base_->SetMergeLetters(false);
  EXPECT_EQ(base_->Row(0)[0].Folded, kYOLKA);
}

TEST_F(TelBaseTest, FieldQueries) {
  AddRowOf({{',', "x1"}, {'!', "123"}, {',', "x2"}});
  // Every value is followed by CR LF, the last one included.
  EXPECT_EQ(base_->FieldValues(0, ',', false), "x1\r\nx2\r\n");
  EXPECT_EQ(base_->FieldValues(0, ',', true), "X1\r\nX2\r\n");
  EXPECT_EQ(base_->FieldValues(0, 'A', false), "");
  EXPECT_EQ(base_->CountFields(0, ','), 2);
  EXPECT_EQ(base_->CountFields(0, 'A'), 0);

  // The list starts with an old entry to show that ValuesOfTypes replaces the content instead of
  // appending, even when nothing matches.
  std::vector<std::string> list{"stale"};
  base_->ValuesOfTypes(0, ",!", list);
  EXPECT_EQ(list, (std::vector<std::string>{"x1", "123", "x2"}));
  base_->ValuesOfTypes(0, "A", list);
  EXPECT_TRUE(list.empty());

  // The codes only select; the result keeps the order of the row. Asking for "!," still gives x1,
  // 123, x2, so the fax is at index 1.
  DataArray some = base_->FieldsOfTypes(0, "!,");
  ASSERT_EQ(some.size(), 3u);
  EXPECT_EQ(some[1].TypeCode, '!');
  EXPECT_EQ(some[2].Folded, "X2");
}

TEST_F(TelBaseTest, FieldsOfTypesFoldsWithoutMerging) {
  base_->SetMergeLetters(true);
  AddRowOf({{'A', kYolka}, {'B', kUshort}});
  DataArray some = base_->FieldsOfTypes(0, "AB");
  EXPECT_EQ(some[0].Folded, kYOLKA);
  // The returned copies are folded anew with FoldText, so Folded here can differ from the one the
  // row itself keeps, which is Ў.
  EXPECT_EQ(some[1].Folded, kUshort);  // FoldText leaves ў alone
}

TEST_F(TelBaseTest, RowTexts) {
  AddRowOf({{'A', "one"}, {'Z', "unknown"}, {'B', "two"}});
  // With true the full type names and both given separators are used; Z is not in the catalogue,
  // so its name is empty.
  EXPECT_EQ(base_->RowText(0, true, "-", "\r\n"), "Alpha-one\r\n-unknown\r\nBeta-two\r\n");
  // With false the short names are used and the separators are ignored: each field gives name,
  // space, value, space. The empty name of Z leaves the double space.
  EXPECT_EQ(base_->RowText(0, false, "-", "\r\n"), "a one  unknown b two ");
  // The flag here switches the short names on or off, and the fields again come in row order, not
  // in the order of "BA".
  EXPECT_EQ(base_->RowTextOfTypes(0, "BA", true), "a one b two ");
  EXPECT_EQ(base_->RowTextOfTypes(0, "BZ", false), "unknown two ");
  EXPECT_EQ(base_->RowTextOfTypes(0, "", true), "");
}

TEST_F(TelBaseTest, TypeNamesInUseInOrderOfFirstAppearance) {
  AddRowOf({{'B', "1"}, {'A', "2"}});
  AddRowOf({{'A', "3"}, {'C', "4"}});
  EXPECT_EQ(base_->TypeNamesInUse(), "Beta\r\nAlpha\r\nGamma\r\n");
}

TEST_F(TelBaseTest, ManyEditsReclaimSpaceAndKeepTheRows) {
  for (int r = 0; r < 100; ++r) AddRowOf({{'A', "row" + std::to_string(r)}});
  // Each of the 100 rows is rewritten 20 times. Its value grows from a few bytes to just over 200
  // in the first pass, so much abandoned space builds up while the live content stays small.
  for (int round = 0; round < 2000; ++round) {
    int r = round % 100;
    DataArray copy = base_->Row(r).Copy();
    base_->ClearRow(r);
    for (const DataRec& f : copy) base_->AddField(r, f.TypeCode, f.Value);
    base_->SetFieldValue(r, 0, std::string(200, 'v') + std::to_string(r));
  }
  for (int r = 0; r < 100; ++r) {
    ASSERT_EQ(base_->FieldCount(r), 1);
    EXPECT_EQ(base_->Row(r)[0].Value, std::string(200, 'v') + std::to_string(r));
  }
}

TEST_F(TelBaseTest, AValueTakenFromTheStoreItselfCanBeAdded) {
  AddRowOf({{'A', std::string(1000, 'q')}});
  // The argument comes from the very store being changed, so it must still be read correctly when
  // adding makes the storage grow. The 50 additions follow field 0, making 50 the last index.
  for (int i = 0; i < 50; ++i) base_->AddField(0, 'B', base_->Row(0)[0].Value);
  EXPECT_EQ(base_->Row(0)[50].Value, std::string(1000, 'q'));
  EXPECT_EQ(base_->Row(0)[50].Folded, std::string(1000, 'Q'));
}

// Every way of changing the rows marks the store changed; loading the rows
// and MarkSaved clear the mark.
TEST_F(TelBaseTest, EveryChangeOfTheRowsMarksTheStoreChanged) {
  struct Case {
    const char* what;
    std::function<void(TTelBase&)> change;
  };
  const std::vector<Case> cases = {
      {"AddRow", [](TTelBase& b) { b.AddRow(); }},
      {"AddField", [](TTelBase& b) { b.AddField(0, 'A', "2"); }},
      {"SetFieldValue", [](TTelBase& b) { b.SetFieldValue(0, 0, "3"); }},
      {"ClearRow", [](TTelBase& b) { b.ClearRow(0); }},
      {"DeleteRow", [](TTelBase& b) { b.DeleteRow(0); }},
      {"SetRowCount", [](TTelBase& b) { b.SetRowCount(5); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new store with one field gives every case a valid row 0. Filling it sets the mark, hence
    // MarkSaved before the change under test.
    base_ = std::make_unique<TTelBase>();
    AddRowOf({{'A', "1"}});
    base_->MarkSaved();
    EXPECT_FALSE(base_->Changed());
    c.change(*base_);
    EXPECT_TRUE(base_->Changed());
  }
}

TEST_F(TelBaseTest, LoadingTheRowsClearsTheChangedMark) {
  AddRowOf({{'A', "1"}});
  EXPECT_TRUE(base_->Changed());
  std::string stream = base_->SaveToStream();
  EXPECT_TRUE(base_->Changed());  // taking the stored form saves nothing
  base_->LoadFromStream(stream);
  EXPECT_FALSE(base_->Changed());
  base_->DeleteRow(7);  // out of range: nothing changes
  EXPECT_FALSE(base_->Changed());
}
