// The settings dialogs through the window: "Настройка..." of the results
// list in design mode, "Настроить..." of the panel's controls, and a
// configuration changed through them that comes back whole from the file.

#include "WindowFixture.h"

#include "OpenDatabase.h"
#include "BaseParams.h"
#include "Cp1251.h"
#include "DataColor.h"
#include "DataListBox.h"
#include "FLabel.h"
#include "FeditEx.h"
#include "FmemoEx.h"
#include "MemIni.h"
#include "Scins.h"
#include "SetForm.h"
#include "SetLabel.h"
#include "SetMemoForm.h"
#include "SetOut.h"
#include "core/IniText.h"
#include "fmEditScript.h"
#include "QtText.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QTest>

namespace dorvanel::test {
namespace {

// Gives a UTF-8 literal the form in which the program keeps names. The result is dereferenced
// unchecked, so pass only text that Windows-1251 can express.
std::string Win(const std::string& utf8) { return *Utf8ToCp1251(utf8); }

// Together the rows use four field types, '"', '*', '0' and '-', and these are the four entries
// the output settings list. A new type here changes the count and the positions the tests use.
const std::vector<Fields> kRows = {
    {{'"', "Иванов"}, {'*', "Пётр"}, {'0', "первая"}},
    {{'"', "Сидорова"}, {'-', "Лесная поляна"}},
};

// Clicks the first button with this caption, given without "&". A missing button is reported as a
// failure, but the calling steps go on.
void Press(QWidget& dialog, const char* caption) {
  for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
    if (QString(b->text()).remove(u'&') == U(caption)) {  // shown dialogs carry mnemonics
      // A check box or radio button reacts to clicks on its mark and text, not on the empty space
      // beside them. In a wide one the centre may miss, so the click goes to the mark at the left
      // edge.
      const bool box = qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b);
      QTest::mouseClick(b, Qt::LeftButton, {}, box ? QPoint(6, b->height() / 2) : b->rect().center());
      return;
    }
  ADD_FAILURE() << "no button " << caption;
}

class SettingsDialogsTest : public WindowTest {
 protected:
  // Shows each dialog the window opens, runs the steps for its class and
  // presses "ОК".
  void OnEachDialog(std::function<void(QDialog&)> steps) {
    // The handler stays in place for later dialogs until a test sets another. If the dialog never
    // appears, the assertion leaves only this handler, before the steps and "ОК".
    dialogs_.onExec = [steps = std::move(steps)](QDialog& dialog) {
      dialog.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
      steps(dialog);
      Press(dialog, "ОК");
    };
  }
  TScins* Panel() { return qobject_cast<TScins*>(form_->Scins1()); }
  // The insertion point must be set before the command, which places the new control there and
  // puts it last in the panel's list. The cast isn't checked, so T must be the type the command
  // creates.
  template <class T>
  T* Add(const char* command, QPoint at) {
    TScins::SetInsertionPoint(at);
    Trigger(command);
    return static_cast<T*>(Panel()->Components().back());
  }
  // Triggers the menu's action directly, without showing the menu. The assertion returns from this
  // function before a null menu is used, but the calling test continues.
  static void Configure(QWidget* control, QMenu* menu) {
    ASSERT_TRUE(menu) << control->metaObject()->className();
    menu->findChild<QAction*>("Setup")->trigger();
  }
  std::string Config(const std::string& path, const std::string& name) {
    TArchive archive;
    archive.SetFileName(path);
    archive.Open();
    std::string text;
    archive.Extract(kConfigPrefix + name, text);
    archive.Close();
    std::string readable = Readable(StreamToIni(text));
    // Cuts from the line break before the key up to the next one: "\na=1\nx=25\nb=2" becomes
    // "\na=1\nb=2". The leading "\n" in the key keeps names that merely end in x or y from
    // matching. On a last line without a break, the cut runs to the end.
    for (const char* key : {"\nx=", "\ny="})  // where the window happens to be
      if (std::size_t at = readable.find(key); at != std::string::npos)
        readable.erase(at, readable.find('\n', at + 1) - at);
    return readable;
  }
};

TEST_F(SettingsDialogsTest, OutputSettingsAreOfferedInDesignModeAndApplyToTheList) {
  OpenThroughMenu(MakeDatabase("a.alz", kRows));
  PopUp(form_->ForLB());
  EXPECT_FALSE(form_->Command("nSO")->isVisible());
  Trigger("nOpt");
  PopUp(form_->ForLB());
  EXPECT_TRUE(form_->Command("nSO")->isVisible());

  QFont font("Sans Serif");
  font.setPointSize(8);
  // Font choices are queued beforehand; pressing "Шрифт..." in the steps below takes this one
  // instead of opening a font dialog.
  dialogs_.fonts = {TFontChoice{font, 0x0000FF}};
  OnEachDialog([](QDialog& d) {
    // A cast to a reference throws if another dialog opens, so the steps can't run on the wrong
    // one.
    auto& out = dynamic_cast<TSetOut&>(d);
    QListWidget* lb = out.lb();
    ASSERT_EQ(lb->count(), 4);  // Фамилия, Имя, Примечание, Организация
    // Leaves just the last entry, Организация, checked. Its field type is '-', which is why
    // VisibleTypes is expected to be "-".
    for (int i = 0; i < lb->count(); ++i) lb->item(i)->setCheckState(i == 3 ? Qt::Checked : Qt::Unchecked);
    out.edDubleClickName()->setText(U("Подробно"));
    Press(d, "Шрифт...");
  });
  Trigger("nSO");
  EXPECT_EQ(db_->Params().VisibleTypes, "-");
  EXPECT_EQ(form_->lb1()->ItemHeight(), 13);
  EXPECT_EQ(form_->Command("nDubleClick")->text(), U("Подробно"));
}

TEST_F(SettingsDialogsTest, ControlsOpenTheirOwnDialogs) {
  OpenThroughMenu(MakeDatabase("a.alz", kRows));
  Trigger("nOpt");
  auto* edit = Add<TFeditEx>("nAddEdit", {10, 30});
  auto* memo = Add<TFmemoEx>("nAddMemo", {150, 30});
  auto* label = Add<TFLabel>("nAddLabel", {10, 70});
  QStringList opened;
  // This handler records the class and presses nothing, so the dialogs change no settings. The
  // expected list follows the order of the Configure calls below.
  dialogs_.onExec = [&opened](QDialog& d) { opened << d.metaObject()->className(); };
  Configure(edit, edit->ContextMenu());
  Configure(memo, memo->ContextMenu());
  Configure(label, label->ContextMenu());
  EXPECT_EQ(opened, QStringList({"dorvanel::TSetForm", "dorvanel::TSetMemoForm", "dorvanel::TSetLabel"}));
  EXPECT_TRUE(dialogs_.errors.isEmpty());
}

TEST_F(SettingsDialogsTest, ConfigurationChangedThroughTheDialogsComesBackFromTheFile) {
  const std::string path = MakeDatabase("a.alz", kRows);
  OpenThroughMenu(path);
  Trigger("nOpt");
  auto* edit = Add<TFeditEx>("nAddEdit", {10, 30});
  auto* memo = Add<TFmemoEx>("nAddMemo", {150, 30});
  auto* label = Add<TFLabel>("nAddLabel", {10, 70});
  QFont bold("Serif", 10);
  bold.setBold(true);
  // The queues are used up in the order the dialogs open: edit, memo, label, output list. The
  // label gets the bold font and the list the 9-point one; the edit gets 0x00FFFF, the memo
  // 0xFF0000 and the list 0x00FF00. Reordering the Configure calls would hand the choices to other
  // controls.
  dialogs_.fonts = {TFontChoice{bold, 0x0000FF}, TFontChoice{QFont("Serif", 9), 0x008000}};
  dialogs_.colors = {0x00FFFF, 0xFF0000, 0x00FF00};
  db_->Params().TypeColors->SetValueColor(Win("Имя"), 0x808080);
  // One handler serves all four dialogs and picks its steps by the dialog's class. An unexpected
  // class fails the test by name.
  OnEachDialog([this](QDialog& d) {
    if (auto* set = qobject_cast<TSetForm*>(&d)) {
      set->ed()->setText(U("Кто"));
      for (int i = 0; i < set->lb()->count(); ++i)
        if (set->lb()->item(i)->text() == U("Имя")) set->lb()->item(i)->setCheckState(Qt::Checked);
      Press(d, "Содержащие введённые символы");
      Press(d, "Снизу");
      Press(d, "Цвет фона...");
    } else if (auto* memoSet = qobject_cast<TSetMemoForm*>(&d)) {
      memoSet->ed()->setText(U("Заметки"));
      Press(d, "Только для чтения.");
      Press(d, "Правую");
      Press(d, "Цвет поля");
    } else if (qobject_cast<TSetLabel*>(&d)) {
      Press(d, "Активная надпись");
      Press(d, "Выполнить сценарий");
      Press(d, "Шрифт...");
    } else if (auto* out = qobject_cast<TSetOut*>(&d)) {
      out->lb()->item(0)->setCheckState(Qt::Unchecked);
      Press(d, "Цвет фона...");
      Press(d, "Шрифт...");
      Press(d, "Показывать подписи");
    } else {
      ADD_FAILURE() << d.metaObject()->className();
    }
  });
  Configure(edit, edit->ContextMenu());
  Configure(memo, memo->ContextMenu());
  Configure(label, label->ContextMenu());
  Trigger("nSO");
  EXPECT_TRUE(dialogs_.errors.isEmpty()) << dialogs_.errors.join("\n").toStdString();
  // The mask "*" is the stored form of the choice "Содержащие введённые символы".
  EXPECT_EQ(edit->Mask(), Win("*"));
  EXPECT_TRUE(memo->isReadOnly());
  EXPECT_EQ(label->FontColor(), 0x0000FFu);

  form_->SaveConfiguration(db_->Params().ConfigName);
  const std::string saved = Config(path, db_->Params().ConfigName);
  // Reopening builds the controls anew from the file. The edit, memo and label pointers belong to
  // the old ones, so from here on the controls are taken from the panel again.
  db_->Close();
  OpenThroughMenu(path);
  ASSERT_EQ(Panel()->Components().size(), 3u);
  // The label was added last but comes back first, so the order of loading isn't the order of
  // adding.
  auto* label2 = qobject_cast<TFLabel*>(Panel()->Components()[0]);
  ASSERT_TRUE(label2);
  EXPECT_TRUE(label2->Link());
  EXPECT_EQ(label2->FontStyle(), 1);
  EXPECT_EQ(db_->Params().TypeColors->ColorOfName(Win("Имя")).ValueColor, 0x808080u);
  // Saving what was just loaded under a second name must give the same text. A setting lost or
  // altered in either direction shows up as a difference between the two.
  form_->SaveConfiguration(Win("копия"));
  EXPECT_EQ(Config(path, Win("копия")), saved);
  // The colours are stored as decimal numbers: 0x00FFFF is 65535, 0x008000 is 32768 and 0x00FF00
  // is 65280. The long number for Имя carries 0x808080, the value colour set above, in its upper
  // 32 bits.
  for (const char* part : {"надпись=Кто\n", "PosStart=1\n", "положение=1\n", "поле_цвет=65535\n", "маска=*\n",
                           "надпись=Заметки\n", "ReadOnly=1\n", "anchors=7\n", "надпись_активная=1\n", "ScriptRun=1\n",
                           "шрифт_стиль=1\nшрифт_размер=10\nшрифт_имя=Serif\n", "надписи=0\n", "шрифт_цвет=32768\n",
                           "Имя=36170088541323272\n", "фон=65280\n"})
    EXPECT_NE(saved.find(part), std::string::npos) << part << "\n" << saved;
}

}  // namespace
}  // namespace dorvanel::test
