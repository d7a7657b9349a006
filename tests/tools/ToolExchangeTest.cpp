// dorvanel-tool import and export, run as a user runs them.
#include "RunTool.h"

#include "OpenDatabase.h"
#include "SettingsFile.h"
#include "Trust.h"

#include "../TextBytes.h"

#include <gtest/gtest.h>

using namespace dorvanel;
using namespace dorvanel::test;

namespace {

// Inputs written with Write and the databases passed to Run are both named through Path, so a test
// refers to each by its bare name.
class ToolExchangeTest : public ToolTest {
 protected:
  void Write(const std::string& name, const std::string& text) { WriteFile(Path(name), text); }
};

// The first card's N is quoted-printable UTF-8 and decodes to Иванов;Иван. PHOTO is the only
// property expected to be reported as unknown. In the second card the doubled backslash puts a
// literal \n escape into the file, which vCard 3.0 reads as a line break.
const char kCards[] =
    "BEGIN:VCARD\r\nVERSION:2.1\r\n"
    "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=D0=98=D0=B2=D0=B0=D0=BD=D0=BE=D0=B2;=D0=98=D0=B2=D0=B0=D0=BD\r\n"
    "TEL;CELL:+7 900\r\nTEL;WORK;FAX:123\r\nEMAIL;INTERNET:ivan@x.ru\r\nPHOTO;ENCODING=BASE64:AAAA\r\n\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;John;;;\r\nNOTE:one\\ntwo\r\nEND:VCARD\r\n";

}  // namespace

TEST_F(ToolExchangeTest, ImportsAndExportsAndTheRoundTripKeepsEveryValue) {
  Write("cards.vcf", kCards);
  ToolRun imported = Run({"import", Path("a.alz"), Path("cards.vcf")});
  ASSERT_EQ(imported.exit, 0) << imported.err;
  EXPECT_NE(imported.out.find("TEL.CELL = 4 (Телефон мобильный)"), std::string::npos) << imported.out;
  EXPECT_NE(imported.out.find("Добавлено записей: 2"), std::string::npos) << imported.out;
  EXPECT_NE(imported.out.find("Пропущено неизвестных свойств vCard: 1 (PHOTO)"), std::string::npos);
  const std::string dump = Run({"dump", Path("a.alz")}).out;
  // The first character of each field is its type code, so "!123" is the fax number 123 under code
  // "!". The note's line break is stored as CR LF, which the dump shows as \r\n.
  EXPECT_EQ(dump, "\"Иванов\t*Иван\t4+7 900\t!123\t,ivan@x.ru\n\"Smith\t*John\t0one\\r\\ntwo\n");

  for (const char* format : {"--csv", "--vcard"}) {
    ToolRun exported = Run({"export", Path("a.alz"), format});
    ASSERT_EQ(exported.exit, 0) << exported.err;
    // The standard output becomes the next input byte for byte, so a message printed there would
    // end up in the data. The file has no extension, leaving the import only its contents to tell
    // CSV from vCard.
    Write("exported", exported.out);
    // An import into an existing database adds to it, so the second format would otherwise find
    // the first one's rows in b.alz. On the first pass there is nothing to remove, which is no
    // error.
    std::filesystem::remove(Path("b.alz"));
    ASSERT_EQ(Run({"import", Path("b.alz"), Path("exported")}).exit, 0) << format;
    EXPECT_EQ(Run({"dump", Path("b.alz")}).out, dump) << format;
  }
}

// A database the import makes is the user's own; one it adds to is not.
TEST_F(ToolExchangeTest, TheDatabaseAnImportMakesIsTrusted) {
  Write("cards.vcf", kCards);
  const std::string ini = (ProgramFolder() / "KVELT.ini").string();
  ASSERT_EQ(Run({"import", Path("a.alz"), Path("cards.vcf")}).exit, 0);
  TSettingsFile settings;
  settings.Open(ini, /*readOnly=*/true);
  TOpenDatabase made(settings);
  // The fingerprint is taken from the database as opened here, so it has to match the one the tool
  // recorded in its own process.
  made.UseFile(Path("a.alz"));
  EXPECT_EQ(RecordedTrust(settings, Path("a.alz"), TrustFingerprint(made)), TTrust::Allowed);

  // a.alz stays while the settings go, so the second import adds to an existing database; a
  // KVELT.ini appearing again would mean it had recorded something.
  std::filesystem::remove(ini);
  ASSERT_EQ(Run({"import", Path("a.alz"), Path("cards.vcf")}).exit, 0);
  EXPECT_FALSE(std::filesystem::exists(ini));
}

