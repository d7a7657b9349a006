#include "WindowFixture.h"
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
  PopUp(update);
  EXPECT_TRUE(form_->Command("nWWWfile")->isEnabled());
  Trigger("nWWWfile");
  EXPECT_EQ(shell_.calls, (std::vector<ShellCall>{{"https://example.org/a.alz", ""}}));
}

TEST_F(HelpCommandsTest, TheTypeEditorIsOfferedOnlyWhenItIsThere) {
  PopUp(form_->Menu(2));
  EXPECT_FALSE(form_->Command("nEdTyp")->isVisible());
  std::ofstream(folder_ / "Fenwaldrix") << "#!/bin/sh\n";
  PopUp(form_->Menu(2));
  EXPECT_TRUE(form_->Command("nEdTyp")->isVisible());
  Trigger("nEdTyp");
  EXPECT_EQ(shell_.calls, (std::vector<ShellCall>{{InFolder("Fenwaldrix"), ""}}));
}

TEST_F(HelpCommandsTest, AboutNamesTheDatabaseAndTheMaker) {
  OpenThroughMenu(MakeDatabase("Клиенты.2024.alz", {}));
  QString title, text;
  bool icon = false;
  dialogs_.onExec = [&](QDialog& dialog) {
    auto& box = dynamic_cast<QMessageBox&>(dialog);
    title = box.windowTitle();
    text = box.text();
    icon = !box.iconPixmap().isNull();
  };
  Trigger("N6");
  EXPECT_EQ(title, U("Клиенты.2024"));
  EXPECT_EQ(text, "Tresmoda.");
  EXPECT_TRUE(icon);
}

}  // namespace
}  // namespace dorvanel::test
