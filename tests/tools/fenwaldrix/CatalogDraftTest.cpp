/*
 * Checks the rules for drafts of field types, the conversion between codes and their text, the
 * protection of fixed codes, and saving and loading. The rule checks need no file: a valid
 * three-type sample gets one bad type at a time, and the problem must name the right field and
 * reason. The file test saves the same sample, compares the bytes with the encoded records and
 * shows that a refused save leaves the disk as it was. Drafts hold UTF-8 text, while reasons and
 * stored records are Windows-1251, so one side is converted before a comparison.
 */
#include "CatalogDraft.h"

#include "Cp1251.h"
#include "Cp1251Literal.h"
#include "Errors.h"
#include "TestCatalog.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace dorvanel;
using namespace dorvanel::fenwaldrix;
using namespace dorvanel::test;

namespace {

// Repeats whole strings, not bytes: 20 copies of the two-byte "я" are 20 characters in 40 bytes,
// so a limit of 20 counted in UTF-8 bytes would refuse the edge case that must fit.
std::string Repeat(const std::string& text, int n) {
  std::string out;
  while (n-- > 0) out += text;
  return out;
}

std::vector<TypeDraft> Sample() {
  return {{",", "Электронная почта", "E-mail", "1"}, {"A", "Адрес", "Адр.", "1"}, {"N", "Примечание", "", "2"}};
}

}  // namespace

TEST(CatalogDraft, EveryRuleIsCheckedWithItsReason) {
  struct Case {
    const char* what;
    TypeDraft changed;  // replaces the second type of the sample
    DraftField field;
    const char* reason;
  } cases[] = {
      {"no code", {"", "Адрес", "", "1"}, DraftField::Code, "Код не задан"},
      {"two characters", {"AB", "Адрес", "", "1"}, DraftField::Code, "Код - один символ Windows-1251 или 0xNN"},
      {"a code the code page lacks", {"Ω", "Адрес", "", "1"}, DraftField::Code, "Код - один символ"},
      {"0x00", {"0x00", "Адрес", "", "1"}, DraftField::Code, "Код 0x00 недопустим: он обрезал бы поле"},
      {"0x1F", {"0x1f", "Адрес", "", "1"}, DraftField::Code, "Код 0x1F недопустим: это разделитель полей"},
      {"a code used twice", {"N", "Адрес", "", "1"}, DraftField::Code, "Код «N» уже есть у типа «Примечание»"},
      {"a name the code page lacks", {"A", "Адрес ☎", "", "1"}, DraftField::Name, "В названии есть символы"},
      {"no name", {"A", "", "", "1"}, DraftField::Name, "Название не задано"},
      {"a name of 51 characters", {"A", std::string(51, 'x'), "", "1"}, DraftField::Name, "Название длиннее 50 символов"},
      {"a name ending in a space", {"A", "Адрес ", "", "1"}, DraftField::Name, "Название не должно начинаться"},
      {"a name used twice", {"A", "примечание", "", "1"}, DraftField::Name, "Такое название уже есть у типа с кодом «N»"},
      {"a short name of 21 characters", {"A", "Адрес", Repeat("я", 21), "1"}, DraftField::ShortName,
       "Краткое название длиннее 20 символов"},
      {"a short name the code page lacks", {"A", "Адрес", "日", "1"}, DraftField::ShortName, "В кратком названии"},
      {"group 4", {"A", "Адрес", "", "4"}, DraftField::Group, "Группа - 1 (одна строка), 2 (несколько строк) или 3 (файл)"},
      {"no group", {"A", "Адрес", "", ""}, DraftField::Group, "Группа"},
  };
  // The sample alone has no problem, so whatever the loop finds comes from the type it puts in.
  EXPECT_FALSE(FirstProblem(Sample()));
  for (const Case& c : cases) {
    std::vector<TypeDraft> types = Sample();
    types[1] = c.changed;
    std::optional<DraftProblem> problem = ProblemOf(types, 1);
    ASSERT_TRUE(problem) << c.what;
    EXPECT_EQ(problem->field, c.field) << c.what;
    // Position 0 means the message starts with the expected text, which lets the table give just
    // the beginning of a long reason.
    EXPECT_EQ(Cp1251ToUtf8(problem->reason).find(c.reason), 0u) << c.what << ": " << Cp1251ToUtf8(problem->reason);
    // A code or name used twice involves types 1 and 2, and the lower index is the one reported.
    EXPECT_EQ(FirstProblem(types), 1u) << c.what;
  }
  // Edge lengths that fit.
  std::vector<TypeDraft> types = Sample();
  types[1] = {"0x7F", std::string(50, 'x'), Repeat("я", 20), "3"};
  EXPECT_FALSE(ProblemOf(types, 1));
}

