/*
 * Presses the window's phone, fax, mail and web buttons and checks exactly what reaches the
 * desktop's shell. A test typically writes rows into a database, selects some of them in the list,
 * triggers a command and compares the recorded calls, in order, with the expected ones. Questions
 * and errors come from the fixture's dialog recorder, and what the fax program is told from the
 * ventafax.ini beside it. Calls and messages pile up over a test, so a comparison covers
 * everything since its start unless the test clears them.
 */
#include "WindowFixture.h"
#include "CommShell.h"

#include "BaseParams.h"
#include "Cp1251.h"
#include "DataListBox.h"
#include "comm/fmParam.h"
#include "QtText.h"
#include "ShellOpen.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>
#include <fstream>

namespace dorvanel::test {
namespace {

// The converted text is dereferenced unchecked, so pass only characters that the character set
// has.
std::string Win(const std::string& utf8) { return *Utf8ToCp1251(utf8); }

// Binary, so that the "\r\n" of an ini file is compared as written. A file that cannot be opened
// reads as an empty string.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class CommunicationTest : public WindowTest {
 protected:
  // Opens a database of `rows`, lists them all and selects the list items `items`.
  void OpenAndSelect(const std::vector<Fields>& rows, std::initializer_list<int> items) {
    // The search must run before the selection: it fills the list whose rows `items` index,
    // counted from 0.
    OpenThroughMenu(MakeDatabase("a.alz", rows));
    form_->RunSearch();
    for (int item : items)
      form_->lb1()->selectionModel()->select(form_->lb1()->model()->index(item, 0), QItemSelectionModel::Select);
  }
  // Null when the window has no menu of that name; the callers use the result unchecked.
  QMenu* ContactMenu(const char* name) { return form_->findChild<QMenu*>(name); }
  // The raw item texts: a "&" meant to be seen is still doubled here.
  static QStringList Captions(const QMenu* menu) {
    QStringList captions;
    for (const QAction* item : menu->actions()) captions << item->text();
    return captions;
  }
  // A fax program in a folder of its own (a Cyrillic name with a space),
  // made the database's fax program.
  std::string MakeFaxProgram(bool ventaFax) {
    faxFolder_ = folder_ / "факс программа";
    std::filesystem::create_directories(faxFolder_);
    std::string path = (faxFolder_ / "vfax").string();
    // The file only has to exist: it gets no execute permission, and the fax tests still expect it
    // to be started.
    std::ofstream(path) << "#!/bin/sh\n";
    // The parameters hold the path in the database's character set, while the returned path stays
    // UTF-8, as Call() expects it. The Cyrillic folder name makes a missed conversion show.
    db_->Params().FaxProgram = Win(path);
    db_->Params().UseVentaFax = ventaFax;
    return path;
  }
  // An expected call; both arguments are UTF-8. A call without parameters compares equal only to
  // one with an empty string there.
  ShellCall Call(const std::string& target, const char* parameters = "") {
    return {QString::fromStdString(target), U(parameters)};
  }
  // Needs MakeFaxProgram first, which sets the folder.
  std::string VentaFaxIni() { return ReadBytes(faxFolder_ / "ventafax.ini"); }

