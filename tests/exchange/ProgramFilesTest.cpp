// Contact files in the forms that phones, mail programs and address books
// write them (written here for these tests), each read with the proposed
// mapping: the rows it gives and the summary of what was left out or changed.
#include "Cp1251.h"
#include "CsvReader.h"
#include "ExchangeFixture.h"
#include "FieldMapping.h"
#include "ImportRows.h"
#include "ListVar.h"
#include "../TextBytes.h"

#include <gtest/gtest.h>


using namespace dorvanel;
using namespace dorvanel::exchange;
using namespace dorvanel::test;

namespace {

// The mark is put into the text before the conversion, because UTF-16LE names its byte order and
// adds none itself. The result starts with the bytes FF FE.
std::string Utf16LeWithMark(std::string_view utf8) { return Encoded("UTF-16LE", "\uFEFF" + std::string(utf8)); }

// Quoted-printable as vCard 2.1 writes it: every byte past ASCII, and "=",
// as "=XX".
std::string QuotedPrintable(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : bytes) {
    // A plain char may be negative for bytes past ASCII, and the shift below would then give an
    // index outside kHex.
    const auto b = static_cast<unsigned char>(c);
    // ";" is ASCII and passes as it is, so an encoded address still splits into its parts. In
    // Windows-1251 "П" is the byte 0xCF and comes out as "=CF".
    if (b < 0x80 && c != '=') {
      out += c;
    } else {
      out += '=';
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    }
  }
  return out;
}

// A row as "<code>value" fields joined by " | ", in UTF-8.
std::string Shown(const ImportRow& row) {
  std::string out;
  // The code is put before the value while both are still in Windows-1251, and the two are
  // converted together. A surname and a first name thus read as "\"Петров | *Пётр".
  for (const auto& [code, value] : row) out += (out.empty() ? "" : " | ") + Cp1251ToUtf8(std::string(1, code) + value);
  return out;
}

// One contact file with all that must come of it. The rows are in the form that Shown gives, and
// the summary is the whole text, so a count that a case does not expect fails it too.
struct ProgramFile {
  const char* program;
  std::string file;
  std::vector<std::string> rows;
  std::string summary;
};

// Runs a file through the steps of an import up to the finished rows, with the proposed codes
// taken as they are and no database involved.
class ProgramFilesTest : public ProgramCatalogTest {
 protected:
  void Check(const ProgramFile& c) {
    const ListVar types;
    // vCards take this path as well, so the CSV guess is made for every file and must do no harm
    // where the file is not CSV.
    ExchangeTable table = ReadExchangeFile(c.file, DetectCsv(c.file));
    const std::vector<unsigned char> codes = ProposeCodes(table, types);
    // The codes have to be proposed before this line, because the table is moved from here.
    const ImportBatch batch = BuildRows(std::move(table), codes);
    std::vector<std::string> rows;
    for (const ImportRow& row : batch.rows) rows.push_back(Shown(row));
    // Whole vectors are compared, so the number and order of the rows count, and so does the order
    // of the fields within each row, which follows the columns.
    EXPECT_EQ(rows, c.rows) << c.program;
    // A count of zero has no line in the summary: the plainest files give just the numbers of rows
    // and values.
    EXPECT_EQ(SummaryText(batch.summary), c.summary) << c.program;
  }
};

}  // namespace

