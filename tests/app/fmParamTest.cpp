/*
 * Tests the parameters dialog against a real database, both opened from the menu and built
 * directly. OK writes the edits into the database's parameters and its stored text, while Cancel
 * leaves both alone; the icon and picture buttons write at once and are not undone by Cancel. For
 * the menu way a test sets dialogs_.onExec first, and that function plays the user while the
 * dialog is running. File dialogs take their answers from dialogs_.files in order, one for each
 * click.
 */
#include "WindowFixture.h"
#include "CommShell.h"

#include "OpenDatabase.h"
#include "BaseParams.h"
#include "Cp1251.h"
#include "MemIni.h"
#include "PanelArea.h"
#include "ProgramIcon.h"
#include "comm/HelpCommands.h"
#include "comm/fmParam.h"
#include "QtText.h"

#include <QBuffer>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWhatsThis>

#include <filesystem>
#include <fstream>

namespace dorvanel::test {
namespace {

// For expected text in the stored code page. The result is dereferenced unchecked, so the text
// must be one that Windows-1251 can hold.
std::string Win(const char* utf8) { return *Utf8ToCp1251(utf8); }

// Reads the stored entry and not db.Params(), so a test sees what was written and not just the
// values in memory.
std::string StoredParams(TOpenDatabase& db) {
  std::string text;
  db.ReadEntry(kParamEntry, text);
  return text;
}

class fmParamTest : public WindowTest {
 protected:
  // Every test starts with an open database, as the menu offers the dialog only then.
  fmParamTest() { OpenThroughMenu(MakeDatabase("a.alz", {{{'"', "Иванов"}}})); }

