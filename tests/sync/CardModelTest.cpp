#include "CardModel.h"

#include "CardIdentity.h"
#include "Cp1251Literal.h"
#include "ExchangeFixture.h"

#include <gtest/gtest.h>

namespace dorvanel::sync {
namespace {

using test::ProgramFolderTest;

class CardModelTest : public ProgramFolderTest {
 protected:
  TCardMapper mapper_;
};

// A phone's card: properties without a field type, a group, folding and
// parameters, LF line ends.
constexpr char kPhoneCard[] =
    "BEGIN:VCARD\n"
    "VERSION:3.0\n"
    "PRODID:-//Phone//EN\n"
    "UID:card-1\n"
    "N:Петрова;Анна;;;\n"
    "FN:Анна Петрова\n"
    "NICKNAME:Аня\n"
    "TEL;TYPE=CELL:+7 900 111-22-33\n"
    "item1.TEL:+7 495 000-00-01\n"
    "item1.X-ABLabel:дача\n"
    "CATEGORIES:друзья,работа\n"
    "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAgGBgcGBQgHBwcJCQgKDBQNDAsLDBkSEx8\n"
    " UEw8UHRofHh0aHBwgJC4nICIsIxwcKDcpLDAxNDQ0Hyc5PTgyPC4zNDL/wAALCAABAAEBAREA\n"
    "X-SOCIAL;TYPE=telegram:@anna\n"
    "END:VCARD\n";

TEST_F(CardModelTest, LocalEditReplacesOnlyMappedPropertiesOfTheServersCard) {
  TFields fields = mapper_.FieldsOfCard(kPhoneCard);
  ASSERT_FALSE(fields.empty());
  for (auto& [code, value] : fields)
    if (code == '4') value = "+7 900 999-99-99";
  const std::string card = mapper_.CardOfFields(fields, "card-1", kPhoneCard);
  for (const char* kept : {"PRODID:-//Phone//EN\r\n", "NICKNAME:Аня\r\n", "item1.X-ABLabel:дача\r\n",
                           "CATEGORIES:друзья,работа\r\n", "X-SOCIAL;TYPE=telegram:@anna\r\n",
                           "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQ", "\r\n UEw8UHRofHh0a"})
    EXPECT_NE(card.find(kept), std::string::npos) << kept << "\n" << card;
  EXPECT_NE(card.find("+7 900 999-99-99"), std::string::npos) << card;
  EXPECT_EQ(card.find("+7 900 111-22-33"), std::string::npos) << card;
  EXPECT_EQ(card.find("UID:"), card.rfind("UID:")) << "one UID\n" << card;
  EXPECT_TRUE(card.starts_with("BEGIN:VCARD\r\nVERSION:3.0\r\n")) << card;
  EXPECT_TRUE(card.ends_with("END:VCARD\r\n")) << card;
  EXPECT_EQ(CardUid(card), "card-1");
  EXPECT_EQ(HashesOf(mapper_.FieldsOfCard(card)), HashesOf(fields));
}

TEST_F(CardModelTest, RowsComeBackFromTheirCardsPropertyByProperty) {
  const std::vector<TFields> rows = {
      {{'"', "Иванов"_cp}, {'*', "Пётр"_cp}, {'1', "+7 495 123-45-67"}, {',', "p@example.org"}},
      {{'-', "ООО «Ромашка»"_cp}, {'0', "две\r\nстроки; с запятой, и \\"_cp}, {'2', "https://example.org/"}},
      {{'"', "Сидорова"_cp}, {'4', "1"}, {'4', "2"}},
  };
  for (const TFields& row : rows) {
    const std::string card = mapper_.CardOfFields(row, NewUid(), "");
    const TFields back = mapper_.FieldsOfCard(card);
    // A full name may come back as a surname too; every property written comes back.
    const TPropertyHashes written = HashesOf(row), read = HashesOf(back);
    for (const auto& [code, hash] : written) {
      ASSERT_TRUE(read.count(code)) << int(code) << "\n" << card;
      EXPECT_EQ(read.at(code), hash) << int(code) << "\n" << card;
    }
  }
}

TEST_F(CardModelTest, TheIdentityIsNoFieldOfTheCardAndStaysInTheRow) {
  TTelBase store;
  const int row = store.AddRow();
  WriteRow(store, row, {{'"', "Орлов"_cp}}, "u-1");
  EXPECT_EQ(UidOfRow(store.Row(row)), "u-1");
  EXPECT_EQ(FieldsOfRow(store.Row(row)), (TFields{{'"', "Орлов"_cp}}));
  // Out of the texts made of a whole row while the catalogue does not name it.
  EXPECT_EQ(store.RowText(row, true, "-", "\r\n"), "Фамилия-Орлов\r\n"_cp);
  EXPECT_EQ(store.TypeNamesInUse(), "Фамилия\r\n"_cp);
}

TEST(CardNames, FingerprintsAndFileNamesReadBackAndStayTheSame) {
  const TPropertyHashes hashes = HashesOf({{'"', "a"}, {'4', "1"}, {'4', "2"}, {0xFF, "я"}});
  EXPECT_EQ(ParseFingerprint(FingerprintOf(hashes)), hashes);
  EXPECT_NE(HashesOf({{'4', "12"}}), HashesOf({{'4', "1"}, {'4', "2"}}));
  EXPECT_EQ(CardFileName("0f3c-a@b.c"), "0f3c-a@b.c.vcf");
  const std::string odd = CardFileName("urn:uuid:a/b c");
  EXPECT_EQ(odd, CardFileName("urn:uuid:a/b c"));
  EXPECT_EQ(odd.find_first_of("/: "), std::string::npos);
  EXPECT_NE(NewUid(), NewUid());
  EXPECT_EQ(NewUid().size(), 36u);
}

}  // namespace
}  // namespace dorvanel::sync
