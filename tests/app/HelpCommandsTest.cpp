/*
 * Triggers the commands of the Help menu and checks what they ask the shell to open, as listed in
 * shell_.calls, and what the About box shows. Commands whose state depends on the database or on a
 * file in the folder are checked after a PopUp, since that is when their state is renewed.
 */
#include "WindowFixture.h"

#include "comm/AboutBox.h"

#include <QLabel>
#include "CommShell.h"

#include "BaseParams.h"
#include "Cp1251.h"
#include "Startup.h"
#include "comm/HelpCommands.h"
#include "QtText.h"

#include <QMenu>
#include <QMessageBox>

#include <filesystem>
#include <fstream>

namespace dorvanel::test {
namespace {

class HelpCommandsTest : public WindowTest {
 protected:
  QString InFolder(const char* name) { return QString::fromStdString((folder_ / name).string()); }
  // Null when the third menu has no action named N22, so the caller asserts before using it.
  QMenu* Submenu() {
    for (QAction* action : form_->Menu(2)->actions())
      if (action->objectName() == "N22") return action->menu();
    return nullptr;
  }
  RecordingShell shell_;
};

TEST_F(HelpCommandsTest, HelpAndThePagesOpenTheirAddresses) {
  Trigger("N19");
  Trigger("N33");
  Trigger("N31");
  // The same commands are triggered before and after these writes, so the addresses must be read
  // at each use and not once at start.
  settings_.WriteString("параметры"_cp, "HomePage", "https://maker.example/");
  settings_.WriteString("параметры"_cp, "ProgramPage", "https://maker.example/dorvanel/");
  Trigger("N33");
  Trigger("N31");
  EXPECT_EQ(shell_.calls, (std::vector<ShellCall>{{InFolder("help/index.htm"), ""},
                                                   {kDefaultHomePage, ""},
                                                   {kDefaultProgramPage, ""},
                                                   {"https://maker.example/", ""},
                                                   {"https://maker.example/dorvanel/", ""}}));
}

TEST_F(HelpCommandsTest, TheCurrentDatabasesUpdateNeedsItsAddress) {
  OpenThroughMenu(MakeDatabase("a.alz", {}));
  QMenu* update = Submenu();
  ASSERT_NE(update, nullptr);
  PopUp(update);
  EXPECT_FALSE(form_->Command("nWWWfile")->isEnabled());
  db_->Params().vWWWFile = "https://example.org/a.alz";
  // Changing the parameter alone does not enable the command; the menu has to open again.
  PopUp(update);
  EXPECT_TRUE(form_->Command("nWWWfile")->isEnabled());
  Trigger("nWWWfile");
  EXPECT_EQ(shell_.calls, (std::vector<ShellCall>{{"https://example.org/a.alz", ""}}));
}

TEST_F(HelpCommandsTest, TheTypeEditorIsOfferedOnlyWhenItIsThere) {
  PopUp(form_->Menu(2));
  EXPECT_FALSE(form_->Command("nEdTyp")->isVisible());
  // The file gets no execute permission, so its presence alone makes the command visible.
  std::ofstream(folder_ / "Fenwaldrix") << "#!/bin/sh\n";
  PopUp(form_->Menu(2));
  EXPECT_TRUE(form_->Command("nEdTyp")->isVisible());
  Trigger("nEdTyp");
  EXPECT_EQ(shell_.calls, (std::vector<ShellCall>{{InFolder("Fenwaldrix"), ""}}));
}

// The box names the program, its version, what it is for, its maker and
// licence, under a title naming the database that the box is wide enough
// for.
TEST_F(HelpCommandsTest, AboutNamesTheProgramItsVersionAndTheDatabase) {
  OpenThroughMenu(MakeDatabase("Клиенты очень длинного названия 2024.alz", {}));
  QString title;
  QStringList lines;
  bool wideEnough = false, icon = false;
  // The handler runs while the dialog exists, so everything needed is copied out here and checked
  // after Trigger returns.
  dialogs_.onExec = [&](QDialog& dialog) {
    auto& box = dynamic_cast<TAboutBox&>(dialog);
    box.show();
    title = box.windowTitle();
    // Blank lines between the paragraphs are dropped, so the four lines counted below are those
    // with text.
    lines = box.Text()->text().split(u'\n', Qt::SkipEmptyParts);
    // The title must fit with 100 pixels to spare, measured in the box's own font.
    wideEnough = box.width() >= box.fontMetrics().horizontalAdvance(title) + 100;
    for (QLabel* label : box.findChildren<QLabel*>()) icon = icon || !label->pixmap().isNull();
  };
  Trigger("N6");
  EXPECT_EQ(title, U("Клиенты очень длинного названия 2024 — О программе"));
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0], "Dorvanel " + TAboutBox::Version());
  EXPECT_FALSE(TAboutBox::Version().isEmpty());
  EXPECT_EQ(lines[2], U("Автор: Tresmoda."));
  EXPECT_EQ(lines[3], U("Лицензия: не указана."));
  EXPECT_TRUE(wideEnough);
  EXPECT_TRUE(icon);
}

}  // namespace
}  // namespace dorvanel::test