  // A dialog that isn't run: its buttons can be clicked straight from the test, without
  // dialogs_.onExec.
  std::unique_ptr<TfmParam> NewDialog() { return std::make_unique<TfmParam>(*form_, dialogs_); }
  // Static, like Item(), so the onExec functions can call it without capturing the test.
  static void Click(QWidget* dialog, const char* name) {
    auto* button = dialog->findChild<QAbstractButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // The index counts the radio buttons in the order in which they were added to the group.
  static QRadioButton* Item(QWidget* dialog, const char* group, int index) {
    return dialog->findChild<QGroupBox*>(group)->findChildren<QRadioButton*>()[index];
  }
  std::string WriteFile(const char* name, const std::string& bytes) {
    std::string path = (folder_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // A one-colour icon as the bytes of an ICO file, to be compared byte for byte with what the
  // database stores.
  static std::string IconBytes(QColor colour) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "ICO");
    return bytes.toStdString();
  }

  // The tests don't hand it to the dialog; the help test finds in its calls what would have been
  // opened.
  RecordingShell shell_;
};

TEST_F(fmParamTest, TheGroupOthersAndTheTallerHeightOnlyInDesignMode) {
  auto dialog = NewDialog();
  EXPECT_EQ(dialog->windowTitle(), U("Параметры"));
  EXPECT_TRUE(dialog->Others()->isHidden());
  EXPECT_EQ(dialog->height(), TfmParam::kHeight);
  EXPECT_EQ(TfmParam::kHeight, 314);

  form_->Scins1()->SetEditMode(true);
  // The dialog was built before design mode was switched on. Loading its controls again shows the
  // group and raises the height from 314 to 439.
  dialog->LoadControls();
  EXPECT_FALSE(dialog->Others()->isHidden());
  EXPECT_EQ(dialog->height(), 439);
}

TEST_F(fmParamTest, OkWritesTheParametersCaptionAndBorderStyle) {
  const std::string before = StoredParams(*db_);
  // Unchanged, every value goes back as it was.
  dialogs_.onExec = [](QDialog& dialog) { Click(&dialog, "btOK"); };
  Trigger("nParam");
  EXPECT_EQ(StoredParams(*db_), before);

  dialogs_.onExec = [](QDialog& dialog) {
    // The cast to a reference throws if another kind of dialog comes up, so the wrong one can't
    // pass for this one.
    auto& params = dynamic_cast<TfmParam&>(dialog);
    EXPECT_TRUE(Item(&dialog, "rgKeyFind", 0)->isChecked());
    EXPECT_TRUE(Item(&dialog, "rgBorderStyle", 2)->isChecked());  // sizeable
    params.edName()->setText(U("Клиенты"));
    params.edWWWfile()->setText("https://example.org/k.alz");
    params.edFone()->setText("/usr/bin/dialer");
    params.edFax()->setText(U("/opt/факс/vfax"));
    params.edMail()->setText(U("/home/я/прайс.doc"));
    for (const char* check : {"C1", "cbDubCol", "c3", "cbSleep", "cbNoc", "cbShowAll"})
      dialog.findChild<QCheckBox*>(check)->setChecked(true);
    Item(&dialog, "rgKeyFind", 1)->setChecked(true);
    Item(&dialog, "rgBorderStyle", 3)->setChecked(true);  // dialog
    Click(&dialog, "btOK");
  };
  Trigger("nParam");
  // The new values must be in force in memory too, not only in the stored text checked last.
  EXPECT_TRUE(db_->Params().KeyFind);
  EXPECT_TRUE(db_->Params().ShowAllOnOpen);
  EXPECT_EQ(form_->windowTitle(), U("Клиенты  [Обыкновенный поиск]"));
  EXPECT_EQ(form_->FormBorderStyle(), 3);
  // The whole text is compared, so the order of sections and keys, the CR LF line ends and the
  // blank line after each section all count.
  EXPECT_EQ(StoredParams(*db_),
            Win("[параметры]\r\nvBaseName=Клиенты\r\nvWWWFile=https://example.org/k.alz\r\nфакс_VentaFax=1\r\n"
                "поиск=Обыкновенный поиск\r\nтелефон=/usr/bin/dialer\r\nфакс=/opt/факс/vfax\r\n"
                "Задержать_Заставку=1\r\nKeyFind=1\r\nNoc=1\r\nПоказать_Все_Записи=1\r\n\r\n[e-mail]\r\nприсоединить=/home/я/прайс.doc\r\n\r\n"
                "[печать]\r\nисправить ошибку=1\r\nдве колонки=1\r\n\r\n"));
}

TEST_F(fmParamTest, CancelKeepsTheParameters) {
  const std::string before = StoredParams(*db_);
  dialogs_.onExec = [](QDialog& dialog) {
    dynamic_cast<TfmParam&>(dialog).edFax()->setText("/x");
    Item(&dialog, "rgKeyFind", 1)->setChecked(true);
    Click(&dialog, "btCancel");
  };
  Trigger("nParam");
  // Nothing of the two changes made before Cancel may remain, in memory or in the stored text.
  EXPECT_TRUE(db_->Params().FaxProgram.empty());
  EXPECT_FALSE(db_->Params().KeyFind);
  EXPECT_EQ(StoredParams(*db_), before);
}

TEST_F(fmParamTest, IconButtonsActAtOnceAndCancelDoesNotUndoThem) {
  form_->Scins1()->SetEditMode(true);
  auto dialog = NewDialog();
  const std::string red = IconBytes(Qt::red);
  // The first click takes the real icon and the second the file that is none, so the red icon must
  // outlast both the bad file and Cancel.
  dialogs_.files = {QString::fromStdString(WriteFile("red.ico", red)),
                    QString::fromStdString(WriteFile("not.ico", "not an icon"))};
  Click(dialog.get(), "SpeedButton1");
  EXPECT_EQ(db_->Icon(), red);
  Click(dialog.get(), "SpeedButton1");  // ignored without a message
  EXPECT_EQ(db_->Icon(), red);
  Click(dialog.get(), "btCancel");
  EXPECT_EQ(db_->Icon(), red);
  EXPECT_TRUE(dialogs_.errors.isEmpty());

  // Puts the program's built-in icon back in place of the chosen one.
  Click(dialog.get(), "SpeedButton2");
  EXPECT_EQ(db_->Icon(), BuiltInIcon());
}

TEST_F(fmParamTest, SplashButtonsWriteAndDeleteThePictureAtOnce) {
  form_->Scins1()->SetEditMode(true);
  auto dialog = NewDialog();
  // The entry must hold the file's bytes unchanged, so any bytes will do for the comparison.
  dialogs_.files = {QString::fromStdString(WriteFile("splash.bmp", "BM picture bytes"))};
  Click(dialog.get(), "SpeedButton3");
  std::string picture;
  EXPECT_TRUE(db_->ReadEntry(kPictureEntry, picture));
  EXPECT_EQ(picture, "BM picture bytes");
  Click(dialog.get(), "SpeedButton4");
  EXPECT_FALSE(db_->ReadEntry(kPictureEntry, picture));
}

TEST_F(fmParamTest, BrowseButtonsFillTheirEditsAndHintsFollowTheText) {
  auto dialog = NewDialog();
  dialog->edFax()->setText("/old");
  // One answer for each of the three clicks; the empty one stands for a cancelled dialog and must
  // leave "/old" in its edit.
  dialogs_.files = {"/usr/bin/dialer", "", "/home/a/file.pdf"};
  Click(dialog.get(), "s1");
  Click(dialog.get(), "s2");  // cancelled
  Click(dialog.get(), "s3");
  EXPECT_EQ(dialog->edFone()->text(), "/usr/bin/dialer");
  EXPECT_EQ(dialog->edFax()->text(), "/old");
  EXPECT_EQ(dialog->edMail()->text(), "/home/a/file.pdf");

  dialog->edMail()->setText("/a/very/long/path/of/the/attachment.pdf");
  // The tool tip takes the edit's current text when the pointer enters, so the event comes after
  // setText(). The accessible name stays the caption.
  QEvent enter(QEvent::Enter);
  QCoreApplication::sendEvent(dialog->edMail(), &enter);
  EXPECT_EQ(dialog->edMail()->toolTip(), "/a/very/long/path/of/the/attachment.pdf");
  EXPECT_EQ(dialog->edMail()->accessibleName(), U("Автоматически присоеденять к сообщению файл:"));
}

TEST_F(fmParamTest, TheHelpButtonShowsTheHelpPage) {
  auto dialog = NewDialog();
  EXPECT_TRUE(dialog->windowFlags() & Qt::WindowContextHelpButtonHint);
  dialog->show();
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
  QTest::keyClick(dialog->edFone(), Qt::Key_F1);  // from an edit too
  EXPECT_EQ(shell_.calls.size(), 1u);
  QWhatsThis::enterWhatsThisMode();  // what the caption bar's button does
  EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
  // Both ways open the same page with an empty second argument: the key press makes the first
  // call, the caption button the second. The what's-this mode itself is left at once.
  EXPECT_EQ(shell_.calls, (std::vector<ShellCall>{{HelpPagePath(), ""}, {HelpPagePath(), ""}}));
  EXPECT_EQ(HelpPagePath(), QString::fromStdString((folder_ / "help/index.htm").string()));
}

// "Расширение ALZ" says nothing when it works and shows why it failed.
TEST_F(fmParamTest, TheAssociationButtonShowsOnlyAFailure) {
  // The environment belongs to the whole process, so both values are kept and put back at the end
  // for the tests that follow.
  const QByteArray data = qgetenv("XDG_DATA_HOME"), path = qgetenv("PATH");
  std::filesystem::create_directories(folder_ / "no tools");
  // An empty folder as the search path hides the desktop's tools, and the button must still
  // succeed without a message.
  qputenv("PATH", QByteArray::fromStdString((folder_ / "no tools").string()));
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString((folder_ / "data").string()));
  auto dialog = NewDialog();
  Click(dialog.get(), "Button1");
  EXPECT_TRUE(std::filesystem::exists(folder_ / "data/applications/dorvanel-alz.desktop"));
  EXPECT_TRUE(dialogs_.messages.isEmpty());
  EXPECT_TRUE(dialogs_.errors.isEmpty());