TEST(CatalogDraft, CodesAreShownAndReadAsTyped) {
  EXPECT_EQ(CodeText(','), ",");
  EXPECT_EQ(CodeText(0xC6), "Ж");
  EXPECT_EQ(CodeText(0x20), "0x20");
  EXPECT_EQ(CodeText(0x01), "0x01");
  EXPECT_EQ(CodeOfText("Ж"), 0xC6);
  EXPECT_EQ(CodeOfText("0x41"), 'A');
  // A lone 0 is the digit itself, not the start of a hexadecimal code.
  EXPECT_EQ(CodeOfText("0"), '0');
  EXPECT_FALSE(CodeOfText("0xZZ"));
  EXPECT_FALSE(CodeOfText(""));
}

TEST(CatalogDraft, OnlyTheFirstTypeOfAFixedCodeIsProtected) {
  // The comma stands at 1 and 2; the later copy is not protected, since the first already fills
  // the role.
  std::vector<TypeDraft> types = {{"A", "a", "", "1"}, {",", "b", "", "1"}, {",", "c", "", "1"}, {"2", "d", "", "1"}};
  EXPECT_FALSE(IsProtected(types, 0));
  EXPECT_TRUE(IsProtected(types, 1));
  EXPECT_FALSE(IsProtected(types, 2));
  EXPECT_TRUE(IsProtected(types, 3));
  for (unsigned char code : {',', '!', '2', '-', '"', '*', '7'}) EXPECT_NE(FixedRoleOf(code), nullptr) << code;
  EXPECT_EQ(FixedRoleOf('A'), nullptr);
  EXPECT_EQ(NewType(types).code, "!");  // the first printable code no type has
}

class CatalogFileTest : public CatalogTest {};

TEST_F(CatalogFileTest, SavesSafelyAndLoadsBack) {
  const std::string lv = folder_.Path("LV");
  std::vector<TypeDraft> fresh = LoadDrafts(lv);  // no file yet: the fixed types to start from
  ASSERT_EQ(fresh.size(), 7u);
  EXPECT_EQ(fresh[5].code, ",");
  EXPECT_EQ(fresh[5].name, "Электронная почта");

  SaveDrafts(lv, Sample());
  // The file is just the records in draft order, with nothing before, between or after them.
  EXPECT_EQ(ReadFile(lv), EncodeTypeRecord({',', "Электронная почта"_cp, "E-mail", '1'}) +
                              EncodeTypeRecord({'A', "Адрес"_cp, "Адр."_cp, '1'}) +
                              EncodeTypeRecord({'N', "Примечание"_cp, "", '2'}));
  EXPECT_EQ(LoadDrafts(lv).size(), 3u);
  EXPECT_EQ(LoadDrafts(lv)[2].name, "Примечание");

  const std::string before = ReadFile(lv);
  std::vector<TypeDraft> broken = Sample();
  broken[2].group = "9";
  EXPECT_THROW(SaveDrafts(lv, broken), EInOutError);  // a rule broken: nothing written
  EXPECT_EQ(ReadFile(lv), before);
  // A folder that is not empty stands where the file should go, so the save fails though the
  // drafts are valid.
  std::filesystem::create_directories(folder_.Path("dir/inside"));
  EXPECT_THROW(SaveDrafts(folder_.Path("dir"), Sample()), EInOutError);  // cannot replace: nothing changes
  EXPECT_TRUE(std::filesystem::is_directory(folder_.Path("dir/inside")));
  // A failed save must leave no extra file behind either, so the folder may hold just the two
  // known names.
  for (const auto& entry : std::filesystem::directory_iterator(folder_.Folder()))
    EXPECT_TRUE(entry.path().filename() == "LV" || entry.path().filename() == "dir") << entry.path();
}
