/*
 * Takes the CSV reader apart in three steps: ParseCsv splits text with a given separator,
 * DetectCsv guesses encoding, separator and header from raw bytes, and ReadCsv turns bytes plus
 * options into a table of named columns. ReadCsv gets its options by hand here, so a wrong guess
 * by DetectCsv cannot upset the table tests.
 */
#include "CsvReader.h"

#include "ExchangeFixture.h"

#include <gtest/gtest.h>

using namespace dorvanel;
using namespace dorvanel::exchange;
using namespace dorvanel::test;
using Lines = std::vector<CsvLine>;

TEST(CsvReader, ParsesRfc4180AndItsCommonVariants) {
  struct Case {
    const char* what;
    std::string text;
    char separator;
    // A line break at the end of the text adds no record, but an empty line between two others
    // does.
    Lines lines;
  } cases[] = {
      {"plain cells, CR LF, last line break adds nothing", "a,b\r\nc,d\r\n", ',', {{"a", "b"}, {"c", "d"}}},
      {"a quoted cell with a line break, a comma and a doubled quote",
       "name,note\r\nx,\"line one\r\nline, \"\"two\"\"\"\r\ny,z", ',',
       {{"name", "note"}, {"x", "line one\r\nline, \"two\""}, {"y", "z"}}},
      {"empty cells and an empty quoted last cell", "a,,\"\"\n", ',', {{"a", "", ""}}},
      {"semicolons, a comma inside a cell, LF and CR line ends", "a;b,c\nd;e\rf;g", ';',
       {{"a", "b,c"}, {"d", "e"}, {"f", "g"}}},
      {"tabs", "a\tb\n", '\t', {{"a", "b"}}},
      {"a quote inside an unquoted cell is text", "ab\"c,d\n", ',', {{"ab\"c", "d"}}},
      {"an empty line is a record with one empty cell", "a\n\nb\n", ',', {{"a"}, {""}, {"b"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseCsv(c.text, c.separator), c.lines) << c.what;
}

TEST(CsvReader, DetectsEncodingSeparatorAndHeader) {
  struct Case {
    const char* what;
    std::string bytes;
    TextEncoding encoding;
    // Quoted separators must not be counted: the fourth case has two commas inside quotes and two
    // semicolons outside, so a plain count would end in a tie.
    char separator;
    bool header;
  } cases[] = {
      {"semicolon file in Windows-1251 with a header",
       "Фамилия;Имя;Телефон\r\nИванов;Иван;\"1,5\"\r\n"_cp, TextEncoding::Cp1251, ';', true},
      {"UTF-8 with a byte-order mark, commas", "\xEF\xBB\xBF" "First Name,Last Name\r\nJohn,Smith\r\n",
       TextEncoding::Utf8, ',', true},
      {"no header: the first line holds an address and a number", "Ivan,ivan@x.ru,+7 900\r\n",
       TextEncoding::Utf8, ',', false},
      {"commas inside quotes do not count", "\"a,b,c\";d;e\n", TextEncoding::Utf8, ';', true},
      {"tab-separated", "a\tb\tc\n", TextEncoding::Utf8, '\t', true},
  };
  for (const Case& c : cases) {
    CsvOptions options = DetectCsv(c.bytes);
    EXPECT_EQ(options.encoding, c.encoding) << c.what;
    EXPECT_EQ(options.separator, c.separator) << c.what;
    EXPECT_EQ(options.header, c.header) << c.what;
  }
}

TEST(CsvReader, MakesColumnsOfTheHeaderOrOfNumbers) {
  // Names are trimmed, the empty fourth one becomes a numbered column, and the second "Имя", in
  // fifth place, gets "#5" to stay distinct.
  const std::string file = "Фамилия;Имя; Телефон ;;Имя\r\nИванов;Иван;1;x;И.\r\n;;;;\r\n"_cp;
  ExchangeTable table = ReadCsv(file, {TextEncoding::Cp1251, ';', true});
  EXPECT_EQ(table.columns, (std::vector<std::string>{"Фамилия", "Имя", "Телефон", "Столбец 4", "Имя #5"}));
  // The line of bare semicolons stays as a record without cells, because empty cells are dropped.
  EXPECT_EQ(Cells(table), (std::vector<std::vector<std::string>>{
                              {"Фамилия=Иванов", "Имя=Иван", "Телефон=1", "Столбец 4=x", "Имя #5=И."}, {}}));
  EXPECT_FALSE(table.vcard);

  // Without a header the first line is data and columns are numbered from 1.
  ExchangeTable plain = ReadCsv("a,b\nc\n", {TextEncoding::Utf8, ',', false});
  EXPECT_EQ(plain.columns, (std::vector<std::string>{"Столбец 1", "Столбец 2"}));
  EXPECT_EQ(Cells(plain), (std::vector<std::vector<std::string>>{{"Столбец 1=a", "Столбец 2=b"}, {"Столбец 1=c"}}));
}