// Where a card has N, its FN is not imported but counted as a value without a type. That explains
// the 1 in most summaries; the macOS card has 2, as the department "Vertrieb" is left out too. An
// address gives two values: the city alone, and the other parts joined by ", " in their order. The
// iPhone card's address becomes "ул. Ленина, д. 1, 101000, Россия" and "Москва". Dates are not
// rewritten on import, so the Thunderbird birthday stays "--0415".
TEST_F(ProgramFilesTest, VCardsAsThePhonesAndAddressBooksWriteThem) {
  // Latin letters that Windows-1251 lacks are written with plain ones and counted apart from those
  // with no such spelling, which become "?". Only imported values count: the macOS card has ä and
  // ü in FN as well, yet each is counted once, from N. A value in an unknown charset is dropped
  // whole. Charset names match in either case, as "KOI8-R" and "koi8-r" show, and the summary
  // prints the unknown one in capitals.
  const ProgramFile cases[] = {
      {"Android (2.1, quoted-printable UTF-8, the last card without END:VCARD)",
       "BEGIN:VCARD\r\nVERSION:2.1\r\n"
       "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=D0=9F=D0=B5=D1=82=D1=80=D0=BE=D0=B2;=D0=9F=D1=91=D1=82=D1=80;;;\r\n"
       "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=D0=9F=D1=91=D1=82=D1=80 =D0=9F=D0=B5=D1=82=D1=80=D0=BE=D0=B2\r\n"
       "TEL;CELL;PREF:+79001234567\r\nTEL;HOME:8 (4822) 11-22-33\r\nEMAIL;HOME:petrov@example.ru\r\n"
       "X-ANDROID-CUSTOM:vnd.android.cursor.item/nickname;Петя;1;;;;;;;;;;;;;\r\nEND:VCARD\r\n"
       "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Smith;Anna;;;\r\nTEL;WORK:+1 555 0100\r\n",
       {"\"Петров | *Пётр | 4+79001234567 | 38 (4822) 11-22-33 | ,petrov@example.ru",
        "\"Smith | *Anna | 1+1 555 0100"},
       "Добавлено записей: 2\nДобавлено значений: 8\nПропущено значений в столбцах без типа: 1\n"
       "Карточек vCard без END:VCARD (сохранены): 1\n"
       "Пропущено неизвестных свойств vCard: 1 (X-ANDROID-CUSTOM)\n"},
      {"iPhone (3.0, groups, escaped colons, one address, a photo)",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Apple Inc.//iPhone OS 17.0//EN\r\nN:Кузнецова;Ольга;Ивановна;;\r\n"
       "FN:Ольга Ивановна Кузнецова\r\nORG:ООО \"Вектор\";\r\nTEL;type=CELL;type=VOICE;type=pref:+7 900 111-22-33\r\n"
       "item1.ADR;type=HOME;type=pref:;;ул. Ленина\\, д. 1;Москва;;101000;Россия\r\nitem1.X-ABADR:ru\r\n"
       "item2.URL;type=pref:http\\://vector.example.ru/\r\nitem2.X-ABLabel:_$!<HomePage>!$_\r\n"
       "BDAY;value=date:1985-03-08\r\nPHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQ\r\nEND:VCARD\r\n",
       {"\"Кузнецова | *Ольга | 7Ивановна | -ООО \"Вектор\" | 4+7 900 111-22-33 | 6ул. Ленина, д. 1, 101000, Россия | "
        "5Москва | 2http://vector.example.ru/ | 91985-03-08"},
       "Добавлено записей: 1\nДобавлено значений: 9\nПропущено значений в столбцах без типа: 1\n"
       "Пропущено неизвестных свойств vCard: 4 (PHOTO, PRODID, X-ABADR, X-ABLABEL)\n"},
      {"macOS Contacts (3.0, Latin names the code page lacks, a note of two lines)",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Mährke;Jürgen;;;\r\nFN:Jürgen Mährke\r\nORG:Straße & Söhne GmbH;Vertrieb\r\n"
       "EMAIL;type=INTERNET;type=WORK;type=pref:j.maehrke@example.de\r\nNOTE:Łódź\\, в среду\\nпозвонить\r\n"
       "X-ABUID:5C2E4F7A-1B2C:ABPerson\r\nEND:VCARD\r\n",
       {"\"Mahrke | *Jurgen | -Strasse & Sohne GmbH | ,j.maehrke@example.de | 0Lodz, в среду\r\nпозвонить"},
       "Добавлено записей: 1\nДобавлено значений: 5\nПропущено значений в столбцах без типа: 2\n"
       "Символов, которых нет в Windows-1251, записано латиницей: 7 (ß→ss, ä→a, ó→o, ö→o, ü→u, Ł→L, ź→z)\n"
       "Пропущено неизвестных свойств vCard: 1 (X-ABUID)\n"},
      {"Outlook 2003 (2.1, Windows-1251 in quoted-printable, a label)",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=Windows-1251:" + std::string("Сидоров;Иван"_cp) +
           "\r\nFN;CHARSET=Windows-1251:" + "Иван Сидоров"_cp +
           "\r\nTEL;WORK;VOICE:(495) 123-45-67\r\nTEL;WORK;FAX:(495) 123-45-68\r\n"
           "ADR;WORK;ENCODING=QUOTED-PRINTABLE;CHARSET=Windows-1251:;;" +
           QuotedPrintable("Проспект Мира, 5;Москва"_cp) + ";;129090\r\n"
           "LABEL;WORK;ENCODING=QUOTED-PRINTABLE;CHARSET=Windows-1251:" +
           QuotedPrintable("Проспект Мира, 5"_cp) + "\r\n"
           "EMAIL;PREF;INTERNET:sidorov@example.ru\r\nREV:20070315T101500Z\r\nEND:VCARD\r\n",
       {"\"Сидоров | *Иван | 1(495) 123-45-67 | !(495) 123-45-68 | 6Проспект Мира, 5, 129090 | 5Москва | "
        ",sidorov@example.ru"},
       "Добавлено записей: 1\nДобавлено значений: 7\nПропущено значений в столбцах без типа: 1\n"
       "Пропущено неизвестных свойств vCard: 2 (LABEL, REV)\n"},
      {"Outlook 2007 (2.1, KOI8-R and a charset nobody knows)",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=KOI8-R:" + Encoded("KOI8-R", "Лебедев;Алексей") +
           "\r\nNOTE;CHARSET=x-no-such-charset:abc\r\nTITLE;CHARSET=koi8-r:" + Encoded("KOI8-R", "Инженер") +
           "\r\nEND:VCARD\r\n",
       {"\"Лебедев | *Алексей | 8Инженер"},
       "Добавлено записей: 1\nДобавлено значений: 3\n"
       "Пропущено значений в неизвестной кодировке: 1 (X-NO-SUCH-CHARSET)\n"},
      {"Gmail (3.0, escaped colons and a German address)",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Hans Weiß\r\nN:Weiß;Hans;;;\r\nEMAIL;TYPE=INTERNET;TYPE=HOME:hans@example.com\r\n"
       "TEL;TYPE=CELL:+49 170 1234567\r\nADR;TYPE=HOME:;;Friedrichstraße 12;Berlin;;10117;Germany\r\n"
       "item1.URL:https\\://example.com/hans\r\nitem1.X-ABLabel:PROFILE\r\nNOTE:a \\\"quoted\\\" word\r\nEND:VCARD\r\n",
       {"\"Weiss | *Hans | ,hans@example.com | 4+49 170 1234567 | 6Friedrichstrasse 12, 10117, Germany | 5Berlin | "
        "2https://example.com/hans | 0a \"quoted\" word"},
       "Добавлено записей: 1\nДобавлено значений: 8\nПропущено значений в столбцах без типа: 1\n"
       "Символов, которых нет в Windows-1251, записано латиницей: 2 (ß→ss ×2)\n"
       "Пропущено неизвестных свойств vCard: 1 (X-ABLABEL)\n"},
      {"Thunderbird (4.0, typed values, a birthday without a year)",
       "BEGIN:VCARD\r\nVERSION:4.0\r\nPRODID:-//Thunderbird//EN\r\nN:Соколова;Наталья;;;\r\nFN:Наталья Соколова\r\n"
       "EMAIL;PREF=1:sokolova@example.org\r\nTEL;VALUE=TEXT;TYPE=work:+7 812 000-00-01\r\n"
       "TEL;TYPE=\"cell,voice\";VALUE=uri:tel:+7-921-000-00-02\r\nBDAY;VALUE=DATE:--0415\r\nEND:VCARD\r\n",
       {"\"Соколова | *Наталья | ,sokolova@example.org | 1+7 812 000-00-01 | 4+7-921-000-00-02 | 9--0415"},
       "Добавлено записей: 1\nДобавлено значений: 6\nПропущено значений в столбцах без типа: 1\n"
       "Пропущено неизвестных свойств vCard: 1 (PRODID)\n"},
      {"Evolution (3.0, a file-as name, an empty birthday, a line that is no property)",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nX-EVOLUTION-FILE-AS:Попов\\, Сергей\r\nN:Попов;Сергей;;;\r\n"
       "TEL;TYPE=WORK;TYPE=VOICE:+7 (3812) 55-66-77\r\nADR;TYPE=WORK:;Офис 3;ул. Садовая\\, 2;Омск;Омская обл.;644000;Россия\r\n"
       "BDAY:0000-00-00\r\nthis line has no colon\r\nEND:VCARD\r\n",
       {"\"Попов | *Сергей | 1+7 (3812) 55-66-77 | 6Офис 3, ул. Садовая, 2, Омская обл., 644000, Россия | 5Омск"},
       "Добавлено записей: 1\nДобавлено значений: 5\nПропущено пустых дат (\"0.0.00\"): 1\n"
       "Пропущено строк vCard вне свойств и карточек: 1\n"
       "Пропущено неизвестных свойств vCard: 1 (X-EVOLUTION-FILE-AS)\n"},
      {"Lotus Notes (3.0, windows-1252, a card inside a card)",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN;CHARSET=windows-1252:" + Encoded("WINDOWS-1252", "Müller;Zoë") +
           "\r\nORG;CHARSET=windows-1252:" + Encoded("WINDOWS-1252", "Café Noël") +
           "\r\nAGENT:\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nFN:Assistant\r\nEND:VCARD\r\nEND:VCARD\r\n",
       {"\"Muller | *Zoe | -Cafe Noel"},
       "Добавлено записей: 1\nДобавлено значений: 3\n"
       "Символов, которых нет в Windows-1251, записано латиницей: 4 (é→e, ë→e ×2, ü→u)\n"
       "Пропущено вложенных карточек vCard: 1\n"
       "Пропущено неизвестных свойств vCard: 1 (AGENT)\n"},
      {"BlackBerry (2.1, Shift_JIS)",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=SHIFT_JIS:" + Encoded("SHIFT_JIS", "山田;太郎") +
           "\r\nTEL;CELL:090-1234-5678\r\nEND:VCARD\r\n",
       {"\"?? | *?? | 4090-1234-5678"},
       "Добавлено записей: 1\nДобавлено значений: 3\n"
       "Символов, которых нет в Windows-1251, заменено на \"?\": 4 (太, 山, 田, 郎)\n"},
      {"Windows Contacts (UTF-16 with a byte-order mark)",
       Utf16LeWithMark("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Орлов;Денис;;;\r\nTEL;TYPE=HOME:8 800 100-20-30\r\nEND:VCARD\r\n"),
       {"\"Орлов | *Денис | 38 800 100-20-30"},
       "Добавлено записей: 1\nДобавлено значений: 3\n"},
  };
  // Check uses EXPECT only, so a failing file does not stop the ones after it, and the program's
  // name in the message tells which it was.
  for (const ProgramFile& c : cases) Check(c);
}

