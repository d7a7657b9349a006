// The input-output field's write back over a loaded store, without widgets.
#include "FieldWriteBack.h"

#include "Cp1251Literal.h"
#include "search/LoadedBase.h"
#include "TelBase.h"
#include "core/TestCatalog.h"

#include <gtest/gtest.h>

using namespace dorvanel;
using namespace dorvanel::test;

namespace {

// Row 0 has a type with one field, a type with two and a value of two lines; row 1 lacks B and C,
// for the tests of a missing type.
const std::vector<Fields> kRows = {
    {{'A', "alpha"}, {'B', "two"}, {'B', "lines"}, {'C', "first\r\nsecond"}},
    {{'A', "x"}},
};

class FieldWriteBackTest : public CatalogTest {
 protected:
  // The catalogue is written before the store is made, as the store takes its types from it.
  FieldWriteBackTest() {
    WriteCatalog(SmallCatalog());
    store_ = LoadedBase(kRows, false);
  }
  // "code=value;" per field.
  std::string Values(int row) const {
    std::string out;
    for (FieldRef f : store_->Row(row)) out += std::string(1, char(f.TypeCode)) + "=" + std::string(f.Value) + ";";
    return out;
  }

  std::unique_ptr<TTelBase> store_;
};

// The text as shown ends each value with CR LF; its lines map to the fields
// of the type in order.
TEST_F(FieldWriteBackTest, LinesGoIntoTheFieldsOfTheTypeInOrder) {
  struct Case { const char* name; std::string mask, text, row0; };
  const std::string rest = "C=first\r\nsecond;";
  // Each field of the type takes one line and the last takes all that remain, joined by CR LF:
  // "2", "3" and "4" over two B fields give "2" and "3\r\n4". The final break only ends the last
  // line, so "a\r\n\r\n" is the lines "a" and "", stored as "a\r\n".
  const Case cases[] = {
      {"one field", "A", "omega\r\n", "A=omega;B=two;B=lines;" + rest},
      {"last break deleted", "A", "omega", "A=omega;B=two;B=lines;" + rest},
      {"one field takes every line", "C", "one\r\ntwo\r\n", "A=alpha;B=two;B=lines;C=one\r\ntwo;"},
      {"an empty last line is kept", "A", "a\r\n\r\n", "A=a\r\n;B=two;B=lines;" + rest},
      {"a lone CR breaks a line too", "C", "x\ry\r\n", "A=alpha;B=two;B=lines;C=x\r\ny;"},
      {"a line a field", "B", "2\r\n3\r\n", "A=alpha;B=2;B=3;" + rest},
      {"more lines join the last field", "B", "2\r\n3\r\n4\r\n", "A=alpha;B=2;B=3\r\n4;" + rest},
      {"an empty line stays a line", "B", "2\r\n\r\n3\r\n", "A=alpha;B=2;B=\r\n3;" + rest},
      {"fewer lines empty the rest", "B", "2\r\n", "A=alpha;B=2;B=;" + rest},
      {"no text empties them all", "B", "", "A=alpha;B=;B=;" + rest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh store for each case, because the case before has rewritten row 0.
    store_ = LoadedBase(kRows, false);
    EXPECT_EQ(WriteBackText(*store_, 0, c.mask, c.text), EditResult::Done);
    EXPECT_EQ(Values(0), c.row0);
    EXPECT_EQ(Values(1), "A=x;");
  }
}

TEST_F(FieldWriteBackTest, AMissingTypeIsAddedOnlyForText) {
  // A lone line break counts as no text too. Adding an empty C field for it would mark the store
  // changed although the user entered nothing.
  for (const char* empty : {"", "\r\n"}) {
    EXPECT_EQ(WriteBackText(*store_, 1, "C", empty), EditResult::Done);
    EXPECT_FALSE(store_->Changed());
  }
  EXPECT_EQ(WriteBackText(*store_, 1, "C", "note\r\n"), EditResult::Done);
  EXPECT_EQ(Values(1), "A=x;C=note;");
}

// Nothing is written in any of these, and the store is left unchanged.
TEST_F(FieldWriteBackTest, WhatCannotBeWrittenLeavesTheStoreAlone) {
  struct Case { const char* name; int row; std::string mask, text; EditResult result; };
  // In the refused byte case the first line, "2", is acceptable and only the second is not. All
  // values must therefore be checked before the first is written, or the row would be left half
  // changed.
  const Case cases[] = {
      {"no row shown", -1, "A", "new", EditResult::Ignored},
      {"no type", 0, "", "new", EditResult::Ignored},
      {"two types: which line is which is unknown", 0, "AB", "new", EditResult::Ignored},
      {"the row is gone", 2, "A", "new", EditResult::NoRow},
      {"a byte the store refuses, in a later field", 0, "B", "2\r\n3\x1F\r\n", EditResult::BadValue},
      {"a code the store refuses", 1, "\x1F", "new", EditResult::BadCode},
  };
  // The store is not reloaded between cases: each must leave it as it was, so a stray write also
  // fails the cases after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WriteBackText(*store_, c.row, c.mask, c.text), c.result);
    EXPECT_FALSE(store_->Changed());
    EXPECT_EQ(Values(0), "A=alpha;B=two;B=lines;C=first\r\nsecond;");
  }
  // This store was filled by hand and never loaded. The row and the type both exist, yet the write
  // is ignored and the value stays.
  TTelBase unloaded;
  unloaded.AddField(unloaded.AddRow(), 'A', "x");
  EXPECT_EQ(WriteBackText(unloaded, 0, "A", "new"), EditResult::Ignored);
  EXPECT_EQ(unloaded.Row(0)[0].Value, "x");
}

TEST(RefusalTextTest, EveryRefusalIsExplainedAndNothingElse) {
  // The phrase searched for says that the text was not written, so each refusal has to tell the
  // user that the edit was lost. Done and Ignored give an empty text.
  for (EditResult refusal : {EditResult::BadCode, EditResult::BadValue, EditResult::NoRow})
    EXPECT_NE(RefusalText(refusal).find("не записан"_cp), std::string::npos);
  EXPECT_EQ(RefusalText(EditResult::Done), "");
  EXPECT_EQ(RefusalText(EditResult::Ignored), "");
}

}  // namespace
