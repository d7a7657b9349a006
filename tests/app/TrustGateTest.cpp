// A database from someone else runs its scripts and programs only once the
// user allows it; the answer is kept, and a changed script asks again.
#include "WindowFixture.h"
#include "CommShell.h"

#include "BaseParams.h"
#include "Cp1251Literal.h"
#include "DataListBox.h"
#include "MemIni.h"
#include "PanelArea.h"
#include "QtText.h"
#include "TextFold.h"
#include "TrustGate.h"

#include <QTest>

#include <filesystem>

namespace dorvanel::test {
namespace {

enum { kAllow = 0, kOnce = 1, kRefuse = 2, kClosed = -1 };

class TrustGateTest : public WindowTest {
 protected:
  std::string Marker() const { return (folder_ / "ran").string(); }
  // The script a stranger's database runs on a double click: it writes Marker.
  std::string WritingScript(const std::string& text) const {
    return "begin SAVE('" + Marker() + "', '" + text + "') end.";
  }
  // A database whose double-click script the user never allowed.
  std::string Stranger(const std::string& name, const std::string& script) {
    const std::string path = MakeDatabase(name, {{{'"', "Иванов"}}});
    SetScript(path, script);
    return path;
  }
  void SetScript(const std::string& path, const std::string& script) {
    TOpenDatabase file(settings_);
    file.UseFile(path);
    TMemIni config;
    config.WriteString("mainform.lb1", "dubleclickscript", HexEncode(script));
    file.WriteEntry(std::string(kConfigPrefix) + "Обыкновенный поиск"_cp, IniToStream(config));
  }
  // A double click on the first found row; whether the script wrote Marker.
  bool DoubleClickRuns() {
    std::filesystem::remove(Marker());
    form_->RunSearch();
    TDataListBox* list = form_->lb1();
    const QPoint first = list->visualRect(list->model()->index(0, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first);
    return std::filesystem::exists(Marker());
  }
  // How many times the question was asked, each time exactly so.
  int Asked() const {
    const QString question = U(kTrustQuestion) + "|" + U("Разрешить|Только в этот раз|Запретить|2");  // Enter and Escape refuse
    for (const QString& asked : dialogs_.questions) EXPECT_EQ(asked, question);
    return static_cast<int>(dialogs_.questions.size());
  }
};

TEST_F(TrustGateTest, EachAnswerRunsOrNotAndIsKeptAsItSays) {
  struct Case {
    int answer;
    bool runs, runsAgainUnasked;  // then, in the same session
    int askedAfterReopen;          // answered with "closed", which runs nothing
    bool runsAfterReopen;
  } cases[] = {
      {kAllow, true, true, 0, true},
      {kOnce, true, true, 1, false},
      {kRefuse, false, false, 0, false},
      {kClosed, false, false, 1, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    dialogs_.questions.clear();
    const std::string path = Stranger("s" + std::to_string(n++) + ".alz", WritingScript("x"));
    OpenThroughMenu(path);
    dialogs_.choices = {c.answer};
    EXPECT_EQ(DoubleClickRuns(), c.runs);
    EXPECT_EQ(Asked(), 1);
    if (c.answer != kClosed) {
      EXPECT_EQ(DoubleClickRuns(), c.runsAgainUnasked);
      EXPECT_EQ(Asked(), 1);
    }
    OpenThroughMenu(path);
    dialogs_.questions.clear();
    EXPECT_EQ(DoubleClickRuns(), c.runsAfterReopen);
    EXPECT_EQ(Asked(), c.askedAfterReopen);
  }
}

TEST_F(TrustGateTest, AChangedScriptAsksAgain) {
  const std::string path = Stranger("s.alz", WritingScript("one"));
  OpenThroughMenu(path);
  dialogs_.choices = {kAllow};
  EXPECT_TRUE(DoubleClickRuns());
  db_->Close();
  SetScript(path, WritingScript("two"));
  OpenThroughMenu(path);
  dialogs_.choices = {kRefuse};
  EXPECT_FALSE(DoubleClickRuns());
  EXPECT_EQ(Asked(), 2);
}

// The program's own double-click script needs no trust, in any database.
TEST_F(TrustGateTest, TheBuiltInScriptRunsUnasked) {
  OpenThroughMenu(Stranger("s.alz", TDataListBox::DefaultDubleClickScript()));
  DoubleClickRuns();
  EXPECT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(Asked(), 0);
}

TEST_F(TrustGateTest, AStrangersPhoneProgramStartsOnlyWhenAllowed) {
  RecordingShell shell;
  const std::string path = MakeDatabase("s.alz", {{{'"', "Иванов"}}});
  {
    TOpenDatabase file(settings_);
    file.UseFile(path);
    TBaseParams params;
    params.PhoneProgram = "/bin/sh";
    file.WriteEntry(kParamEntry, IniToStream(ParamsToIni(params)));
  }
  OpenThroughMenu(path);
  dialogs_.choices = {kRefuse};
  Trigger("tbFone");
  Trigger("tbFone");  // refused: not asked again
  EXPECT_TRUE(shell.calls.empty());
  EXPECT_EQ(Asked(), 1);
}

// A database made with "Создать..." keeps running its scripts as the user
// changes them in the window; the demo beside the program runs its own.
TEST_F(TrustGateTest, DatabasesMadeHereAndTheDemoAreTrusted) {
  const std::string made = (folder_ / "new.alz").string();
  dialogs_.files.push_back(QString::fromStdString(made));
  Trigger("N37");
  form_->Scins1()->SetEditMode(false);
  form_->lb1()->SetDubleClickScript(WritingScript("mine"));
  form_->SaveConfiguration(db_->Params().ConfigName);
  form_->lb1()->RunDoubleClickScript();
  EXPECT_TRUE(std::filesystem::exists(Marker()));
  std::filesystem::remove(Marker());
  OpenThroughMenu(made);
  form_->lb1()->RunDoubleClickScript();
  EXPECT_TRUE(std::filesystem::exists(Marker()));

  OpenThroughMenu(Stranger("demo.alz", WritingScript("demo")));  // beside the program (ExeFolder)
  EXPECT_TRUE(DoubleClickRuns());
  EXPECT_EQ(Asked(), 0);

  // "Создать..." naming a stranger's file opens it as it is: not made here.
  dialogs_.files.push_back(QString::fromStdString(Stranger("old.alz", WritingScript("old"))));
  Trigger("N37");
  form_->Scins1()->SetEditMode(false);
  dialogs_.choices = {kRefuse};
  EXPECT_FALSE(DoubleClickRuns());
  EXPECT_EQ(Asked(), 1);
}

}  // namespace
}  // namespace dorvanel::test
