// The main window and the editor with the keyboard alone, on the demo
// database the build makes (its search runs while typing: KeyFind).

#include "DemoWindowFixture.h"

#include "DataListBox.h"
#include "Editor.h"
#include "FLabel.h"
#include "FeditEx.h"
#include "Mnemonics.h"
#include "PanelArea.h"
#include "QtText.h"
#include "Cp1251Literal.h"
#include "OpenDatabase.h"
#include "PdfPages.h"
#include "TelBase.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QSet>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace dorvanel::test {
namespace {

constexpr auto kCyrillicEf = Qt::Key(0x0424);  // Ф

class KeyboardTest : public DemoWindowTest {
 protected:
  TFeditEx* Line(int index) const {
    std::vector<TFeditEx*> lines;
    for (QWidget* w : form_->Scins1()->findChildren<TFeditEx*>()) lines.push_back(static_cast<TFeditEx*>(w));
    std::sort(lines.begin(), lines.end(), [](QWidget* a, QWidget* b) {
      return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    return lines.at(static_cast<std::size_t>(index));
  }
  QLabel* Found() const { return form_->StatusPanel(0); }
  QToolButton* Button(int bar, const char* command) const {
    return static_cast<QToolButton*>(form_->Bar(bar)->widgetForAction(form_->Command(command)));
  }

  // QTest spells out Latin keys only; a Cyrillic letter comes with its text.
  static void Press(QWidget* widget, QKeyCombination keys) {
    if (keys.key() < 0x400) {
      QTest::keyClick(widget, keys.key(), keys.keyboardModifiers());
      return;
    }
    const QString text(QChar(char16_t(keys.key())).toLower());
    QTest::sendKeyEvent(QTest::Click, widget, keys.key(), text, keys.keyboardModifiers());
  }

  // Types `text` key by key, as a Russian layout would send it.
  static void Type(QWidget* widget, const QString& text) {
    for (QChar c : text)
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
  }

  // Hands `act` the pop-up that is open once it is another than `before`
  // (null after 3 s without one). A menu runs its own event loop, so what
  // happens in it must be set up before the key that opens it.
  static void OnPopup(std::function<void(QWidget*)> act, QWidget* before = nullptr) {
    auto* poll = new QTimer;
    QElapsedTimer waited;
    waited.start();
    auto seen = std::make_shared<QPointer<QWidget>>();
    QObject::connect(poll, &QTimer::timeout, [poll, waited, before, seen, act = std::move(act)] {
      QWidget* popup = QApplication::activePopupWidget();
      // A pop-up counts once it is still open at the next look: one that is
      // just opening does not take keys yet.
      const bool settled = popup && popup != before && popup == *seen;
      *seen = popup;
      if (!settled && !waited.hasExpired(3000)) return;
      poll->stop();
      poll->deleteLater();
      act(settled ? popup : nullptr);
    });
    poll->start(10);
  }

  // Presses `keys` on `widget`; the pop-up menu that they open (null for
  // none) is handed to `inMenu` and then closed.
  QMenu* OpenedBy(QWidget* widget, QKeyCombination keys, const std::function<void(QMenu*)>& inMenu = {}) {
    auto opened = std::make_shared<std::optional<QMenu*>>();
    OnPopup([opened, inMenu](QWidget* popup) {
      auto* menu = qobject_cast<QMenu*>(popup);
      if (menu && inMenu) inMenu(menu);
      if (QWidget* still = QApplication::activePopupWidget()) still->close();
      *opened = menu;
    });
    Press(widget, keys);
    EXPECT_TRUE(WaitUntil([&] { return opened->has_value() && !QApplication::activePopupWidget(); }));
    return opened->value_or(nullptr);
  }
};

// Alt with the marked letter, or with the Latin letter transliterating it,
// opens its menu from an input line, and a letter in the open menu chooses
// an item either way. Alt types nothing and starts no search.
TEST_F(KeyboardTest, MnemonicsOpenMenusInEitherLayoutAndTypeNothing) {
  struct Case {
    QKeyCombination keys;
    int menu;
  } cases[] = {
      {QKeyCombination(Qt::AltModifier, kCyrillicEf), 0},  // "&Файл"
      {QKeyCombination(Qt::AltModifier, Qt::Key_F), 0},     // Ф is F
      {QKeyCombination(Qt::AltModifier, Qt::Key_V), 1},     // "&Вид"
      {QKeyCombination(Qt::AltModifier, Qt::Key_S), 2},     // "&Сервис"
      {QKeyCombination(Qt::AltModifier, Qt::Key_P), 3},     // "&Помощь"
  };
  TFeditEx* line = Line(0);
  line->setFocus();
  Found()->setText("-");
  for (const Case& c : cases) {
    QMenu* opened = OpenedBy(line, c.keys);
    EXPECT_EQ(opened, form_->Menu(c.menu)) << c.menu;
  }
  EXPECT_EQ(line->toPlainText(), "");
  EXPECT_EQ(Found()->text(), "-");  // no search ran

  // A key that is no mark types nothing either.
  QTest::keyClick(line, Qt::Key_Q, Qt::AltModifier);
  QTest::keyClick(line, Qt::Key_A, Qt::AltModifier);
  EXPECT_EQ(line->toPlainText(), "");
  EXPECT_EQ(Found()->text(), "-");

  // "Вид" / "Строка состояния" ("&С"): С is S.
  ASSERT_TRUE(form_->statusBar()->isVisible());
  OpenedBy(line, QKeyCombination(Qt::AltModifier, Qt::Key_V),
           [](QMenu* menu) { QTest::keyClick(menu, Qt::Key_S); });
  EXPECT_FALSE(form_->statusBar()->isVisible());
}

// A menu marks its items when it opens; the default item's caption is the
// configuration's and stays as it is.
TEST_F(KeyboardTest, MenusMarkTheirItemsButNotCaptionsThatAreData) {
  PopUp(form_->ForLB());
  EXPECT_EQ(form_->Command("AddEdMI")->text(), U("&Изменить выделеный..."));
  EXPECT_EQ(form_->Command("nDubleClick")->text(), U("Показать подробней..."));
  form_->lb1()->setFocus();
  QTest::keyClick(form_->lb1(), Qt::Key_Return);
  QTest::keyClick(form_->lb1(), Qt::Key_Down);  // a row with an e-mail address
  QMenu* mail = Button(2, "tbEmail")->menu();
  PopUp(mail);
  ASSERT_FALSE(mail->actions().isEmpty());
  for (const QAction* item : mail->actions()) EXPECT_FALSE(item->text().contains(u'&')) << item->text().toStdString();
}

TEST_F(KeyboardTest, F10OpensTheFirstMenuWithItsFirstItemChosen) {
  QAction* chosen = nullptr;
  QMenu* opened = OpenedBy(form_->lb1(), QKeyCombination(Qt::Key_F10), [&](QMenu* menu) { chosen = menu->activeAction(); });
  EXPECT_EQ(opened, form_->Menu(0));
  EXPECT_EQ(chosen, form_->Command("N37"));  // "Создать..."
}

// Left and Right go from one open main menu to the one beside it.
TEST_F(KeyboardTest, LeftAndRightGoFromMenuToMenu) {
  QList<QWidget*> opened;
  // Each menu is noted once open, then left by `key`; the last one closed.
  std::function<void(QWidget*)> next = [&](QWidget* popup) {
    if (!popup) return;
    opened << popup;
    if (opened.size() == 4) {
      popup->close();
      return;
    }
    QTest::keyClick(popup, opened.size() == 1 ? Qt::Key_Right : Qt::Key_Left);
    OnPopup(next, popup);
  };
  OnPopup(next);
  QTest::keyClick(form_->lb1(), Qt::Key_F10);
  ASSERT_TRUE(WaitUntil([&] { return opened.size() == 4 && !QApplication::activePopupWidget(); }));
  EXPECT_EQ(opened, (QList<QWidget*>{form_->Menu(0), form_->Menu(1), form_->Menu(0), form_->Menu(3)}));
}

// The standard keys are shown in the menus and work from any control of
// the window; their release is no search.
TEST_F(KeyboardTest, StandardShortcutsAreShownAndWorkAnywhere) {
  struct Case {
    const char* command;
    QKeySequence keys;
    bool tried;  // the rest would close the window or start a browser
  } cases[] = {
      {"N37", QKeySequence("Ctrl+N"), true},    {"N2", QKeySequence("Ctrl+O"), true},
      {"nSave", QKeySequence("Ctrl+S"), true},  {"nPrint", QKeySequence("Ctrl+P"), false},
      {"N4", QKeySequence("Ctrl+Q"), false},    {"N19", QKeySequence("F1"), false},
  };
  for (const Case& c : cases) EXPECT_EQ(form_->Command(c.command)->shortcut(), c.keys) << c.command;

  for (QWidget* from : {static_cast<QWidget*>(Line(1)), static_cast<QWidget*>(form_->lb1())}) {
    for (const Case& c : cases) {
      if (!c.tried) continue;
      from->setFocus();
      QSignalSpy triggered(form_->Command(c.command), &QAction::triggered);
      Found()->setText("-");
      QTest::keyClick(from, c.keys[0].key(), c.keys[0].keyboardModifiers());
      EXPECT_EQ(triggered.count(), 1) << c.command;
      EXPECT_EQ(Found()->text(), "-") << c.command;
    }
  }
  EXPECT_TRUE(dialogs_.errors.isEmpty()) << dialogs_.errors.join("\n").toStdString();
}

// Ctrl+F and F3 go to the first input line; what it holds is chosen, so
// that typing starts a new search.
TEST_F(KeyboardTest, CtrlFAndF3GoToTheFirstInputLine) {
  for (QKeySequence keys : {QKeySequence("Ctrl+F"), QKeySequence("F3")}) {
    Line(0)->setPlainText("abc");
    form_->lb1()->setFocus();
    QTest::keyClick(form_->lb1(), keys[0].key(), keys[0].keyboardModifiers());
    EXPECT_EQ(QApplication::focusWidget(), Line(0)) << keys.toString().toStdString();
    EXPECT_EQ(Line(0)->textCursor().selectedText(), "abc");
  }
}

// On a found row Ctrl+Enter shows its details (the list's default
// command); Enter alone still searches.
TEST_F(KeyboardTest, CtrlEnterShowsTheFoundRowAndEnterSearches) {
  TDataListBox* list = form_->lb1();
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(Found()->text(), U("Найдено 50"));
  EXPECT_EQ(form_->Command("nDubleClick")->shortcut(), QKeySequence("Ctrl+Return"));
  QTest::keyClick(list, Qt::Key_Down);
  Found()->setText("-");
  dialogs_.messages.clear();
  QTest::keyClick(list, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  const int row = list->RowAt(list->currentIndex().row());
  const std::string first((*db_->Rows()->Row(row).begin()).Value);
  EXPECT_TRUE(dialogs_.messages[0].contains(ToQString(first))) << dialogs_.messages[0].toStdString();
  EXPECT_EQ(Found()->text(), "-");
}

// Tab reaches every tool button and the active label; Space and Enter give
// them, and that Enter is no search.
TEST_F(KeyboardTest, TabReachesEveryToolButtonAndLinkAndTheyAreGivenWithSpaceOrEnter) {
  QList<QWidget*> reached;
  form_->lb1()->setFocus();
  for (int i = 0; i < 40; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    if (!reached.contains(QApplication::focusWidget())) reached << QApplication::focusWidget();
  }
  for (const char* name : {"Finds", "ToolButton13", "PrnDef", "ToolButton3", "AddTB"})
    EXPECT_TRUE(reached.contains(Button(1, name))) << name;
  for (const char* name : {"tbFone", "tbFax", "tbEmail", "tbWeb"}) EXPECT_TRUE(reached.contains(Button(2, name))) << name;
  auto* label = form_->Scins1()->findChild<TFLabel*>();
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(reached.contains(label));

  for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
    Found()->setText("-");
    Button(1, "Finds")->setFocus();
    QTest::keyClick(Button(1, "Finds"), key);
    EXPECT_EQ(Found()->text(), U("Найдено 50")) << key;

    // The label copies the list's current row (and says so).
    dialogs_.messages.clear();
    Found()->setText("-");
    label->setFocus();
    QTest::keyClick(label, key);
    EXPECT_EQ(dialogs_.messages.size(), 1) << key;
    EXPECT_EQ(Found()->text(), "-") << key;
  }

  // Down opens a button's menu.
  Button(2, "tbEmail")->setFocus();
  EXPECT_EQ(OpenedBy(Button(2, "tbEmail"), QKeyCombination(Qt::Key_Down)), Button(2, "tbEmail")->menu());
}

// In the editor: Insert adds a row, Delete deletes the selected one (after
// the question), Delete in the grid deletes a field, Ctrl+S saves.
TEST_F(KeyboardTest, EditorListsTakeInsertAndDeleteAndCtrlSSaves) {
  form_->lb1()->setFocus();
  QTest::keyClick(form_->lb1(), Qt::Key_Return);
  QTest::keyClick(form_->lb1(), Qt::Key_Down);
  form_->Command("AddEdMI")->trigger();
  auto* editor = form_->findChild<TEditor*>();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
  auto* rows = editor->findChild<QAbstractItemView*>("lb");
  auto* grid = editor->findChild<QTableView*>("dg");
  const int count = db_->Rows()->RowCount();

  const int fields = editor->WorkingCopy().Count();
  ASSERT_GE(fields, 2);
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_Delete);
  EXPECT_EQ(editor->WorkingCopy().Count(), fields - 1);

  rows->setFocus();
  QTest::keyClick(rows, Qt::Key_Insert);
  EXPECT_EQ(db_->Rows()->RowCount(), count + 1);
  dialogs_.answers = {MessageAnswer::Yes};
  QTest::keyClick(rows, Qt::Key_Delete);
  EXPECT_EQ(dialogs_.captions.value(0), U("Внимание!!! Удаление строки!"));
  EXPECT_EQ(db_->Rows()->RowCount(), count);

  const auto before = std::filesystem::last_write_time(demo_);
  QTest::qWait(20);
  QTest::keyClick(rows, Qt::Key_S, Qt::ControlModifier);
  EXPECT_NE(std::filesystem::last_write_time(demo_), before);
}

// A shown dialog marks every caption with a key of its own; Alt with the
// letter, or with the Latin one standing for it, gives the control.
TEST_F(KeyboardTest, DialogCaptionsCarryMarksThatWorkInEitherLayout) {
  bool shown = false;
  dialogs_.onExec = [&](QDialog& dialog) {
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // A Cyrillic letter and the Latin one standing for it are one key.
    const auto KeyOf = [](QChar c) { return LatinTwin(c).isNull() ? c.toUpper() : LatinTwin(c); };
    QSet<QChar> marks, keys;
    QStringList unmarked;
    QCheckBox* noc = nullptr;
    for (QWidget* part : dialog.findChildren<QWidget*>()) {
      auto* button = qobject_cast<QAbstractButton*>(part);
      auto* box = qobject_cast<QGroupBox*>(part);
      if (!button && !box) continue;
      const QString caption = button ? button->text() : box->title();
      if (std::none_of(caption.begin(), caption.end(), [](QChar c) { return c.isLetter(); })) continue;  // "..."
      const qsizetype at = caption.indexOf(u'&');
      if (at < 0) {
        unmarked << caption;
        continue;
      }
      EXPECT_FALSE(keys.contains(KeyOf(caption[at + 1]))) << caption.toStdString();
      keys.insert(KeyOf(caption[at + 1]));
      marks.insert(caption[at + 1].toUpper());
      if (QString(caption).remove(u'&').startsWith(U("Не различать"))) noc = qobject_cast<QCheckBox*>(button);
    }
    // A caption goes without a mark only when the others took all its letters.
    for (const QString& caption : unmarked)
      for (QChar c : caption) EXPECT_TRUE(!c.isLetter() || keys.contains(KeyOf(c))) << caption.toStdString();
    ASSERT_NE(noc, nullptr);
    const QChar mark = noc->text()[noc->text().indexOf(u'&') + 1].toUpper();
    const QChar latin = LatinTwin(mark);
    ASSERT_FALSE(latin.isNull() || marks.contains(latin)) << QString(mark).toStdString();
    const bool before = noc->isChecked();
    QWidget* in = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &dialog; }));
    QTest::keyClick(in, Qt::Key(latin.unicode()), Qt::AltModifier);
    ASSERT_TRUE(WaitUntil([&] { return noc->isChecked() != before; }));
    Press(noc, QKeyCombination(Qt::AltModifier, Qt::Key(mark.unicode())));
    ASSERT_TRUE(WaitUntil([&] { return noc->isChecked() == before; }));
    shown = true;
  };
  Trigger("nParam");
  EXPECT_TRUE(shown);
}

