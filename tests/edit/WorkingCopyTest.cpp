/*
 * Exercises the editing of one row away from the store: a working copy loads the fields of a row,
 * changes them by adding, replacing, deleting and moving, and writes them back whole. Each
 * operation reports an EditResult or a new index, and a refused one must leave the copy as it was.
 * The fixture writes a small catalogue before it makes the store, since names typed in the panel
 * are looked up in the store's types. The last tests cover the rules for rows: what is selected
 * after a deletion, and the removal of empty rows when saving.
 */
#include "Errors.h"
#include "RowRules.h"
#include "TelBase.h"
#include "WorkingCopy.h"
#include "core/TestCatalog.h"

#include <gtest/gtest.h>

#include <functional>

using namespace dorvanel;
using namespace dorvanel::test;

namespace {

using Fields = std::vector<EditField>;

// One type of each group, one of a group without a value box, and one whose
// code the stored rows cannot hold.
std::string EditorCatalog() {
  // The last argument is the group, which decides what input a type takes: '1' and '3' the single
  // line, '2' the several lines, and '7' nothing. The type with code 0 can be found by name, but a
  // row refuses its code.
  return TypeRecord('A', "Alpha", "a", '1') + TypeRecord('B', "Beta", "b", '2') +
         TypeRecord('F', "File", "f", '3') + TypeRecord('X', "Other", "x", '7') +
         TypeRecord('\0', "Zero", "z", '1');
}

class WorkingCopyTest : public CatalogTest {
 protected:
  WorkingCopyTest() {
    WriteCatalog(EditorCatalog());
    store_ = std::make_unique<TTelBase>();
  }

  int AddRowOf(const Fields& fields) {
    int row = store_->AddRow();
    for (const EditField& f : fields) store_->AddField(row, f.code, f.value);
    return row;
  }
  // An empty list leaves the copy as constructed and adds no row to the store, which is how the
  // cases on an empty copy begin.
  void Start(TWorkingCopy& copy, const Fields& fields) {
    if (!fields.empty()) copy.Load(store_->Row(AddRowOf(fields)));
  }
  Fields RowFields(int row) const {
    Fields out;
    for (FieldRef f : store_->Row(row)) out.push_back({f.TypeCode, std::string(f.Value)});
    return out;
  }

