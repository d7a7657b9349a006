// Merging duplicates keeps every distinct value once and deletes the others.
#include "DedupStore.h"

#include "Cp1251.h"
#include "Cp1251Literal.h"
#include "RowMerge.h"

#include <gtest/gtest.h>

using namespace dorvanel;
using namespace dorvanel::dedup;
using namespace dorvanel::test;

namespace {

class RowMergeTest : public DedupTest {
 protected:
  // A row in the form Fill takes.
  std::string RowText(int row) const {
    // Undoes AddRow: type code, then the value in UTF-8, with "|" between fields, so expectations
    // read like the input.
    std::string text;
    for (FieldRef field : store_.Row(row))
      text += (text.empty() ? "" : "|") + std::string(1, static_cast<char>(field.TypeCode)) +
              Cp1251ToUtf8(field.Value);
    return text;
  }
  // Adds the merged fields as a new row to read them back in the same form. The source rows stay,
  // since MergedFields only computes the result.
  std::string MergedText(const std::vector<int>& rows) {
    std::vector<DataArray> fields;
    for (int row : rows) fields.push_back(store_.Row(row).Copy());
    TRowKeyReader reader(roles_, "RU");
    const DataArray merged = MergedFields(fields, reader);
    const int r = store_.AddRow();
    for (const DataRec& field : merged) store_.AddField(r, field.TypeCode, field.Value);
    return RowText(r);
  }
};

TEST_F(RowMergeTest, KeepsEveryDistinctValueOnceInTheFirstSpelling) {
  Fill({
      "\"Фёдоров|*Пётр|18 (495) 123-45-67|,Petr@Mail.ru|0Звонить\r\nвечером",
      "\"ФЕДОРОВ|4+7 916 000-11-22|1+74951234567|, petr@mail.ru|0Звонить\r\nвечером.|5Москва",
      "*петр|-ООО «Ромашка»|1+7 (916) 000-11-22|0Звонить\r\nвечером",
  });
  // The second spelling of a number is dropped within one type code, but +7 916 000-11-22 stays
  // under both 4 and 1. The notes differ by a full stop, so both are kept.
  EXPECT_EQ(MergedText({0, 1, 2}),
            "\"Фёдоров|*Пётр|18 (495) 123-45-67|,Petr@Mail.ru|0Звонить\r\nвечером|"
            "4+7 916 000-11-22|0Звонить\r\nвечером.|5Москва|-ООО «Ромашка»|1+7 (916) 000-11-22");
}

TEST_F(RowMergeTest, WritesTheFirstRowsAndDeletesTheOthersInOrder) {
  Fill({"\"А", "\"Б", "\"В", "\"Г", "\"Д", "\"Е", "\"Ж"});
  store_.MarkSaved();
  // Row numbers in every merge are those before any deletion. Rows 1 and 0 take the new fields, 3,
  // 5 and 6 go, and 0, 1, 2 and 4 remain.
  const std::vector<int> deleted =
      ApplyMerges(store_, {{{1, 3}, {{'"', "Б1"_cp, ""}}}, {{0, 5, 6}, {{'"', "А1"_cp, ""}}}});
  EXPECT_EQ(deleted, (std::vector<int>{3, 5, 6}));
  std::vector<std::string> rows;
  for (int r = 0; r < store_.RowCount(); ++r) rows.push_back(RowText(r));
  EXPECT_EQ(rows, (std::vector<std::string>{"\"А1", "\"Б1", "\"В", "\"Д"}));
  EXPECT_TRUE(store_.Changed());
}

}  // namespace
