// The import wizard driven as a user drives it, from the file to the rows
// in the database.
#include "MortakWizard.h"

#include "OpenDatabase.h"
#include "ExchangeFixture.h"
#include "Trust.h"
#include "ExeFolder.h"
#include "ImportPage.h"
#include "MappingPage.h"
#include "QtTestApp.h"
#include "Startup.h"
#include "TelBase.h"

#include "TextBytes.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

using namespace dorvanel;
using namespace dorvanel::mortak;
using namespace dorvanel::test;

namespace {

class MortakWizardTest : public ProgramFolderTest {
 protected:
  // Searches the whole wizard, so widgets of pages not on show are found too; the full accessible
  // name must match, which keeps "Файл" apart from "Файл базы данных".
  template <class W>
  W* Named(QWidget& parent, const QString& name) {
    for (W* w : parent.findChildren<W*>())
      if (w->accessibleName() == name) return w;
    ADD_FAILURE() << "no widget " << name.toStdString();
    return nullptr;
  }
  template <class W>
  W* Named(QWidget& parent, const char* name) { return Named<W>(parent, QString::fromUtf8(name)); }

  // QTest's key clicks are for Latin text, which is enough for the file paths typed here; clear()
  // first removes a path that an earlier step has left.
  void Type(QWidget& wizard, const char* edit, const std::string& text) {
    QLineEdit* e = Named<QLineEdit>(wizard, edit);
    e->clear();
    QTest::keyClicks(e, QString::fromStdString(text));
  }
  // Goes through the button, so a page that refuses its input stays current; the tests see this in
  // currentId().
  void Next(QWizard& wizard) { QTest::mouseClick(wizard.button(QWizard::NextButton), Qt::LeftButton); }
  // The target page leads to the import through the commit button; QWizard's own Back button does
  // not return past a commit page.
  void Commit(QWizard& wizard) { QTest::mouseClick(wizard.button(QWizard::CommitButton), Qt::LeftButton); }

  QApplication& app_ = TestApp();
};

}  // namespace

TEST_F(MortakWizardTest, TheWindowHasItsOwnIcon) {
  TMortakWizard wizard(settings_, "");
  EXPECT_FALSE(wizard.windowIcon().pixmap(32, 32).isNull());
  // Without an icon of its own the window would report the application's, hence the comparison of
  // pixels.
  EXPECT_FALSE(wizard.windowIcon().pixmap(32, 32).toImage() == QApplication::windowIcon().pixmap(32, 32).toImage());
}