TEST_F(ToolExchangeTest, TheMappingCanBeChangedPerColumn) {
  Write("list.csv", "Фамилия;Телефон;Город\r\nПетров;1;Тверь\r\n");
  // The lower-case "телефон" must still match the column "Телефон".
  ToolRun run = Run({"import", Path("a.alz"), Path("list.csv"), "--map", "телефон=4", "--map", "Город=skip"});
  ASSERT_EQ(run.exit, 0) << run.err;
  // "41" is code 4 followed by the value 1.
  EXPECT_EQ(Run({"dump", Path("a.alz")}).out, "\"Петров\t41\n");
  EXPECT_NE(run.out.find("Пропущено значений в столбцах без типа: 1"), std::string::npos) << run.out;
}

// A file Windows writes in UTF-16 is read as such, and what Windows-1251
// lacks is written in Latin letters and counted.
TEST_F(ToolExchangeTest, AUtf16FileIsReadAndEveryChangeCounted) {
  const std::string utf16 = Utf16Le(u"\uFEFFLast Name,City\r\nStraße,Łódź\r\n");
  Write("list.csv", utf16);
  ToolRun run = Run({"import", Path("a.alz"), Path("list.csv")});
  ASSERT_EQ(run.exit, 0) << run.err;
  EXPECT_NE(run.out.find("Добавлено записей: 1\n"), std::string::npos) << run.out;
  // One letter counts once however many replace it: ß in the first value, then Ł, ó and ź in the
  // second, make 4. The list runs in code point order, so ó comes before Ł.
  EXPECT_NE(run.out.find("записано латиницей: 4 (ß→ss, ó→o, Ł→L, ź→z)"), std::string::npos) << run.out;
  EXPECT_EQ(Run({"dump", Path("a.alz")}).out, "\"Strasse\t5Lodz\n");
}

TEST_F(ToolExchangeTest, TheCsvExportGuardsFormulasUnlessToldNot) {
  Write("list.csv", "Примечание,Телефон рабочий\r\n'=SUM(A1),'+7 900\r\n");  // read as a spreadsheet shows it
  ASSERT_EQ(Run({"import", Path("a.alz"), Path("list.csv")}).exit, 0);
  EXPECT_EQ(Run({"dump", Path("a.alz")}).out, "0=SUM(A1)\t1+7 900\n");
  // The apostrophes dropped on import come back before values starting with = or +, giving the
  // same bytes as the file read.
  EXPECT_EQ(Run({"export", Path("a.alz"), "--csv"}).out, "Примечание,Телефон рабочий\r\n'=SUM(A1),'+7 900\r\n");
  EXPECT_EQ(Run({"export", Path("a.alz"), "--csv", "--keep-formulas"}).out,
            "Примечание,Телефон рабочий\r\n=SUM(A1),+7 900\r\n");
  ToolRun vcard = Run({"export", Path("a.alz"), "--vcard", "--keep-formulas"});
  EXPECT_EQ(vcard.exit, 2);
  EXPECT_NE(vcard.err.find("--keep-formulas относится только к --csv"), std::string::npos) << vcard.err;
}

TEST_F(ToolExchangeTest, BadArgumentsAreRefusedAndWriteNothing) {
  Write("list.csv", "Фамилия\r\nПетров\r\n");
  struct Case {
    std::vector<std::string> args;
    int exit;
    const char* message;
  } cases[] = {
      {{"import", Path("a.alz"), Path("list.csv"), "--map", "Нет=4"}, 2, "в файле нет столбца Нет"},
      {{"import", Path("a.alz"), Path("list.csv"), "--map", "Фамилия=Ж"}, 2, "в каталоге нет кода типа Ж"},
      {{"import", Path("a.alz"), Path("list.csv"), "--map", "Фамилия"}, 2, "нужно СВОЙСТВО=КОД"},
      {{"import", Path("a.alz"), Path("missing.csv")}, 1, "не удаётся прочитать файл"},
      {{"import", Path("a.alz"), Path("list.csv"), "--header", "maybe"}, 2, "--header: yes или no"},
      {{"export", Path("a.alz"), "--csv"}, 1, "нет базы данных"},
      {{"export", Path("list.csv"), "--csv", "--vcard"}, 2, "ровно один из параметров --vcard и --csv"},
  };
  // No case may create a.alz, and the export case relies on that to get its "no database" error.
  // The last case names a file that is no database, yet expects 2: the options are judged before
  // the file is opened.
  for (const Case& c : cases) {
    ToolRun run = Run(c.args);
    EXPECT_EQ(run.exit, c.exit) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(Path("a.alz"))) << c.message;
  }
}