  // No folder can be made below a regular file, so writing the association fails and the error has
  // to be shown.
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString((folder_ / "a.alz").string()));  // a file
  Click(dialog.get(), "Button1");
  EXPECT_EQ(dialogs_.errors.size(), 1);
  qputenv("XDG_DATA_HOME", data);
  qputenv("PATH", path);
}

// The dialog is tall enough for every check and radio button, in design
// mode and out of it.
TEST_F(fmParamTest, NoButtonIsSquashed) {
  for (bool design : {false, true}) {
    form_->Scins1()->SetEditMode(design);
    auto dialog = NewDialog();
    dialog->show();
    // The layout gives the buttons their final heights while events are handled, so they can't be
    // measured before this.
    QCoreApplication::processEvents();
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
      if (button->isVisible()) {
        EXPECT_GE(button->height(), button->minimumSizeHint().height()) << button->text().toStdString();
      }
  }
  form_->Scins1()->SetEditMode(false);
}

TEST_F(fmParamTest, EveryControlAUserActsOnHasAName) {
  auto dialog = NewDialog();
  int controls = 0;
  for (QWidget* widget : dialog->findChildren<QWidget*>()) {
    if (!qobject_cast<QAbstractButton*>(widget) && !qobject_cast<QLineEdit*>(widget)) continue;
    ++controls;
    EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();
  }
  // The sum is 29. Hidden controls count too, as visibility isn't checked, so the picture buttons
  // of design mode are included. A control added to the dialog has to be added here.
  EXPECT_EQ(controls, 5 + 3 + 6 + 4 + 1 + 6 + 2 + 2);  // edits, browse, checks, pictures, ALZ, radios, OK/Отмена
}

// "N5" closes the database. The menu is popped up again before the second look, so the state read
// is that of the menu as it opens then.
TEST_F(fmParamTest, TheServiceMenuOffersTheDialogOnlyWithADatabase) {
  PopUp(form_->Menu(2));
  EXPECT_TRUE(form_->Command("nParam")->isEnabled());
  Trigger("N5");
  PopUp(form_->Menu(2));
  EXPECT_FALSE(form_->Command("nParam")->isEnabled());
}

}  // namespace
}  // namespace dorvanel::test