TEST_F(MortakWizardTest, ASemicolonCsvInWindows1251BecomesANewDatabase) {
  const std::string csv = folder_.Path("list.csv");
  // The _cp suffix covers the whole joined literal. The line break inside quotes belongs to the
  // note of Иванов, and Петров has an empty name and note.
  WriteFile(csv, "Фамилия;Имя;Мобильный телефон;Город;Заметки\r\n"
                 "Иванов;Иван;+7 900;Тверь;\"первая\r\nвторая\"\r\n"
                 "Петров;;8 495;Москва;\r\n"_cp);
  // With an empty base path the target page starts with a new database; the vCard test passes a
  // path and gets the existing one.
  TMortakWizard wizard(settings_, "");
  wizard.show();
  Type(wizard, "Файл", csv);
  Next(wizard);
  ASSERT_EQ(wizard.currentId(), kCsvPage);
  EXPECT_EQ(Named<QComboBox>(wizard, "Кодировка")->currentText(), "Windows-1251");
  EXPECT_EQ(Named<QComboBox>(wizard, "Разделитель")->currentIndex(), 1);
  EXPECT_TRUE(Named<QCheckBox>(wizard, "Первая строка - названия столбцов")->isChecked());
  // The header row is not shown as data, so cell 0, 0 is the first surname.
  EXPECT_EQ(Named<QTableWidget>(wizard, "Первые строки")->item(0, 0)->text(), QString::fromUtf8("Иванов"));
  Next(wizard);

  ASSERT_EQ(wizard.currentId(), kMappingPage);
  QComboBox* city = Named<QComboBox>(wizard, "Тип: Город");
  EXPECT_EQ(city->currentText(), QString::fromUtf8("Город"));
  // The heading and the type have the same words in another order, and still the type is proposed.
  EXPECT_EQ(Named<QComboBox>(wizard, "Тип: Мобильный телефон")->currentText(), QString::fromUtf8("Телефон мобильный"));
  // Skipping the column leaves out Тверь and Москва, the two values the preview then reports as
  // having no type.
  city->setCurrentIndex(city->findText(QString::fromUtf8("пропустить")));
  Next(wizard);

  ASSERT_EQ(wizard.currentId(), kPreviewPage);
  EXPECT_EQ(Named<QTableWidget>(wizard, "Записи")->rowCount(), 2);
  EXPECT_TRUE(Named<QLabel>(wizard, "Сводка")->text().contains(QString::fromUtf8("Значений в столбцах без типа (не войдут): 2")));
  Next(wizard);

  ASSERT_EQ(wizard.currentId(), kTargetPage);
  EXPECT_TRUE(Named<QRadioButton>(wizard, "Новая база данных")->isChecked());
  // Typed without an extension; the rows are read back below from the same path with .alz added.
  const std::string target = folder_.Path("new");
  Type(wizard, "Файл базы данных", target);
  Commit(wizard);
  ASSERT_EQ(wizard.currentId(), kImportPage);
  EXPECT_EQ(Named<QProgressBar>(wizard, "Ход импорта")->value(), 2);
  EXPECT_TRUE(Named<QLabel>(wizard, "Итог")->text().contains(QString::fromUtf8("Добавлено записей: 2")));
  // The city is gone, and empty cells make no field: Петров has just a surname and a phone.
  EXPECT_EQ(RowsInDatabase(settings_, target + ".alz"),
            (std::vector<exchange::ImportRow>{
                {{'"', "Иванов"_cp}, {'*', "Иван"_cp}, {'4', "+7 900"}, {'0', "первая\r\nвторая"_cp}},
                {{'"', "Петров"_cp}, {'4', "8 495"}}}));
}

// A UTF-16 file as Windows writes it: its encoding is told, and the last
// page counts every value that did not come in as written.
TEST_F(MortakWizardTest, TheLastPageCountsEveryChangeByItsReason) {
  const std::string csv = folder_.Path("list.csv");
  // One row with two values that cannot go in as written: ß is not in Windows-1251, and 0.0.00
  // counts as an empty date. U+FEFF is the byte order mark.
  const std::string utf16 = Utf16Le(u"\uFEFFLast Name\tCity\tBirthday\r\nWeiß\tTver\t0.0.00\r\n");
  WriteFile(csv, utf16);
  TMortakWizard wizard(settings_, "");
  wizard.show();
  Type(wizard, "Файл", csv);
  Next(wizard);
  ASSERT_EQ(wizard.currentId(), kCsvPage);
  EXPECT_EQ(Named<QComboBox>(wizard, "Кодировка")->currentText(), "UTF-16LE");
  EXPECT_EQ(Named<QComboBox>(wizard, "Разделитель")->currentIndex(), 2);
  Next(wizard);
  Next(wizard);
  ASSERT_EQ(wizard.currentId(), kPreviewPage);
  // The preview already warns of Weiß, before the database is written.
  EXPECT_TRUE(Named<QLabel>(wizard, "Сводка")->text().contains(QString::fromUtf8("(будут записаны латиницей): 1")));
  Next(wizard);
  Type(wizard, "Файл базы данных", folder_.Path("new.alz"));
  Commit(wizard);
  ASSERT_EQ(wizard.currentId(), kImportPage);
  const QString summary = Named<QLabel>(wizard, "Итог")->text();
  EXPECT_TRUE(summary.contains(QString::fromUtf8("Добавлено записей: 1\n"))) << summary.toStdString();
  EXPECT_TRUE(summary.contains(QString::fromUtf8("Пропущено пустых дат (\"0.0.00\"): 1\n"))) << summary.toStdString();
  EXPECT_TRUE(summary.contains(QString::fromUtf8("записано латиницей: 1 (ß→ss)\n"))) << summary.toStdString();
  // Weiß is stored as Weiss, and the birthday leaves no field at all.
  EXPECT_EQ(RowsInDatabase(settings_, folder_.Path("new.alz")),
            (std::vector<exchange::ImportRow>{{{'"', "Weiss"}, {'5', "Tver"}}}));
}

