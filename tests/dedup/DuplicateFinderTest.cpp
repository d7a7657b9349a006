// Which rows the search for duplicates pairs, and why, over small stores.
#include "DedupStore.h"

#include "Cp1251.h"
#include "DismissedGroups.h"
#include "DuplicateFinder.h"
#include "PhoneKeys.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace dorvanel;
using namespace dorvanel::dedup;
using namespace dorvanel::test;

namespace {

// Two rows in the form AddRow reads, with the reasons in the order ReasonTexts lists them. An
// empty list of reasons means that the search must return no group at all.
struct PairCase {
  const char* what;
  std::string a, b;
  std::vector<std::string> reasons;  // UTF-8; none: no duplicates
};

// ReasonTexts gives Windows-1251 while the literals of this test are UTF-8, so the texts are
// converted before they are compared.
std::vector<std::string> Utf8Reasons(unsigned reasons) {
  std::vector<std::string> texts;
  for (const std::string& text : ReasonTexts(reasons)) texts.push_back(Cp1251ToUtf8(text));
  return texts;
}

class DuplicateFinderTest : public DedupTest {
 protected:
  // No callback is passed, so nothing can stop the search and value() expects a result. The region
  // decides how numbers without a country code are read.
  std::vector<TDuplicateGroup> Groups(const std::string& region = "RU") {
    return TDuplicateFinder(roles_, region).Find(store_).value();
  }
};

// The first character of a field is its type code and not part of the value: "18 (495) 123-45-67"
// is code 1 with the number 8 (495) 123-45-67. A shared number or address pairs two rows only if
// their names agree, one is part of the other, one is missing, or the surnames differ by a small
// typo. Without such a contact, a whole name and the same company or city are needed.
TEST_F(DuplicateFinderTest, PairsByTheRules) {
  const PairCase cases[] = {
      {"phone formats", "\"Иванов|*Иван|18 (495) 123-45-67", "\"Иванов|*Иван|4+74951234567", {"телефон"}},
      {"e-mail case and spaces", "\"Петров|, Petrov@Mail.RU ", "\"Петров|,petrov@mail.ru", {"e-mail"}},
      {"ё and е, case, punctuation", "\"Фёдоров|*Пётр|1+74951112233", "\"ФЕДОРОВ,|*петр.|1+7 495 111-22-33",
       {"телефон"}},
      {"full name in one field", "\"Иванов Иван Иванович|,ivan@example.org",
       "\"Иванов|*Иван|7Иванович|,ivan@example.org", {"e-mail"}},
      {"name words in another order", "\"Иван Иванов|,ivan@example.org", "\"Иванов|*Иван|,ivan@example.org",
       {"e-mail"}},
      {"part of a name", "\"Иванов|,ivan@example.org", "\"Иванов|*Иван|7Иванович|,ivan@example.org", {"e-mail"}},
      {"one row without a name", "-ООО Ромашка|1+74951234567", "\"Иванов|*Иван|18 495 123 45 67", {"телефон"}},
      {"switchboard", "\"Иванов|*Иван|1+74951234567", "\"Петров|*Пётр|1+74951234567", {}},
      {"namesakes", "\"Иванов|*Иван|1+74951234567", "\"Иванов|*Иван|1+74957654321", {}},
      {"name and company", "\"Иванов|*Иван|-ООО «Ромашка»", "\"ИВАНОВ|*иван|-ооо  Ромашка", {"имя + организация"}},
      {"name and city", "\"Иванов|*Иван|5Москва", "\"Иванов|*Иван|5москва|1+74951234567", {"имя + город"}},
      {"a surname alone is no whole name", "\"Иванов|5Москва", "\"Иванов|5Москва", {}},
      {"part of a name with a city", "\"Иванов|*Иван|5Москва", "\"Иванов|*Иван|7Петрович|5Москва", {}},
      {"typo beside a phone", "\"Кузнецов|*Иван|1+74951234567", "\"Кузнецоу|*Иван|1+74951234567",
       {"телефон", "опечатка в фамилии"}},
      {"missing letter beside an e-mail", "\"Кузнецов|,k@example.org", "\"Кузнцов|,k@example.org",
       {"e-mail", "опечатка в фамилии"}},
      {"swapped letters beside a phone", "\"Кузнецов|1+74951234567", "\"Кузенцов|1+74951234567",
       {"телефон", "опечатка в фамилии"}},
      {"typo with only a city", "\"Кузнецов|*Иван|5Москва", "\"Кузнецоу|*Иван|5Москва", {}},
      {"typo in a short surname", "\"Попов|1+74951234567", "\"Попав|1+74951234567", {"телефон", "опечатка в фамилии"}},
      {"typo in a surname of four letters", "\"Ким|*Иван|1+74951234567", "\"Кин|*Иван|1+74951234567", {}},
      {"husband and wife", "\"Иванов|1+74951234567", "\"Иванова|1+74951234567", {}},
      {"same surname, another first name", "\"Кузнецов|*Иван|1+74951234567", "\"Кузнецов|*Пётр|1+74951234567", {}},
      {"last two letters swapped", "\"Кузнецов|1+74951234567", "\"Кузнецво|1+74951234567",
       {"телефон", "опечатка в фамилии"}},
      {"typo and another first name", "\"Кузнецов|*Иван|1+74951234567", "\"Кузнецоу|*Пётр|1+74951234567", {}},
      {"Latin names", "\"John Smith|,JS@example.com", "\"smith|*john|,js@example.com", {"e-mail"}},
      {"no phone number", "\"Иванов|1нет", "\"Иванов|1нет", {}},
      {"too short a number", "\"Иванов|1доб. 12", "\"Иванов|1доб. 12", {}},
      {"no address", "\"Иванов|,нет", "\"Иванов|,нет", {}},
      {"several numbers in a field", "\"Иванов|1+74951111111, +74952222222", "\"Иванов|4+7 495 222-22-22",
       {"телефон"}},
      {"phone against fax", "\"Иванов|!8 (495) 123-45-67", "\"Иванов|1+74951234567", {"телефон"}},
      {"empty rows", "", "", {}},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptying the store makes the two rows of each case rows 0 and 1, which the check of the
    // group's rows relies on.
    store_.SetRowCount(0);
    Fill({c.a, c.b});
    const std::vector<TDuplicateGroup> groups = Groups();
    if (c.reasons.empty()) {
      EXPECT_TRUE(groups.empty());
      continue;
    }
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].rows, (std::vector<int>{0, 1}));
    EXPECT_EQ(Utf8Reasons(groups[0].reasons), c.reasons);
  }
}

