// The duplicates window driven as a user drives it, over the main window's
// open database: merging follows the ticked values and keeps the results
// and the editor valid; "Не дубликаты" is remembered in the file.
#include "WindowFixture.h"

#include "Cp1251.h"
#include "DataListBox.h"
#include "DismissedGroups.h"
#include "DuplicatesWindow.h"
#include "Editor.h"
#include "OpenDatabase.h"
#include "QtText.h"
#include "TelBase.h"

#include <QAccessible>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitterHandle>
#include <QTableWidget>
#include <QTest>

namespace dorvanel::test {
namespace {

// Tests the duplicates window against the rows of the open database. Open shows these rows and
// starts the window by its menu command; the tests then press its buttons and compare the list of
// groups and the row store. The rows form two groups: rows 1 and 3 share a phone written in two
// ways, and rows 4 and 5 an address that differs only in case and a trailing space. Captions count
// rows from 1, while the store counts from 0.
const std::vector<Fields> kRows = {
    {{'"', "Иванов"}, {'*', "Иван"}, {'1', "8 (495) 123-45-67"}, {'0', "звонить\r\nвечером"}},
    {{'"', "Петров"}, {'1', "+74957777777"}},
    {{'"', "иванов"}, {'*', "иван"}, {'1', "+74951234567"}, {',', "ivan@example.org"}},
    {{'"', "Сидоров"}, {',', "s@example.org"}},
    {{'"', "Сидоров"}, {',', "S@Example.org "}, {'1', "+74959999999"}},
};

// Joins a row's fields in stored order as short type name and value, converted to UTF-8 for
// comparison with the literals. Values are not trimmed, so the address with a trailing space
// leaves two spaces before the next bar.
std::vector<std::string> RowTexts(const TTelBase& store) {
  std::vector<std::string> rows;
  for (int r = 0; r < store.RowCount(); ++r) {
    std::string text;
    for (FieldRef field : store.Row(r))
      text += (text.empty() ? "" : " | ") + store.Types().ShortNameOf(field.TypeCode) + " " + std::string(field.Value);
    rows.push_back(Cp1251ToUtf8(text));
  }
  return rows;
}

class DuplicatesWindowTest : public WindowTest {
 protected:
  void Open(const std::vector<Fields>& rows = kRows) {
    OpenThroughMenu(MakeDatabase("a.alz", rows));
    ASSERT_TRUE(db_->LoadedRows());
    Trigger("nDup");
    window_ = form_->findChild<TDuplicatesWindow*>();
    ASSERT_NE(window_, nullptr);
  }
  QPushButton* Button(const char* caption) const {
    for (QPushButton* button : window_->findChildren<QPushButton*>())
      if (QString(button->text()).remove(u'&') == U(caption)) return button;  // shown windows carry mnemonics
    ADD_FAILURE() << caption;
    return nullptr;
  }
  void Click(const char* caption) { QTest::mouseClick(Button(caption), Qt::LeftButton); }
  QStringList GroupTexts() const {
    QStringList texts;
    for (int i = 0; i < window_->Groups()->count(); ++i) texts << window_->Groups()->item(i)->text();
    return texts;
  }
  // Takes the first label found in the window, so the label with the count has to stay ahead of
  // any other.
  QString Count() const { return window_->findChild<QLabel*>()->text(); }