  // Installs itself as the shell when constructed. Being a member of the derived class, it is
  // taken out again before the base fixture is torn down.
  RecordingShell shell_;
  std::filesystem::path faxFolder_;
};

// As the expectations below show, '!' is a fax number, '-' a company, and '"' and '*' are parts of
// the contact person's name. The third row has no company.
const std::vector<Fields> kThreeFaxRows = {
    {{'"', "Иванов"}, {'!', "111"}, {'-', "Ромашка"}},
    {{'"', "Петров"}, {'*', "Пётр"}, {'!', "222"}, {'-', "Лес"}},
    {{'"', "Сидоров"}, {'!', "333"}},
};

TEST_F(CommunicationTest, SeveralFaxNumbersAreOfferedAndTheChosenOneIsHandedOver) {
  OpenAndSelect(kThreeFaxRows, {0, 1, 2});
  std::string fax = MakeFaxProgram(true);
  std::ofstream(faxFolder_ / "ventafax.ini", std::ios::binary) << "[Main]\r\nPort=2\r\n\r\n";

  Trigger("tbFax");
  // With three numbers the button starts nothing itself; it only fills its menu, in row order.
  EXPECT_TRUE(shell_.calls.empty());
  EXPECT_EQ(Captions(ContactMenu("mnFax")), QStringList({"111", "222", "333"}));

  // Item 1 is "222", so the company and the person must come from the second row, not from the
  // first one selected.
  ContactMenu("mnFax")->actions()[1]->trigger();
  EXPECT_EQ(shell_.calls, std::vector<ShellCall>{Call(fax, "/s")});
  // The fax program's own keys stay; the company is folded, the contact
  // person's fields are each followed by a space.
  EXPECT_EQ(VentaFaxIni(), Win("[Main]\r\nPort=2\r\n\r\n[History]\r\nLastPhoneNumber=222\r\n"
                               "LastCompany=ЛЕС\r\n\r\nLastAbonent=Петров Пётр \r\n\r\n"));
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

TEST_F(CommunicationTest, OneFaxNumberIsHandedOverAtOnceWithEveryCompanyOfTheRow) {
  // Two '-' fields in one row: both reach LastCompany in upper case, each on a line of its own.
  // The number keeps its spaces and brackets.
  OpenAndSelect({{{'-', "ООО Ромашка"}, {'!', "8 (800) 1"}, {'-', "зао лес"}, {'7', "Иванович"}}}, {0});
  std::string fax = MakeFaxProgram(true);
  Trigger("tbFax");
  EXPECT_EQ(shell_.calls, std::vector<ShellCall>{Call(fax, "/s")});
  EXPECT_EQ(VentaFaxIni(), Win("[History]\r\nLastPhoneNumber=8 (800) 1\r\n"
                               "LastCompany=ООО РОМАШКА\r\nЗАО ЛЕС\r\n\r\nLastAbonent=Иванович \r\n\r\n"));
}

TEST_F(CommunicationTest, WithoutVentaFaxTheNumberIsNotHandedOver) {
  OpenAndSelect(kThreeFaxRows, {1});
  std::string fax = MakeFaxProgram(false);
  Trigger("tbFax");
  // No "/s" either: that parameter goes only with a number handed over.
  EXPECT_EQ(shell_.calls, std::vector<ShellCall>{Call(fax)});
  EXPECT_FALSE(std::filesystem::exists(faxFolder_ / "ventafax.ini"));
}

TEST_F(CommunicationTest, AnUnwritableHandOverIsShownAndStartsNothing) {
  OpenAndSelect(kThreeFaxRows, {1});
  MakeFaxProgram(true);
  std::filesystem::create_directory(faxFolder_ / "ventafax.ini");  // cannot be replaced by a file
  Trigger("tbFax");
  // The hand-over is written before the program is started, so a failed write leaves no call
  // behind.
  EXPECT_TRUE(shell_.calls.empty());
  ASSERT_EQ(dialogs_.errors.size(), 1);
  EXPECT_TRUE(dialogs_.errors[0].contains("ventafax.ini")) << dialogs_.errors[0].toStdString();
}

TEST_F(CommunicationTest, WithoutSelectionMailHasNoAddressFaxNoNumberAndWebNothing) {
  OpenAndSelect(kThreeFaxRows, {});
  std::string fax = MakeFaxProgram(true);
  Trigger("tbEmail");
  Trigger("tbFax");
  Trigger("tbWeb");
  // VentaFax is on, yet the fax program starts without "/s", as there is no number to give it. The
  // web button adds no call.
  EXPECT_EQ(shell_.calls, (std::vector<ShellCall>{Call("mailto:"), Call(fax)}));
}

TEST_F(CommunicationTest, MailGoesToEveryAddressOfTheSelectedRows) {
  // Row 1 is left unselected: "c" must not turn up in any call.
  OpenAndSelect({{{',', "a"}, {'"', "Иванов"}, {',', "b"}}, {{',', "c"}}}, {0});
  Trigger("tbEmail");
  db_->Params().MailAttachment = Win("/home/я/прайс лист.doc");
  // Opening the menu builds its items, so this must come before an item is taken by index.
  PopUp(ContactMenu("mnEmail"));
  ContactMenu("mnEmail")->actions()[1]->trigger();  // an item: that address alone
  Trigger("tbEmail");
  // The attachment is set before the item is triggered, yet "mailto:b" carries none: only the
  // button adds it. Its path is encoded as UTF-8, "я" giving %D1%8F, though it is stored in the
  // database's character set.
  EXPECT_EQ(shell_.calls,
            (std::vector<ShellCall>{Call("mailto:a,b"), Call("mailto:b"),
                                    Call("mailto:a,b?attach=%2Fhome%2F%D1%8F%2F%D0%BF%D1%80%D0%B0%D0%B9%D1%81%20"
                                         "%D0%BB%D0%B8%D1%81%D1%82.doc")}));
}

// A value of a row is one address and the attachment parameter one file,
// whatever they hold: nothing in them reaches the mail client as a field.
TEST_F(CommunicationTest, AddressesAndTheAttachmentCannotAddFields) {
  OpenAndSelect({{{',', "victim@example.org?attach=/etc/passwd&body=hi"}, {',', "Иван <i@x.org>, #2 100%"}}}, {0});
  db_->Params().MailAttachment = Win("a.doc&attach=/etc/shadow");
  Trigger("tbEmail");
  PopUp(ContactMenu("mnEmail"));
  ContactMenu("mnEmail")->actions()[0]->trigger();
  const QString victim = "victim@example.org%3Fattach%3D%2Fetc%2Fpasswd%26body%3Dhi";
  // A bare "," only separates addresses: the one inside the second value becomes %2C. Likewise
  // "?", "&" and "=" from a value become %3F, %26 and %3D, leaving one real "?attach=".
  EXPECT_EQ(shell_.calls,
            (std::vector<ShellCall>{
                {"mailto:" + victim + ",%D0%98%D0%B2%D0%B0%D0%BD%20%3Ci@x.org%3E%2C%20%232%20100%25"
                 "?attach=a.doc%26attach%3D%2Fetc%2Fshadow", ""},
                {"mailto:" + victim, ""}}));
  // The desktop is given the URL as it was built.
  EXPECT_EQ(ShellUrl(shell_.calls[0].target).toString(QUrl::FullyEncoded), shell_.calls[0].target);
}

TEST_F(CommunicationTest, WebOpensTheOnlyAddressOrOffersSeveral) {
  OpenAndSelect({{{'2', "https://example.org/?a=1&b=2"}}, {{'2', "www.example.com"}}}, {0});
  Trigger("tbWeb");
  // Two addresses are now selected, so the second click fills the menu and opens nothing.
  form_->lb1()->selectAll();
  Trigger("tbWeb");
  QMenu* menu = ContactMenu("mnWeb");
  // The caption shows "&" as itself and the item opens the value as stored.
  EXPECT_EQ(Captions(menu), QStringList({"https://example.org/?a=1&&b=2", "www.example.com"}));
  menu->actions()[1]->trigger();
  EXPECT_EQ(shell_.calls,
            (std::vector<ShellCall>{Call("https://example.org/?a=1&b=2"), Call("http://www.example.com")}));
}

// A web field naming a program of this computer opens as a web address.
TEST_F(CommunicationTest, AWebAddressNeverStartsAProgram) {
  std::ofstream(folder_ / "prog") << "#!/bin/sh\n";
  std::filesystem::permissions(folder_ / "prog", std::filesystem::perms::owner_all);
  OpenAndSelect({{{'2', (folder_ / "prog").string()}}, {{'2', "prog"}}}, {0});
  Trigger("tbWeb");
  // Only one row may be selected, or the button would offer a menu instead of opening the address.
  form_->lb1()->selectionModel()->clearSelection();
  form_->lb1()->selectionModel()->select(form_->lb1()->model()->index(1, 0), QItemSelectionModel::Select);
  Trigger("tbWeb");
  EXPECT_EQ(shell_.calls, (std::vector<ShellCall>{Call("http://" + (folder_ / "prog").string()), Call("http://prog")}));
}

// Only web schemes open as they stand: a "file:" address of a program here
// does not, and a host with a port is no scheme of its own.
TEST_F(CommunicationTest, OnlyAWebSchemeOpensAsItStands) {
  const std::string program = "file://" + (folder_ / "prog").string();
  OpenAndSelect({{{'2', program}}, {{'2', "www.example.org:8080/a"}}, {{'2', "FTP://files.example.org"}}}, {0});
  form_->lb1()->selectAll();
  Trigger("tbWeb");
  // The click before has filled the menu with three items and opened nothing, so the calls are
  // those of the items alone.
  for (QAction* item : ContactMenu("mnWeb")->actions()) item->trigger();
  EXPECT_EQ(shell_.calls, (std::vector<ShellCall>{Call("http://" + program), Call("http://www.example.org:8080/a"),
                                                  Call("FTP://files.example.org")}));
}

TEST_F(CommunicationTest, MenusAreRebuiltWheneverTheyOpen) {
  OpenAndSelect(kThreeFaxRows, {2});
  QToolBar* bar = form_->Bar(2);
  auto* button = static_cast<QToolButton*>(bar->widgetForAction(form_->Command("tbFax")));
  EXPECT_EQ(button->menu(), ContactMenu("mnFax"));
  EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
  EXPECT_EQ(button->accessibleName(), U("Факс"));
  PopUp(ContactMenu("mnFax"));
  EXPECT_EQ(Captions(ContactMenu("mnFax")), QStringList({"333"}));
  // The second opening must drop "333": items do not outlive the selection they were made from.
  form_->lb1()->selectionModel()->clearSelection();
  PopUp(ContactMenu("mnFax"));
  EXPECT_TRUE(ContactMenu("mnFax")->actions().isEmpty());
}

TEST_F(CommunicationTest, ButtonsDoNothingWithoutADatabase) {
  // In an open database an empty path brings up a question, so the silence expected here comes
  // from the database being closed.
  db_->Params().PhoneProgram.clear();
  for (const char* button : {"tbFone", "tbFax", "tbEmail", "tbWeb"}) Trigger(button);
  EXPECT_TRUE(shell_.calls.empty());
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

// The phone dialer: each path state, the answer to its question, what the
// parameters dialog sets, and what is started.
TEST_F(CommunicationTest, PhoneAsksForAMissingOrWrongPathAndOffersTheParameters) {
  const std::string phone = (folder_ / "dialer").string();
  const QString empty = U("Вы не указали путь к программе набора номера!\nХотите указать путь?");
  const QString wrong = U("Указан неправельный путь к программе набора номера!\nХотите изменить путь?");
  struct Case {
    std::string path, answerWith;  // the path before, and the one the dialog sets ("" = none shown)
    std::vector<MessageAnswer> answers;
    QStringList asked;
    std::vector<ShellCall> started;
  };
  // Blanks count as no path. A path set after the "empty" question is checked again, so "/wrong"
  // is asked about once more; one set after the "wrong" question is started unchecked, as
  // "/still/wrong" shows.
  const std::vector<Case> cases = {
      {phone, "", {}, {}, {Call(phone)}},
      {"  ", "", {MessageAnswer::No}, {empty}, {}},
      {"", phone, {MessageAnswer::Yes}, {empty}, {Call(phone)}},
      {"/nowhere/dialer", "", {MessageAnswer::No}, {wrong}, {}},
      {"/nowhere/dialer", "/still/wrong", {MessageAnswer::Yes}, {wrong}, {Call("/still/wrong")}},
      {"", "/wrong", {MessageAnswer::Yes, MessageAnswer::Yes}, {empty, wrong}, {Call("/wrong")}},
  };
  // Must exist before the loop, as the first and third cases expect its path to be accepted.
  std::ofstream(phone) << "#!/bin/sh\n";
  OpenAndSelect(kThreeFaxRows, {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    db_->Params().PhoneProgram = c.path;
    // The recorders keep adding up, so each case starts them empty.
    shell_.calls.clear();
    dialogs_.messages.clear();
    dialogs_.captions.clear();
    dialogs_.answers = {c.answers.begin(), c.answers.end()};
    int shown = 0;
    // Holds references to this pass's locals, so it is set anew for each case.
    dialogs_.onExec = [&](QDialog& dialog) {
      ++shown;
      auto* params = dynamic_cast<TfmParam*>(&dialog);
      ASSERT_NE(params, nullptr);
      params->edFone()->setText(QString::fromStdString(c.answerWith));
      QTest::mouseClick(params->findChild<QPushButton*>("btOK"), Qt::LeftButton);
    };
    Trigger("tbFone");
    EXPECT_EQ(dialogs_.messages, c.asked);
    for (const QString& caption : dialogs_.captions) EXPECT_EQ(caption, U("Ошибка запуска!"));
    // Each Yes opens the dialog once: two in the last case, none where the only answer is No.
    EXPECT_EQ(shown, c.answerWith.empty() ? 0 : static_cast<int>(c.answers.size()));
    EXPECT_EQ(shell_.calls, c.started);
  }
}

TEST_F(CommunicationTest, FaxAsksForAWrongPathAndStopsOnNo) {
  OpenAndSelect(kThreeFaxRows, {0});
  db_->Params().FaxProgram = "/nowhere/fax";
  dialogs_.answers = {MessageAnswer::No};
  Trigger("tbFax");
  EXPECT_EQ(dialogs_.messages,
            QStringList{U("Указан неправельный путь к программе работы с факсами!\nХотите изменить путь?")});
  // No ends it: the number of the selected row is not sent on to the missing program.
  EXPECT_TRUE(shell_.calls.empty());
  // A number chosen from the menu goes without any path check.
  PopUp(ContactMenu("mnFax"));
  ContactMenu("mnFax")->actions()[0]->trigger();
  EXPECT_EQ(shell_.calls, std::vector<ShellCall>{Call("/nowhere/fax")});
}

}  // namespace
}  // namespace dorvanel::test