// Rows 0 and 3 share a number, rows 2 and 3 an address, so 0 and 2 meet through 3 and the group
// carries both reasons. Row 4 has no name and shares one number with row 5 and another with row 6;
// joining both would put two different people in one group.
TEST_F(DuplicateFinderTest, GroupsAreTheClosureOfPairsAndNeverJoinTwoNames) {
  Fill({
      "\"Иванов|*Иван|1+74951234567",          // 0
      "\"Сидоров|*Олег",                        // 1
      "\"Иванов|*Иван|,ivan@example.org",      // 2: with 0 by the e-mail of 3
      "\"Иванов|1+74951234567|,ivan@example.org",  // 3
      "-Коммутатор|1+74959999999|1+74958888888",   // 4: no name, two numbers
      "\"Петров|*Пётр|1+74959999999",           // 5
      "\"Орлов|*Олег|1+74958888888",            // 6
  });
  const std::vector<TDuplicateGroup> groups = Groups();
  ASSERT_GE(groups.size(), 1u);
  EXPECT_EQ(groups[0].rows, (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(Utf8Reasons(groups[0].reasons), (std::vector<std::string>{"телефон", "e-mail"}));
  // Which of the two named rows gets row 4 is left open; only a group holding both rows 5 and 6
  // fails.
  for (const TDuplicateGroup& group : groups) {
    const bool petrov = std::count(group.rows.begin(), group.rows.end(), 5);
    const bool orlov = std::count(group.rows.begin(), group.rows.end(), 6);
    EXPECT_FALSE(petrov && orlov);
  }
}

TEST_F(DuplicateFinderTest, LargeBlocksStayLinearAndSwitchboardsMatchOnlyOneName) {
  // Compared pair by pair, these rows alone would need 20000 * 19999 / 2 = 199,990,000
  // comparisons, so a search that is quadratic in the size of a block shows up as a very slow
  // test.
  for (int i = 0; i < 20000; ++i) AddRow(store_, "\"Иванов|*Иван|1+74951234567|5Москва");
  // A number of many names, and a row without one on it.
  for (int i = 0; i <= int(kMostNamesOnANumber); ++i)
    AddRow(store_, "\"Сотрудник" + std::to_string(i) + "|1+74950000000");
  // With so many names on the number, a row without a name could belong to anyone, so it must join
  // no group.
  AddRow(store_, "-Приёмная|1+74950000000");
  // The same name on the same number still matches, even on a crowded number. The first loop
  // filled rows 0 to 19999 and the second began at 20000 with i = 0, so the partner of this last
  // row is 20001.
  AddRow(store_, "\"Сотрудник1|1 8 495 000 00 00");
  const std::vector<TDuplicateGroup> groups = Groups();
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].rows.size(), 20000u);
  EXPECT_EQ(groups[1].rows, (std::vector<int>{20001, store_.RowCount() - 1}));
}