  TDuplicatesWindow* window_ = nullptr;
};

TEST_F(DuplicatesWindowTest, MergesTheTickedValuesAndKeepsTheEditorAndResultsValid) {
  Open();
  EXPECT_EQ(GroupTexts(), QStringList({U("Строки 1, 3 - телефон"), U("Строки 4, 5 - e-mail")}));
  EXPECT_EQ(Count(), U("Найдено групп: 2"));
  QTableWidget* values = window_->Values();
  ASSERT_EQ(values->columnCount(), 2);
  EXPECT_EQ(values->horizontalHeaderItem(1)->text(), U("Строка 3"));
  // The note is left out with the space bar on its check box.
  values->setFocus();
  values->setCurrentCell(3, 0);
  QTest::keyClick(values, Qt::Key_Space);
  ASSERT_EQ(values->item(3, 0)->checkState(), Qt::Unchecked);

  Trigger("AddMI");
  auto* editor = form_->findChild<TEditor*>();
  ASSERT_NE(editor, nullptr);
  // The editor shows the last row, number 4, while the merge removes row 2 and moves the last row
  // to 3. The editor must not keep an index beyond the end, so its working copy is emptied.
  editor->EditRow(4);
  Click("Объединить");
  // The first row keeps its own spelling of surname and phone, gains the address of the row merged
  // into it and loses the unticked note.
  EXPECT_EQ(RowTexts(*db_->Rows()),
            (std::vector<std::string>{"Фам. Иванов | Имя Иван | Тел.раб. 8 (495) 123-45-67 | E-mail ivan@example.org",
                                      "Фам. Петров | Тел.раб. +74957777777",
                                      "Фам. Сидоров | E-mail s@example.org",
                                      "Фам. Сидоров | E-mail S@Example.org  | Тел.раб. +74959999999"}));
  EXPECT_TRUE(editor->WorkingCopy().Empty());
  for (int item = 0; item < form_->lb1()->Count(); ++item) EXPECT_LT(form_->lb1()->RowAt(item), 4);
  EXPECT_EQ(GroupTexts(), QStringList({U("Строки 3, 4 - e-mail")}));
  EXPECT_EQ(Count(), U("Найдено групп: 1"));
  // Nothing reaches the file before it is saved.
  TTelBase file;
  // Reads the saved rows into a separate store: the file still has five while the open database
  // has four.
  db_->ReadRows(file);
  EXPECT_EQ(file.RowCount(), 5);
}

// Skipping only takes a group off the list, so a new search brings rows 1 and 3 back. "Не
// дубликаты" writes one line to the file's entry at once, and the same search leaves rows 4 and 5
// out.
TEST_F(DuplicatesWindowTest, NotDuplicatesIsRememberedInTheFileAndSkipOnlyForNow) {
  Open();
  Click("Пропустить");
  EXPECT_EQ(GroupTexts(), QStringList({U("Строки 4, 5 - e-mail")}));
  Click("Не дубликаты");
  EXPECT_TRUE(GroupTexts().isEmpty());
  EXPECT_FALSE(Button("Объединить")->isEnabled());
  std::string entry;
  ASSERT_TRUE(db_->ReadEntry(dedup::kDismissedEntry, entry));
  EXPECT_EQ(std::count(entry.begin(), entry.end(), '\n'), 1);
  window_->Search();
  EXPECT_EQ(GroupTexts(), QStringList({U("Строки 1, 3 - телефон")}));
}

// The row is deleted behind the window's back, so its group numbers are stale when the button is
// pressed. The click then only searches again: 5 - 1 = 4 rows remain, which shows that nothing was
// merged, and the list has the new numbers.
TEST_F(DuplicatesWindowTest, RowsChangedElsewhereAreSearchedAnewBeforeAMerge) {
  Open();
  db_->Rows()->DeleteRow(1);  // the group of rows 1 and 3 is now rows 1 and 2
  Click("Объединить");
  EXPECT_EQ(db_->Rows()->RowCount(), 4);
  EXPECT_EQ(GroupTexts(), QStringList({U("Строки 1, 2 - телефон"), U("Строки 3, 4 - e-mail")}));
}

TEST_F(DuplicatesWindowTest, EveryPartHasAName) {
  Open();
  int parts = 0;
  for (QWidget* widget : window_->findChildren<QWidget*>()) {
    if (!qobject_cast<QAbstractButton*>(widget) && !qobject_cast<QAbstractItemView*>(widget) &&
        !qobject_cast<QLabel*>(widget) && !qobject_cast<QSplitterHandle*>(widget))
      continue;
    // Tests visibility relative to the window, so parts hidden on purpose are left out.
    if (!widget->isVisibleTo(window_)) continue;
    ++parts;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    EXPECT_FALSE(face && face->text(QAccessible::Name).isEmpty()) << widget->metaObject()->className();
  }
  // Keeps the loop from passing by finding nothing: at least 7 parts must have been checked.
  EXPECT_GE(parts, 3 + 2 + 1 + 1);
}

}  // namespace
}  // namespace dorvanel::test