// One column can give different codes in different rows. In the Google file the type column beside
// each number decides: "Phone 1 - Value" is a mobile number for Иван and a work number for Анна,
// "Home Fax" goes to the fax type, and a pager is left out. The 9 values without a type are six
// from the first row (the full name, the e-mail type, three phone types and the pager number) and
// three from the second (the full name and two phone types).
TEST_F(ProgramFilesTest, CsvAsTheMailProgramsWriteIt) {
  // Parts of one thing are gathered from several columns. The business columns of Outlook 2007
  // become one address and a city, kept apart from the home ones; the home street is a single
  // part, so the summary counts 1 gathered address and not 2. A postal code alone, as in the
  // Russian file, still goes in as an address. For the birthday, 1975, 3 and 9 are padded to
  // "1975-03-09", and a row without a year gives "--12-31". Empty cells are not counted as left
  // out, but an empty date such as "0/0/00" has a line of its own.
  const ProgramFile cases[] = {
      {"Google Contacts (the phone's type in its own column, several values in a cell)",
       "Name,Given Name,Family Name,Birthday,Notes,E-mail 1 - Type,E-mail 1 - Value,Phone 1 - Type,Phone 1 - Value,"
       "Phone 2 - Type,Phone 2 - Value,Phone 3 - Type,Phone 3 - Value\r\n"
       "Иван Петров,Иван,Петров,1980-05-12,,* Home,ivan@example.ru ::: ivan@work.example.ru,Mobile,+7 900 000-00-01,"
       "Home Fax,+7 495 000-00-02,Pager,12345\r\n"
       "Анна Смирнова,Анна,Смирнова,,,,,Work,+7 495 000-00-03 ::: +7 495 000-00-04,Home,+7 495 000-00-05,,\r\n",
       {"*Иван | \"Петров | 91980-05-12 | ,ivan@example.ru | ,ivan@work.example.ru | 4+7 900 000-00-01 | "
        "!+7 495 000-00-02",
        "*Анна | \"Смирнова | 1+7 495 000-00-03 | 1+7 495 000-00-04 | 3+7 495 000-00-05"},
       "Добавлено записей: 2\nДобавлено значений: 12\nПропущено значений в столбцах без типа: 9\n"
       "Ячеек с несколькими значениями (\" ::: \"), разделённых на значения: 2\n"},
      {"Outlook in Russian (whole headers, an empty birthday)",
       std::string("\"Имя\",\"Отчество\",\"Фамилия\",\"Имя помощника\",\"Телефон переносной\",\"Рабочий телефон\","
                   "\"Почтовый код (дом.)\",\"Город (дом. адрес)\",\"Адрес эл. почты\",\"Краткое имя эл. почты\","
                   "\"День рождения\",\"Заметки\"\r\n"
                   "\"Мария\",\"Петровна\",\"Иванова\",\"Ольга\",\"+7 916 000-00-01\",\"+7 495 000-00-02\","
                   "\"119019\",\"Москва\",\"ivanova@example.ru\",\"Иванова М.\",\"0.0.00\",\"\"\r\n"_cp),
       {"*Мария | 7Петровна | \"Иванова | 4+7 916 000-00-01 | 1+7 495 000-00-02 | 6119019 | 5Москва | "
        ",ivanova@example.ru"},
       "Добавлено записей: 1\nДобавлено значений: 8\nПропущено значений в столбцах без типа: 2\n"
       "Пропущено пустых дат (\"0.0.00\"): 1\n"},
      {"Outlook in English (a display name, an empty birthday)",
       "First Name,Last Name,Mobile Phone,Business Fax,E-mail Address,E-mail Display Name,Birthday,Pager\r\n"
       "John,Smith,+1 555 0101,+1 555 0102,john@example.com,John Smith (john@example.com),0/0/00,555\r\n",
       {"*John | \"Smith | 4+1 555 0101 | !+1 555 0102 | ,john@example.com"},
       "Добавлено записей: 1\nДобавлено значений: 5\nПропущено значений в столбцах без типа: 2\n"
       "Пропущено пустых дат (\"0.0.00\"): 1\n"},
      {"Outlook 2007 (an address in five columns is one address and its city)",
       "First Name,Last Name,Business Street,Business Street 2,Business City,Business State,Business Postal Code,"
       "Business Country/Region,Home Street,Home City\r\n"
       "Mary,Jones,1 Main St,Suite 5,Springfield,IL,62701,USA,2 Elm St,Chicago\r\n",
       {"*Mary | \"Jones | 61 Main St, Suite 5, IL, 62701, USA | 5Springfield | 62 Elm St | 5Chicago"},
       "Добавлено записей: 1\nДобавлено значений: 6\n"
       "Адресов, собранных из частей в отдельных столбцах: 1\n"},
      {"Thunderbird (the birthday in three columns)",
       "First Name,Last Name,Display Name,Primary Email,Mobile Number,Birth Year,Birth Month,Birth Day,Notes\r\n"
       "Олег,Волков,Олег Волков,volkov@example.ru,+7 903 000-00-01,1975,3,9,\r\n"
       "Ирина,Белова,Ирина Белова,,,,12,31,\r\n",
       {"*Олег | \"Волков | ,volkov@example.ru | 4+7 903 000-00-01 | 91975-03-09", "*Ирина | \"Белова | 9--12-31"},
       "Добавлено записей: 2\nДобавлено значений: 8\nПропущено значений в столбцах без типа: 2\n"
       "Дат, собранных из года, месяца и дня: 2\n"},
      {"a spreadsheet saved as Unicode text (UTF-16, TAB-separated)",
       Utf16LeWithMark("Фамилия\tИмя\tГород\r\nЗайцев\tПавел\tКазань\r\n"),
       {"\"Зайцев | *Павел | 5Казань"},
       "Добавлено записей: 1\nДобавлено значений: 3\n"},
      {"UTF-16 without a byte-order mark", Encoded("UTF-16LE", "Last Name,E-mail\r\nDoe,doe@example.com\r\n"),
       {"\"Doe | ,doe@example.com"},
       "Добавлено записей: 1\nДобавлено значений: 2\n"},
  };
  // The files differ in encoding and separator as well, and none of that is told to the reader:
  // Windows-1251, UTF-16 with and without a mark, commas and TABs all have to be found by
  // DetectCsv or the reader.
  for (const ProgramFile& c : cases) Check(c);
}