TEST_F(MortakWizardTest, VCardsGoIntoAnExistingDatabaseWhoseRowsAreKept) {
  const std::string base = folder_.Path("base.alz");
  // The base gets a row before the wizard opens it, and that row must still come first after the
  // import.
  exchange::ImportIntoBase(settings_, base, {{{{'"', "old"}}}, {}});
  const std::string vcf = folder_.Path("cards.vcf");
  WriteFile(vcf, "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;John;;;\r\nEMAIL:j@x.ru\r\nEND:VCARD\r\n");
  TMortakWizard wizard(settings_, base);
  wizard.show();
  Type(wizard, "Файл", folder_.Path("missing.vcf"));
  Next(wizard);
  EXPECT_EQ(wizard.currentId(), kFilePage);  // refused, with the reason
  EXPECT_TRUE(Named<QLabel>(wizard, "Ошибка")->text().startsWith(QString::fromUtf8("Не удалось прочитать файл")));
  Type(wizard, "Файл", vcf);
  Next(wizard);
  ASSERT_EQ(wizard.currentId(), kMappingPage);  // no CSV step for vCards
  Next(wizard);
  Next(wizard);
  ASSERT_EQ(wizard.currentId(), kTargetPage);
  EXPECT_TRUE(Named<QRadioButton>(wizard, "Существующая база данных")->isChecked());
  // Only the choice changes and no path is typed, so the commit is tried on the file the wizard
  // was opened with.
  Named<QRadioButton>(wizard, "Новая база данных")->setChecked(true);
  Commit(wizard);  // a new database cannot be made over an existing file
  EXPECT_EQ(wizard.currentId(), kTargetPage);
  Named<QRadioButton>(wizard, "Существующая база данных")->setChecked(true);
  Commit(wizard);
  ASSERT_EQ(wizard.currentId(), kImportPage);
  EXPECT_EQ(RowsInDatabase(settings_, base), (std::vector<exchange::ImportRow>{
                              {{'"', "old"}}, {{'"', "Smith"}, {'*', "John"}, {',', "j@x.ru"}}}));
}

TEST_F(MortakWizardTest, AfterAFailedImportAnotherDatabaseCanBeChosen) {
  const std::string vcf = folder_.Path("cards.vcf");
  WriteFile(vcf, "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;John;;;\r\nEND:VCARD\r\n");
  TMortakWizard wizard(settings_, "");
  wizard.show();
  Type(wizard, "Файл", vcf);
  Next(wizard);
  Next(wizard);
  Next(wizard);
  ASSERT_EQ(wizard.currentId(), kTargetPage);
  // The page accepts a path in a folder that does not exist; the failure shows up on the import
  // page.
  Type(wizard, "Файл базы данных", folder_.Path("no such folder/new.alz"));
  Commit(wizard);
  ASSERT_EQ(wizard.currentId(), kImportPage);
  EXPECT_TRUE(Named<QLabel>(wizard, "Итог")->text().startsWith(QString::fromUtf8("Импорт не выполнен")));
  EXPECT_EQ(Named<QProgressBar>(wizard, "Ход импорта")->value(), 0);
  // A custom button does what QWizard's Back cannot do after a commit: it is visible after the
  // failure, and hidden again on the target page and after success.
  QAbstractButton* back = wizard.button(QWizard::CustomButton1);
  ASSERT_TRUE(back->isVisible());
  EXPECT_EQ(back->text(), QString::fromUtf8("< Назад"));
  QTest::mouseClick(back, Qt::LeftButton);

  ASSERT_EQ(wizard.currentId(), kTargetPage);
  EXPECT_FALSE(back->isVisible());
  const std::string target = folder_.Path("new.alz");
  Type(wizard, "Файл базы данных", target);
  Commit(wizard);
  ASSERT_EQ(wizard.currentId(), kImportPage);
  EXPECT_FALSE(back->isVisible());
  EXPECT_EQ(RowsInDatabase(settings_, target), (std::vector<exchange::ImportRow>{{{'"', "Smith"}, {'*', "John"}}}));
  TOpenDatabase made(settings_);  // the database it made is the user's own
  made.UseFile(target);
  // The trust record is looked up by path and fingerprint, and the fingerprint is taken from the
  // opened database, so UseFile has to come first.
  EXPECT_EQ(RecordedTrust(settings_, target, TrustFingerprint(made)), TTrust::Allowed);
}