TEST_F(DuplicateFinderTest, StopsWhenTold) {
  Fill({"\"Иванов|1+74951234567", "\"Иванов|1+74951234567"});
  // A callback that returns false ends the search without a result. That differs from an empty
  // list of groups, which would say that the search finished and found nothing.
  EXPECT_FALSE(TDuplicateFinder(roles_, "RU").Find(store_, [](int, int) { return false; }));
}

TEST_F(DuplicateFinderTest, GroupsSaidNotToBeDuplicatesStayAwayUntilARowChanges) {
  Fill({"\"Иванов|1+74951234567", "\"Петров", "\"Иванов|18 495 123-45-67"});
  std::vector<TDuplicateGroup> groups = Groups();
  ASSERT_EQ(groups.size(), 1u);
  // Adding takes the entry kept so far, empty here, and returns the new entry as text. Without
  // then reads that text back and drops the groups it covers.
  const std::string entry = TDismissedGroups::Adding("", groups[0], store_);
  EXPECT_TRUE(TDismissedGroups(entry).Without(groups, store_).empty());
  // The two rows still match by phone after this, so the search finds the same pair again. It is
  // shown once more because the contents of row 2 are no longer those that were dismissed.
  store_.AddField(2, ',', "ivan@example.org");
  EXPECT_EQ(TDismissedGroups(entry).Without(Groups(), store_).size(), 1u);
}

// A key with "+" is a number in international form; one with "#" holds only the digits of a number
// that could not be read so, as with +999. Text around a number and an extension add nothing to
// the key, "1234" gives no key, and one field may give several keys in the order written.
TEST(PhoneKeys, ReadsNumbersInTheDefaultRegionAndOthersByDigits) {
  struct Case {
    const char* region;
    const char* value;
    std::vector<std::string> keys;
  } cases[] = {
      {"RU", "8 (495) 123-45-67", {"+74951234567"}},
      {"RU", "+7 495 123 45 67", {"+74951234567"}},
      {"RU", "+1 (650) 253-0000", {"+16502530000"}},
      {"US", "(650) 253-0000", {"+16502530000"}},
      {"RU", "+999 1234 5678", {"#99912345678"}},
      {"RU", "тел. 8-495-123-45-67 доб. 5", {"+74951234567"}},
      {"RU", "1234", {}},
      {"RU", "123-45-67; 8 916 000 11 22\n+375 17 123-45-67", {"+71234567", "+79160001122", "+375171234567"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(TPhoneKeys(c.region).KeysOf(Utf8ToCp1251(c.value).value()), c.keys);
  }
}

// A number read by the shape of another gives what reading it alone gives.
TEST(PhoneKeys, NumbersOfOneShapeReadAsEachAlone) {
  // This reader is kept for all 300 numbers while each expected key comes from a new one, so
  // anything remembered from an earlier number of the same shape that leaks into a later key shows
  // as a difference.
  TPhoneKeys shared("RU");
  char number[32];
  for (int i = 0; i < 300; ++i) {
    const char* const formats[] = {"8 (%03d) %03d-%02d-%02d", "+7%03d%03d%02d%02d", "%03d-%03d-%02d%02d",
                                   "+44 %03d %03d %02d%02d"};
    // The multipliers change the digits while the four shapes repeat. For i = 1 the second format
    // gives 037, 091, 01 and 07, that is "+70370910107".
    std::snprintf(number, sizeof number, formats[i % 4], (i * 37) % 1000, (i * 91) % 1000, i % 100, (i * 7) % 100);
    EXPECT_EQ(shared.KeyOf(number), TPhoneKeys("RU").KeyOf(number)) << number;
  }
}

}  // namespace