  std::unique_ptr<TTelBase> store_;
};

const Fields kTwo = {{'A', "x"}, {'A', "y"}};

TEST_F(WorkingCopyTest, FieldOperations) {
  const ListVar& types = store_->Types();
  // The panel is captured by value because the returned function runs later, in the loop over the
  // cases, when the argument of add is gone.
  auto add = [&](PanelInput panel) { return [&types, panel](TWorkingCopy& c) { return c.Add(types, panel); }; };
  auto replace = [&](int index, PanelInput panel) {
    return [&types, index, panel](TWorkingCopy& c) { return c.Replace(index, types, panel); };
  };
  auto erase = [](int index) { return [index](TWorkingCopy& c) { return c.Delete(index); }; };
  struct Case {
    const char* name;
    Fields start;
    std::function<EditResult(TWorkingCopy&)> op;
    EditResult result;
    Fields after;
  };
  // The panel input is a type name, the single line and the several lines, in that order. Filling
  // both values shows which one the group picks: "BETA" with "one" and "l1\r\nl2" stores the
  // latter. Wherever the result is not Done, the fields expected after are those at the start.
  const Case cases[] = {
      {"add: group 1 takes the line, the name trimmed and in any case", {}, add({"  aLPHA ", "one", "l1\r\nl2"}),
       EditResult::Done, {{'A', "one"}}},
      {"add: group 2 takes the lines", kTwo, add({"BETA", "one", "l1\r\nl2"}), EditResult::Done,
       {{'A', "x"}, {'A', "y"}, {'B', "l1\r\nl2"}}},
      {"add: group 3 takes the line", {}, add({"file", "/tmp/a.txt", "l"}), EditResult::Done, {{'F', "/tmp/a.txt"}}},
      {"add: a group without a box takes nothing", {}, add({"Other", "one", "l"}), EditResult::Done, {{'X', ""}}},
      {"add: a name of no type", kTwo, add({"Gamma", "one", ""}), EditResult::Ignored, kTwo},
      {"add: an empty name", kTwo, add({"", "one", ""}), EditResult::Ignored, kTwo},
      {"add: a code the rows cannot hold", kTwo, add({"Zero", "one", ""}), EditResult::BadCode, kTwo},
      {"add: a value with 0x1F", kTwo, add({"Alpha", "o\x1Fne", ""}), EditResult::BadValue, kTwo},
      {"add: lines with 0x00", kTwo, add({"Beta", "", std::string("a\0b", 3)}), EditResult::BadValue, kTwo},
      {"replace: type and value", kTwo, replace(1, {"beta", "", "z"}), EditResult::Done, {{'A', "x"}, {'B', "z"}}},
      {"replace: a group without a box keeps the value", kTwo, replace(0, {"Other", "n", "n"}), EditResult::Done,
       {{'X', "x"}, {'A', "y"}}},
      {"replace: empty copy", {}, replace(0, {"Alpha", "n", ""}), EditResult::Ignored, {}},
      {"replace: a name of no type", kTwo, replace(0, {"Gamma", "n", ""}), EditResult::Ignored, kTwo},
      {"replace: no current field", kTwo, replace(-1, {"Alpha", "n", ""}), EditResult::Ignored, kTwo},
      {"replace: a value with 0x00", kTwo, replace(0, {"Alpha", std::string("\0", 1), ""}), EditResult::BadValue,
       kTwo},
      {"replace: a code the rows cannot hold", kTwo, replace(0, {"Zero", "n", ""}), EditResult::BadCode, kTwo},
      {"delete: one of two", kTwo, erase(0), EditResult::Done, {{'A', "y"}}},
      {"delete: never the last field", {{'A', "x"}}, erase(0), EditResult::Ignored, {{'A', "x"}}},
      {"delete: no current field", kTwo, erase(2), EditResult::Ignored, kTwo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TWorkingCopy copy;
    Start(copy, c.start);
    EXPECT_EQ(c.op(copy), c.result);
    EXPECT_EQ(copy.Fields(), c.after);
  }
}

TEST_F(WorkingCopyTest, MovingFields) {
  const Fields abc = {{'A', "a"}, {'A', "b"}, {'A', "c"}};
  struct Case { const char* name; Fields start; int index; bool up; int now; Fields after; };
  // The number returned is where the moved field now stands, so the caller can keep it selected. A
  // move that is not possible returns the index it was given, even -1.
  const Case cases[] = {
      {"up", abc, 1, true, 0, {{'A', "b"}, {'A', "a"}, {'A', "c"}}},
      {"up from the first", abc, 0, true, 0, abc},
      {"down", abc, 1, false, 2, {{'A', "a"}, {'A', "c"}, {'A', "b"}}},
      {"down from the last", abc, 2, false, 2, abc},
      {"no current field", abc, -1, false, -1, abc},
      {"empty copy", {}, 0, false, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TWorkingCopy copy;
    Start(copy, c.start);
    EXPECT_EQ(c.up ? copy.MoveUp(c.index) : copy.MoveDown(c.index), c.now);
    EXPECT_EQ(copy.Fields(), c.after);
  }
}

TEST_F(WorkingCopyTest, ARowWithoutFieldsKeepsTheCopyForWritingIntoIt) {
  TWorkingCopy copy;
  const int full = AddRowOf(kTwo), empty = store_->AddRow(), other = AddRowOf({{'B', "keep"}});
  EXPECT_TRUE(copy.Load(store_->Row(full)));
  // Loading a row without fields returns false and keeps the fields loaded before, so they can be
  // written into that empty row.
  EXPECT_FALSE(copy.Load(store_->Row(empty)));
  EXPECT_EQ(copy.Fields(), kTwo);
  copy.WriteBack(*store_, empty);
  EXPECT_EQ(RowFields(empty), kTwo);
  EXPECT_EQ(RowFields(other), (Fields{{'B', "keep"}}));
  EXPECT_EQ(store_->Row(empty)[0].Folded, "X");  // the store folds what it is given
}

// A value changed in place is checked as an added one is, so a copy of any
// row can be written back whole.
TEST_F(WorkingCopyTest, ACopyOfARowAlwaysWritesBackWhole) {
  const int row = AddRowOf({{'A', "ok"}, {'A', "fine"}});
  // The literal is split because a hex escape takes every hex digit after it: "\x1Fd" would be
  // read as one escape. The refused value leaves the old one, "fine", in the row, as the final
  // check shows.
  EXPECT_THROW(store_->SetFieldValue(row, 1, "b\x1F" "d"), EBadField);
  TWorkingCopy copy;
  copy.Load(store_->Row(row));
  // The target already has a field of another type, so the check also shows that WriteBack
  // replaces the fields of a row and does not add to them.
  const int target = AddRowOf({{'B', "keep"}});
  copy.WriteBack(*store_, target);
  EXPECT_EQ(RowFields(target), (Fields{{'A', "ok"}, {'A', "fine"}}));
}

TEST(RowRulesTest, SelectionAfterDeletingARow) {
  struct Case { const char* name; int deleted, rowsLeft, selected; };
  // The selection stays on the same index, which now holds the next row, but goes no further than
  // the last row left: deleting 2 with 2 rows left selects 1. With no rows left the result is -1,
  // meaning none.
  const Case cases[] = {
      {"the first of three", 0, 2, 0},
      {"a middle one", 1, 2, 1},
      {"the last: the new last", 2, 2, 1},
      {"the only one: none", 0, 0, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(SelectionAfterDelete(c.deleted, c.rowsLeft), c.selected) << c.name;
}

// Empty rows stand first, between filled ones and twice in a row at the end. Each deletion moves
// the later rows down by one, so a loop that steps forward after deleting would miss the second of
// two neighbours.
TEST_F(WorkingCopyTest, SavingRemovesEmptyRowsOnly) {
  store_->AddRow();
  AddRowOf({{'A', "1"}});
  store_->AddRow();
  AddRowOf({{'A', "2"}});
  store_->AddRow();
  store_->AddRow();
  EXPECT_EQ(RemoveEmptyRows(*store_), 4);
  ASSERT_EQ(store_->RowCount(), 2);
  EXPECT_EQ(RowFields(0), (Fields{{'A', "1"}}));
  EXPECT_EQ(RowFields(1), (Fields{{'A', "2"}}));
  EXPECT_EQ(RemoveEmptyRows(*store_), 0);
}

}  // namespace
