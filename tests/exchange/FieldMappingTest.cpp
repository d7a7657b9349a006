/*
 * Fixes which type code each column of a contact file is given before its rows are built. A header
 * line or a few vCards are read into an ExchangeTable, and ProposeCodes answers with one code per
 * column, 0 meaning that the column is skipped. The tests spell these answers as strings, so a
 * character's position is the column's position. The last test turns to the roles and vCard keys
 * behind the proposals, under a smaller catalogue.
 */
#include "FieldMapping.h"

#include "CsvReader.h"
#include "ExchangeFixture.h"
#include "ListVar.h"
#include "VCardReader.h"

#include <gtest/gtest.h>

using namespace dorvanel;
using namespace dorvanel::exchange;
using namespace dorvanel::test;

namespace {

class FieldMappingTest : public ProgramCatalogTest {
 protected:
  // The proposed code of each column of a CSV file's header, as characters
  // ('_' for skip).
  std::string ProposalsOfHeader(const std::string& header) {
    const ListVar types;
    // The table gets a header and no records, so the proposals checked here rest on the column
    // names alone.
    ExchangeTable table = ReadCsv(header + "\r\n", DetectCsv(header));
    std::string codes;
    for (unsigned char code : ProposeCodes(table, types)) codes += code ? static_cast<char>(code) : '_';
    return codes;
  }
};

}  // namespace

// A proposal depends on the neighbouring columns: "Name" is skipped where given and family names
// have their own columns, but "ФИО" alone becomes the surname. Street, state, postal code and
// country share the address code '6', while the city gets '5'.
TEST_F(FieldMappingTest, ProposesTypesForTheHeadersOfTheCommonPrograms) {
  struct Case {
    const char* program;
    std::string header;
    std::string codes;
  } cases[] = {
      {"Outlook (English)",
       "Title,First Name,Middle Name,Last Name,Suffix,Company,Department,Job Title,Business Street,"
       "Business City,Business State,Business Postal Code,Business Country/Region,Business Fax,Business Phone,"
       "Home Phone,Mobile Phone,Pager,E-mail Address,E-mail Type,E-mail Display Name,E-mail 2 Address,"
       "E-mail 2 Display Name,Web Page,Birthday,Notes",
       "_*7\"_-_865666!134_,__,_290"},
      {"Google Contacts",
       "Name,Given Name,Additional Name,Family Name,Nickname,Birthday,Notes,E-mail 1 - Type,E-mail 1 - Value,"
       "Phone 1 - Type,Phone 1 - Value,Address 1 - Formatted,Address 1 - Street,Address 1 - City,"
       "Organization 1 - Name,Organization 1 - Title,Website 1 - Value",
       "_*7\"_90_,_1_65-82"},
      {"Thunderbird",
       "First Name,Last Name,Display Name,Primary Email,Secondary Email,Work Phone,Home Phone,Fax Number,"
       "Mobile Number,Work City,Work ZipCode,Job Title,Organization,Web Page 1,Notes",
       "*\"_,,13!4568-20"},
      {"a Russian export with semicolons",
       "Фамилия;Имя;Отчество;Организация;Должность;Рабочий телефон;Домашний телефон;Мобильный телефон;"
       "Факс;Адрес эл. почты;Веб-страница;Город;Улица;Индекс;Страна;Дата рождения;Заметки;Отображаемое имя",
       "\"*7-8134!,2566690_"},
      {"a full name alone goes to the surname", "ФИО;Телефон", "\"1"},
      {"the program's own export, repeats numbered", "Фамилия,Электронная почта,Электронная почта 2,X-DORVANEL-46 2",
       "\",,F"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProposalsOfHeader(c.header), c.codes) << c.program;
}

TEST_F(FieldMappingTest, ProposesTypesForVCardProperties) {
  const ListVar types;
  ExchangeTable table = ReadVCards(
      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:a;b;c;d;e\r\nFN:b a\r\nORG:o;u\r\nTITLE:t\r\nTEL;TYPE=WORK:1\r\n"
      "TEL;TYPE=HOME:2\r\nTEL;TYPE=CELL:3\r\nTEL;TYPE=FAX:4\r\nTEL:5\r\nEMAIL:e\r\nURL:u\r\nNOTE:n\r\n"
      "BDAY:b\r\nADR:;;s;c;r;p;k\r\nX-DORVANEL-46:f\r\nEND:VCARD\r\n");
  std::string codes;
  for (unsigned char code : ProposeCodes(table, types)) codes += code ? static_cast<char>(code) : '_';
  // N.FAMILY .. N.SUFFIX, FN, ORG, ORG.UNIT, TITLE, TEL.WORK, TEL.HOME, TEL.CELL, TEL.FAX, TEL, EMAIL,
  // URL, NOTE, BDAY, ADR (one address), ADR.CITY, X-DORVANEL-46
  EXPECT_EQ(codes, "\"*7___-_8134!1,20965F");

  // Without N the formatted name is all there is, so FN takes the surname code that it is refused
  // above.
  ExchangeTable onlyFullNames = ReadVCards("BEGIN:VCARD\r\nFN:a b\r\nEND:VCARD\r\n");
  EXPECT_EQ(ProposeCodes(onlyFullNames, types), std::vector<unsigned char>{'"'});
}

TEST_F(FieldMappingTest, RolesFallBackToWhatTheCatalogueHas) {
  WriteCatalog(TypeRecord('T', "Телефон"_cp, "Т"_cp, '1') + TypeRecord('N', "Заметки"_cp, "З"_cp, '2'));
  const ListVar types;
  EXPECT_EQ(CodeOfRole(Role::PhoneCell, types), 'T');  // no mobile type: any telephone
  EXPECT_EQ(CodeOfRole(Role::PhoneWork, types), 'T');
  EXPECT_EQ(CodeOfRole(Role::Note, types), 'N');
  EXPECT_EQ(CodeOfRole(Role::Email, types), 0);  // the fixed code is missing
  EXPECT_EQ(CodeOfRole(Role::City, types), 0);
  EXPECT_EQ(VCardKeyOfCode('T', types), "TEL.CELL");
  // The key of a code without a role ends in the code's hexadecimal value: 'Q' is 0x51, just as
  // 'F' above is 0x46.
  EXPECT_EQ(VCardKeyOfCode('Q', types), "X-DORVANEL-51");
}