// A million headers read in linear time (a look-up per header); here fewer,
// since a test need not be slow to show it.
TEST_F(ProgramFilesTest, ManyDistinctHeadersAreReadInLinearTime) {
  // Comparing each header with all those before it would take about five billion comparisons
  // (100000 × 100000 / 2), so a quadratic reader shows in the running time.
  constexpr int kColumns = 100000;
  std::string header, line;
  for (int c = 0; c < kColumns; ++c) {
    header += (c ? ",h" : "h") + std::to_string(c);
    line += c ? ",v" : "v";
  }
  // The encoding and separator are passed in, so the detection has no part in this test.
  ExchangeTable table = ReadCsv(header + "\r\n" + line + "\r\n", {TextEncoding::Utf8, ',', true});
  // This one is an ASSERT because back() on the next line needs at least one column.
  ASSERT_EQ(table.columns.size(), static_cast<std::size_t>(kColumns));
  // The headers are all distinct, so the last keeps its own name, without the number that a
  // repeated header carries.
  EXPECT_EQ(table.columns.back(), "h" + std::to_string(kColumns - 1));
  const ListVar types;
  // No header of this form resembles a type, so each column is skipped; the mapping too has to
  // cope with that many columns.
  EXPECT_EQ(ProposeCodes(table, types), std::vector<unsigned char>(kColumns, 0));
}