// The README's walk, with keys only: open the demo, find a contact, show
// it, print the found rows into a PDF file, add a row in the editor, save.
TEST_F(KeyboardTest, TheReadmeWalkNeedsNoMouse) {
  auto focus = [] { return QApplication::focusWidget(); };
  auto tabTo = [&](auto reached) {
    for (int i = 0; i < 60 && !reached(focus()); ++i) QTest::keyClick(focus(), Qt::Key_Tab);
    return reached(focus());
  };
  // Ctrl+O: the file dialog answers with the demo's path.
  dialogs_.files.push_back(QString::fromStdString(demo_));
  QTest::keyClick(form_->lb1(), Qt::Key_O, Qt::ControlModifier);
  ASSERT_NE(db_->Rows(), nullptr);
  form_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));

  // Ctrl+F, a name: the list finds while typing.
  QTest::keyClick(form_.get(), Qt::Key_F, Qt::ControlModifier);
  ASSERT_EQ(focus(), Line(0));
  Type(focus(), U("Ив"));
  const int found = form_->lb1()->ItemCount();
  EXPECT_GT(found, 0);
  EXPECT_LT(found, 50);
  EXPECT_EQ(Found()->text(), U("Найдено %1").arg(found));

  // Tab to the list, Down to the first row, Ctrl+Enter shows it.
  ASSERT_TRUE(tabTo([&](QWidget* w) { return w == form_->lb1(); }));
  QTest::keyClick(focus(), Qt::Key_Down);
  dialogs_.messages.clear();
  QTest::keyClick(focus(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(dialogs_.messages.size(), 1);

  // Ctrl+P: in the print dialog the user picks a PDF file.
  const std::string pdf = (folder_ / "found.pdf").string();
  dialogs_.onExec = [&](QDialog& dialog) {
    if (auto* print = qobject_cast<QPrintDialog*>(&dialog)) {
      print->printer()->setOutputFormat(QPrinter::PdfFormat);
      print->printer()->setOutputFileName(QString::fromStdString(pdf));
    }
  };
  QTest::keyClick(focus(), Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(PdfPages(pdf), 1);
  dialogs_.onExec = {};

  // Alt+С (Сервис), Д ("Добавить данные..."): the editor, its row list
  // focused; Insert adds a row.
  const int rows = db_->Rows()->RowCount();
  OnPopup([](QWidget* popup) { QTest::keyClick(popup, Qt::Key_D); });  // Д is D
  QTest::keyClick(focus(), Qt::Key_S, Qt::AltModifier);
  auto* editor = form_->findChild<TEditor*>();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
  ASSERT_EQ(focus(), editor->findChild<QWidget*>("lb"));
  QTest::keyClick(focus(), Qt::Key_Insert);
  ASSERT_EQ(db_->Rows()->RowCount(), rows + 1);

  // Tab to the type box, a type, Tab, a value, Enter adds the field; Tab to
  // "<<<   Обновить", Space writes it into the new row; Ctrl+S saves.
  ASSERT_TRUE(tabTo([&](QWidget* w) { return w && w->objectName() == "cb"; }));
  Type(focus(), U("Фамилия"));
  QTest::keyClick(focus(), Qt::Key_Tab);
  Type(focus(), U("Новиков"));
  QTest::keyClick(focus(), Qt::Key_Return);
  ASSERT_EQ(editor->WorkingCopy().Count(), 1);
  ASSERT_TRUE(tabTo([&](QWidget* w) { return w && w->objectName() == "lUpdate"; }));
  QTest::keyClick(focus(), Qt::Key_Space);
  QTest::keyClick(focus(), Qt::Key_S, Qt::ControlModifier);

  TOpenDatabase saved(settings_);
  saved.UseFile(demo_);
  TTelBase reread;
  saved.ReadRows(reread);
  ASSERT_EQ(reread.RowCount(), rows + 1);
  EXPECT_EQ((*reread.Row(rows).begin()).Value, std::string("Новиков"_cp));
}

}  // namespace
}  // namespace dorvanel::test
