/*
 * Works the database editor window by clicks and keys on a real main window, then checks its
 * widgets, the rows in memory and the file. Data takes three steps: the panel's type and value go
 * into a working copy of one row, "lUpdate" puts that copy into the rows of db_, and "stSave"
 * writes the rows to the file. The tests look at the steps apart with Copy(), RowOf(*db_->Rows(),
 * ...) and ReadBack(). Dialogs don't wait for a user: a test puts answers and file names into
 * dialogs_ before the action that asks, and reads the messages from there afterwards.
 */
#include "../WindowFixture.h"

#include "OpenDatabase.h"
#include "Cp1251Literal.h"
#include "DataListBox.h"
#include "Editor.h"
#include "FieldGridModel.h"
#include "PanelArea.h"
#include "QtText.h"
#include "RowList.h"
#include "TelBase.h"
#include "TempFolder.h"
#include "core/FileSizeLimit.h"
#include "core/TestCatalog.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitterHandle>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <fstream>

namespace dorvanel::test {
namespace {

// The tests count on these rows by index: row 0 has three fields, so a field added to it gets
// index 3, row 1 holds a value of two lines, and row 2 has two fields. The text is UTF-8 here,
// while what is read back is compared as Windows-1251 through _cp.
const std::vector<Fields> kRows = {
    {{'"', "Иванов"}, {'*', "Пётр"}, {'1', "11-22"}},
    {{'"', "Сидорова"}, {'0', "два\r\nрядка"}},
    {{'"', "Ивлев"}, {'-', "Лесная поляна"}},
};

// (code, Windows-1251 value) of every field of a row.
using Stored = std::vector<std::pair<unsigned char, std::string>>;

// Copies every value into a string of its own, so a result can be kept and compared after the
// store has changed or gone.
Stored RowOf(const TTelBase& store, int row) {
  Stored out;
  for (FieldRef f : store.Row(row)) out.emplace_back(f.TypeCode, std::string(f.Value));
  return out;
}

// Keeps the editor under test in editor_ and reaches its parts by object name, so renaming a
// widget or an action in the editor means renaming it here.
class EditorTest : public WindowTest {
 protected:
  // The window tests' catalogue and a type of files.
  EditorTest() {
    // Opened for appending, which keeps the types already in the catalogue and puts this one last.
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before a
    // test opens a database.
    std::ofstream((folder_ / "LV").string(), std::ios::binary | std::ios::app)
        << TypeRecord('F', "Файл"_cp, "Файл"_cp, '3');
  }

  // Opens a database of kRows and the editor from the tool button.
  void OpenEditor(const std::vector<Fields>& rows = kRows) { OpenEditorOn(MakeDatabase("a.alz", rows)); }
  // Opens the database through the menu and the editor through the tool button. The rows must be
  // loaded before the click, since without a database the button opens nothing. Called again, it
  // sets editor_ to the editor of the newly opened database.
  void OpenEditorOn(const std::string& path) {
    OpenThroughMenu(path);
    ASSERT_TRUE(db_->Rows() && db_->Rows()->Loaded());
    QTest::mouseClick(form_->Bar(1)->widgetForAction(form_->Command("AddTB")), Qt::LeftButton);
    editor_ = form_->findChild<TEditor*>();
    ASSERT_NE(editor_, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor_));
  }

  // Finds a part by class and object name, at any depth below the editor. EXPECT is used because
  // ASSERT can't stand in a function that returns a value; a name that isn't found is reported and
  // comes back as null.
  template <class W>
  W* Part(const char* name) const {
    W* part = editor_->findChild<W*>(name);
    EXPECT_NE(part, nullptr) << name;
    return part;
  }
  TRowList* List() const { return Part<TRowList>("lb"); }
  QTableView* Grid() const { return Part<QTableView>("dg"); }
  QComboBox* TypeBox() const { return Part<QComboBox>("cb"); }
  QLineEdit* Line() const { return Part<QLineEdit>("e3"); }
  QPlainTextEdit* Lines() const { return Part<QPlainTextEdit>("e1"); }

  // Clicks the button that the tool bar made for the action instead of triggering the action, so
  // the path from the button is tested too and a disabled command stays without effect.
  void Tool(const char* action) {
    auto* bar = Part<QToolBar>("ToolBar");
    QTest::mouseClick(bar->widgetForAction(Part<QAction>(action)), Qt::LeftButton);
  }
  void ClickCaption(const char* name) { QTest::mouseClick(Part<QWidget>(name), Qt::LeftButton); }
  // An item view takes its mouse events in the viewport, and visualRect() is in the viewport's
  // coordinates, so the click goes there and not to the list itself. The row has to be in view.
  void ClickRow(int row) {
    TRowList* list = List();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
  }
  // A click on a field makes it the marked one and loads its type and value into the panel. Any
  // column of the grid can be given; the type name is the default.
  void ClickField(int field, int column = TFieldGridModel::kTypeName) {
    QTableView* grid = Grid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(field, column)).center());
  }
  // Cyrillic letters have no key code: their key events carry only the text.
  static void TypeText(QWidget* widget, const QString& text) {
    for (QChar c : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), {});
  }
  // The click comes first because entering the box is what fills its list. The old text is then
  // cleared, as a loaded field leaves its type name there and the typed letters would join it.
  void ChooseType(const QString& name) {
    QTest::mouseClick(TypeBox()->lineEdit(), Qt::LeftButton);
    TypeBox()->lineEdit()->clear();
    TypeText(TypeBox()->lineEdit(), name);
  }
  // The single line has to be on screen, so callers first choose a type that uses it or load a
  // field of such a type.
  void TypeLine(const QString& value) {
    QTest::mouseClick(Line(), Qt::LeftButton);
    Line()->clear();
    TypeText(Line(), value);
  }
  // The fields being edited, which differ from the stored row until "lUpdate" is clicked. Returned
  // by value, so a copy taken before an action can be compared with one taken after it.
  Stored Copy() const {
    Stored out;
    for (const EditField& f : editor_->WorkingCopy().Fields()) out.emplace_back(f.code, f.value);
    return out;
  }
  // The rows as the file holds them now.
  std::unique_ptr<TTelBase> ReadBack() {
    // Reads into a store of its own and leaves db_->Rows() alone, so changes not saved yet don't
    // show up here.
    auto store = std::make_unique<TTelBase>();
    db_->ReadRows(*store);
    return store;
  }

  // Belongs to the main window and is destroyed when it is closed or its database closes. The
  // pointer isn't reset then; the next OpenEditorOn() replaces it.
  TEditor* editor_ = nullptr;
};

// The whole way of a new field: "lAdd" appends it to the working copy, "lUpdate" writes the copy
// into the selected row 3, and "stSave" writes the file. Leave out one of them and ReadBack()
// doesn't show the field.
TEST_F(EditorTest, AUserAddsARowWithAFieldAndSavesIt) {
  OpenEditor();
  EXPECT_EQ(editor_->windowTitle(), U("Редактор базы."));
  EXPECT_EQ(List()->model()->rowCount(), 3);
  EXPECT_EQ(Grid()->model()->rowCount(), 9);  // nothing loaded yet

  Tool("stAdd");
  EXPECT_EQ(db_->Rows()->RowCount(), 4);
  EXPECT_EQ(List()->SelectedRow(), 3);
  // Letter case and spaces around a type's name don't count: this text still finds the type with
  // code '1', as the stored field shows.
  ChooseType(U("  тЕлЕфОн РАБОЧИЙ  "));
  EXPECT_TRUE(Line()->isVisible());
  EXPECT_FALSE(Lines()->isVisible());
  TypeLine(U("55-66"));
  ClickCaption("lAdd");
  ClickCaption("lUpdate");
  Tool("stSave");

  EXPECT_TRUE(dialogs_.errors.isEmpty()) << dialogs_.errors.join("\n").toStdString();
  std::unique_ptr<TTelBase> stored = ReadBack();
  ASSERT_EQ(stored->RowCount(), 4);
  EXPECT_EQ(RowOf(*stored, 3), (Stored{{'1', "55-66"}}));
  // An old row must come through the save with its fields and their order unchanged.
  EXPECT_EQ(RowOf(*stored, 0), (Stored{{'"', "Иванов"_cp}, {'*', "Пётр"_cp}, {'1', "11-22"}}));
}

// The marked field is changed, moved and deleted in the working copy, and the stored row must stay
// as it was until "lUpdate".
TEST_F(EditorTest, EditingTheFieldsOfARow) {
  OpenEditor();
  ClickRow(0);
  EXPECT_EQ(Grid()->model()->rowCount(), 3);
  ClickField(1);  // Имя: into the single line
  EXPECT_EQ(TypeBox()->currentText(), U("Имя"));
  EXPECT_EQ(Line()->text(), U("Пётр"));
  TypeLine(U("Павел"));
  ClickCaption("lReplace");
  // Moves field 1 to place 0. The order of the fields is part of the row, so the comparison below
  // would fail if only the value had changed.
  ClickCaption("lUp");
  EXPECT_EQ(Copy(), (Stored{{'*', "Павел"_cp}, {'"', "Иванов"_cp}, {'1', "11-22"}}));
  EXPECT_EQ(Grid()->currentIndex().row(), 0);  // the marker went with the field
  EXPECT_EQ(Grid()->model()->index(0, TFieldGridModel::kMarker).data(Qt::BackgroundRole).value<QColor>(),
            QColor(166, 202, 240));
  // Deletes the marked field. It takes "Павел" at place 0, which shows that the marker had moved
  // along; a marker left at place 1 would have taken "Иванов".
  ClickCaption("lDelete");
  EXPECT_EQ(Copy(), (Stored{{'"', "Иванов"_cp}, {'1', "11-22"}}));
  EXPECT_EQ(RowOf(*db_->Rows(), 0).size(), 3u);  // the store waits for "<<<   Обновить"
  ClickCaption("lUpdate");
  EXPECT_EQ(RowOf(*db_->Rows(), 0), (Stored{{'"', "Иванов"_cp}, {'1', "11-22"}}));
  // The list is refreshed by the update too. It shows the short form, with short type names and a
  // space after each value.
  EXPECT_EQ(List()->model()->index(0, 0).data().toString(), U("Фам. Иванов Тел.раб. 11-22 "));
}

// The Down key moves the marker but doesn't load the field it reaches: the panel still holds the
// type and value of field 0.
TEST_F(EditorTest, TheMarkerFollowsTheKeysAndTabGoesToTheValueBox) {
  OpenEditor();
  ClickRow(0);
  ClickField(0);
  QTest::keyClick(Grid(), Qt::Key_Down);
  auto marker = [&](int row) {
    return Grid()->model()->index(row, TFieldGridModel::kMarker).data(Qt::BackgroundRole);
  };
  // A field without the marker gives an invalid variant for its background, so it is left in the
  // view's own colour.
  EXPECT_FALSE(marker(0).isValid());
  EXPECT_EQ(marker(1).value<QColor>(), QColor(166, 202, 240));
  ClickCaption("lReplace");  // the field the marker shows takes the panel's type and value
  // Field 1 was '*' "Пётр" and has become a second '"' "Иванов": the marker says where to write,
  // the panel says what.
  EXPECT_EQ(Copy()[1], (std::pair<unsigned char, std::string>{'"', "Иванов"_cp}));

  QTest::mouseClick(TypeBox()->lineEdit(), Qt::LeftButton);
  // The key goes to whatever has the focus, as the type box is made of two widgets and the inner
  // line edit may hold it.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(Line()->hasFocus());
}

TEST_F(EditorTest, LinkCaptionsTurnRedUnderThePointerAndTheRowMenuHasTheRowCommands) {
  OpenEditor();
  QWidget* add = Part<QWidget>("lAdd");
  auto color = [&] { return add->palette().color(QPalette::WindowText); };
  EXPECT_EQ(color(), QColor(Qt::blue));
  EXPECT_TRUE(add->font().underline());
  EXPECT_EQ(add->cursor().shape(), Qt::PointingHandCursor);
  // The event is made by hand and sent directly, so it has been handled when sendEvent() returns
  // and the colour can be read at once, wherever the pointer is.
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), add->mapToGlobal(QPointF(2, 2)));
  QApplication::sendEvent(add, &enter);
  EXPECT_EQ(color(), QColor(Qt::red));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(add, &leave);
  EXPECT_EQ(color(), QColor(Qt::blue));

  // The keyboard reaches the captions too.
  ClickRow(0);
  // Prepares a field for the key press to add, so that pressing the caption leaves something to
  // check.
  ChooseType(U("Организация"));
  TypeLine(U("Бор"));
  add->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(color(), QColor(Qt::red));
  QTest::keyClick(add, Qt::Key_Space);
  EXPECT_EQ(Copy().back(), (std::pair<unsigned char, std::string>{'-', "Бор"_cp}));
  // And so do screen readers: a link with a press action.
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(Part<QWidget>("lDelete"));
  // An interface has to exist before its role and action can be read, hence ASSERT here and again
  // for the action interface.
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->role(), QAccessible::Link);
  EXPECT_EQ(face->text(QAccessible::Name), U("^ ^ Удалить ^ ^"));
  ASSERT_NE(face->actionInterface(), nullptr);
  // Row 0 had three fields and the key press added one, so there are four now and three after the
  // press action. Only the number is compared.
  const std::size_t fields = Copy().size();
  face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(Copy().size(), fields - 1);

  auto* menu = editor_->findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  QStringList items;
  // Separators become "-", so one comparison covers the texts, their order and the grouping. They
  // count as actions too, which puts "Удалить" at index 2.
  for (QAction* item : menu->actions()) items << (item->isSeparator() ? "-" : item->text());
  EXPECT_EQ(items, QStringList({U("Добавить"), "-", U("Удалить")}));
  EXPECT_EQ(menu->actions()[2]->statusTip(), U("Удалить строку из базы данных."));
}

// A row keeps at least one field, and a move past either end changes nothing.
TEST_F(EditorTest, TheLastFieldIsNeverDeletedAndMovesStopAtTheEnds) {
  OpenEditor({{{'"', "Один"}}, {{'"', "А"}, {'*', "Б"}}});
  ClickRow(0);
  ClickField(0);
  ClickCaption("lDelete");
  EXPECT_EQ(Copy(), (Stored{{'"', "Один"_cp}}));
  ClickRow(1);
  ClickField(1);
  // Field 1 is the last one, so "lDown" does nothing. The first "lUp" swaps it to place 0, and the
  // second finds it at the top and does nothing again.
  ClickCaption("lDown");
  ClickCaption("lUp");
  ClickCaption("lUp");
  EXPECT_EQ(Copy(), (Stored{{'*', "Б"_cp}, {'"', "А"_cp}}));
  EXPECT_EQ(Grid()->currentIndex().row(), 0);
}

// The type named in the box decides which of the single line, the lines and the browse button are
// visible.
TEST_F(EditorTest, TheValueBoxFollowsTheTypesGroup) {
  OpenEditor();
  // The names differ from the catalogue in letter case or have a space at one end, to show that
  // such input is still recognised. The last one is no type at all, and then none of the three
  // parts shows.
  struct Case { const char* type; bool line, lines, browse; };
  const Case cases[] = {
      {"Фамилия", true, false, false},
      {" примечание", false, true, false},
      {"ФАЙЛ ", true, false, true},
      {"Нет такого", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ChooseType(U(c.type));
    EXPECT_EQ(Line()->isVisible(), c.line);
    EXPECT_EQ(Lines()->isVisible(), c.lines);
    EXPECT_EQ(Part<QPushButton>("btBrouse")->isVisible(), c.browse);
  }
  // A name of no type adds nothing, and says nothing.
  ClickCaption("lAdd");
  // No row was clicked in this test, so the working copy was empty to begin with, and a refused
  // add leaves it so.
  EXPECT_TRUE(editor_->WorkingCopy().Empty());
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

// The list isn't narrowed by what is typed: "  им" is the beginning of "Имя", and still all the
// types are offered in the catalogue's order.
TEST_F(EditorTest, TheTypeBoxOffersEveryTypeWhenEntered) {
  OpenEditor();
  EXPECT_EQ(TypeBox()->count(), 0);
  ChooseType(U("  им"));
  const ListVar& types = db_->Rows()->Types();
  ASSERT_EQ(TypeBox()->count(), types.TypeCount());
  for (int i = 0; i < types.TypeCount(); ++i) EXPECT_EQ(TypeBox()->itemText(i), ToQString(types.NameAt(i)));
  // The fixture appended this type to the catalogue, so it comes last.
  EXPECT_EQ(TypeBox()->itemText(types.TypeCount() - 1), U("Файл"));
  EXPECT_EQ(TypeBox()->currentText(), U("  им"));  // the text typed stays
}

// Line ends are converted both ways: a stored CR LF shows as one line break in the box, and each
// break goes back as CR LF on "lReplace".
TEST_F(EditorTest, AMultiLineFieldLoadsIntoTheLinesAndEnterInTheLineAddsAField) {
  OpenEditor();
  ClickRow(1);
  ClickField(1);
  EXPECT_TRUE(Lines()->isVisible());
  EXPECT_EQ(Lines()->toPlainText(), U("два\nрядка"));
  QTest::mouseClick(Lines()->viewport(), Qt::LeftButton);
  // Ctrl+End goes to the end of the whole text; End alone would stop at the end of the current
  // line.
  QTest::keyClick(Lines(), Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(Lines(), Qt::Key_Return);
  TypeText(Lines(), U("три"));
  // Tab leaves the box instead of being typed into it, so the value below has no tab character.
  QTest::keyClick(Lines(), Qt::Key_Tab);
  EXPECT_TRUE(TypeBox()->hasFocus() || TypeBox()->lineEdit()->hasFocus());
  ClickCaption("lReplace");
  EXPECT_EQ(Copy()[1], (std::pair<unsigned char, std::string>{'0', "два\r\nрядка\r\nтри"_cp}));

  ChooseType(U("Имя"));
  TypeLine(U("Анна"));
  // Enter in the single line does what "lAdd" does and then returns to the type box, ready for the
  // next field. The row had two fields, so the new one has index 2.
  QTest::keyClick(Line(), Qt::Key_Return);
  EXPECT_EQ(Copy().size(), 3u);
  EXPECT_EQ(Copy()[2], (std::pair<unsigned char, std::string>{'*', "Анна"_cp}));
  EXPECT_TRUE(TypeBox()->hasFocus() || TypeBox()->lineEdit()->hasFocus());
}

// The chosen path is put into the single line, where it stays open to editing like any other
// value.
TEST_F(EditorTest, BrowseChoosesAFileAndItsValueCanStillBeTyped) {
  OpenEditor();
  ClickRow(2);
  ChooseType(U("Файл"));
  // The answer of the next file dialog, so it must be in place before the click that opens it.
  dialogs_.files.push_back("/home/user/договор.pdf");
  QTest::mouseClick(Part<QPushButton>("btBrouse"), Qt::LeftButton);
  EXPECT_EQ(Line()->text(), U("/home/user/договор.pdf"));
  ClickCaption("lAdd");
  // Going to another field and back makes the line load its text from field 2, so the check can't
  // be met by text left over from the browse button.
  ClickField(0);
  ClickField(2);
  EXPECT_EQ(Line()->text(), U("/home/user/договор.pdf"));  // a file's value loads to be edited
  QTest::mouseClick(Line(), Qt::LeftButton);
  QTest::keyClick(Line(), Qt::Key_End);
  TypeText(Line(), "x");
  ClickCaption("lReplace");
  EXPECT_EQ(Copy().back(), (std::pair<unsigned char, std::string>{'F', "/home/user/договор.pdfx"_cp}));

  // A path the database's code page cannot hold is not taken.
  dialogs_.files.push_back(U("/home/user/文件.txt"));
  // Windows-1251 has no such letters. The line keeps its earlier path, and this message is the
  // first in the whole test.
  QTest::mouseClick(Part<QPushButton>("btBrouse"), Qt::LeftButton);
  EXPECT_EQ(Line()->text(), U("/home/user/договор.pdfx"));
  EXPECT_EQ(dialogs_.messages.size(), 1);
}

// Paste writes straight into the marked field, here number 2. Text with a character that rows
// can't hold is refused there and on "lAdd", with a message each time.
TEST_F(EditorTest, AValueTheRowsCannotHoldIsRefusedWithAMessage) {
  OpenEditor();
  ClickRow(0);
  ClickField(2);
  const Stored before = Copy();
  // The literal ends after the escape because a hex escape takes every hex digit that follows:
  // written in one piece, "34" would be read as part of it.
  QGuiApplication::clipboard()->setText(U("12\x1F") + "34");
  QTest::mouseClick(Part<QToolButton>("sbPaste"), Qt::LeftButton);
  EXPECT_EQ(Copy(), before);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_TRUE(dialogs_.messages[0].contains(U("недопустимый символ")));
  ClickCaption("lAdd");
  EXPECT_EQ(Copy(), before);
  EXPECT_EQ(dialogs_.messages.size(), 2);
  // Updating and saving after the refusals must write the row just as it was.
  ClickCaption("lUpdate");
  Tool("stSave");
  EXPECT_EQ(RowOf(*ReadBack(), 0), before);

  QGuiApplication::clipboard()->setText("33-44");
  QTest::mouseClick(Part<QToolButton>("sbPaste"), Qt::LeftButton);
  EXPECT_EQ(Copy()[2], (std::pair<unsigned char, std::string>{'1', "33-44"}));
}

// After a deletion the row that moved into the freed place is selected, or the new last one if
// there is none. Of three rows, deleting 1 selects 1 and deleting 2 selects 1; deleting the only
// row selects nothing, which is -1. Answering No keeps both the row and the selection.
TEST_F(EditorTest, DeletingARowAsksAndSelectsTheNextOrTheNewLast) {
  struct Case { const char* name; int rows, deleted; MessageAnswer answer; int rowsLeft, selected; };
  const Case cases[] = {
      {"the first", 3, 0, MessageAnswer::Yes, 2, 0},
      {"a middle one", 3, 1, MessageAnswer::Yes, 2, 1},
      {"the last", 3, 2, MessageAnswer::Yes, 2, 1},
      {"the only one", 1, 0, MessageAnswer::Yes, 0, -1},
      {"answered No", 3, 1, MessageAnswer::No, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Takes the first c.rows rows of kRows into a new database, so no case sees the deletions of
    // the case before.
    OpenEditor(std::vector<Fields>(kRows.begin(), kRows.begin() + c.rows));
    ClickRow(c.deleted);
    const Stored copy = Copy();
    // Cleared only after the opening, so the list compared below holds just the question that the
    // deletion asks.
    dialogs_.messages.clear();
    dialogs_.answers = {c.answer};
    Tool("stDelete");
    EXPECT_EQ(dialogs_.messages, QStringList{U("Вы уверены что хотите удалить выделеную строку?")});
    EXPECT_EQ(db_->Rows()->RowCount(), c.rowsLeft);
    EXPECT_EQ(List()->model()->rowCount(), c.rowsLeft);
    EXPECT_EQ(List()->SelectedRow(), c.selected);
    EXPECT_EQ(Copy(), copy);  // the working copy stays
  }
}

TEST_F(EditorTest, DeleteIsOfferedOnlyWithARowSelected) {
  OpenEditor();
  QAction* remove = Part<QAction>("stDelete");
  // A newly opened editor has no row selected, so there is nothing to delete yet.
  EXPECT_FALSE(remove->isEnabled());
  ClickRow(1);
  EXPECT_TRUE(remove->isEnabled());
}

TEST_F(EditorTest, AnEmptyRowKeepsTheFieldsToWriteIntoItAndTheBoxesAddAndGoHome) {
  OpenEditor();
  ClickRow(0);
  // Marks the last field, so that the jump to the first one after the update can be seen in the
  // grid's current index.
  ClickField(2);
  Part<QCheckBox>("cbUpgateAdd")->setChecked(true);
  Part<QCheckBox>("cbUpgateHome")->setChecked(true);
  Tool("stAdd");  // row 3, empty, selected: the fields of row 0 stay
  EXPECT_EQ(Copy().size(), 3u);
  ClickCaption("lUpdate");
  // The three rows became four with "stAdd", and the kept fields of row 0 went into row 3. The
  // update then appended row 4, which makes five.
  EXPECT_EQ(RowOf(*db_->Rows(), 3), RowOf(*db_->Rows(), 0));
  EXPECT_EQ(db_->Rows()->RowCount(), 5);  // and a new row to fill next
  EXPECT_EQ(List()->SelectedRow(), 4);
  EXPECT_EQ(Grid()->currentIndex().row(), 0);
  EXPECT_EQ(TypeBox()->currentText(), U("Фамилия"));
  EXPECT_EQ(Line()->text(), U("Иванов"));
  TypeLine(U("Петров"));
  // The jump home had loaded field 0 into the panel and marked it, so the new name replaces
  // "Иванов" there, and the update writes to row 4.
  ClickCaption("lReplace");
  ClickCaption("lUpdate");
  EXPECT_EQ(RowOf(*db_->Rows(), 4)[0], (std::pair<unsigned char, std::string>{'"', "Петров"_cp}));
}

// Both added rows are still empty when saving starts. They leave the rows in memory and the list
// as well as the file, so all three agree on 3.
TEST_F(EditorTest, SavingDropsEmptyRows) {
  OpenEditor();
  Tool("stAdd");
  Tool("stAdd");
  EXPECT_EQ(List()->model()->rowCount(), 5);
  Tool("stSave");
  EXPECT_EQ(db_->Rows()->RowCount(), 3);
  EXPECT_EQ(List()->model()->rowCount(), 3);
  EXPECT_EQ(ReadBack()->RowCount(), 3);
}

TEST_F(EditorTest, SavingAReadOnlyDatabaseIsRefusedWithOneMessage) {
  const std::string path = MakeReadOnlyDatabase(kRows);
  // Skipped where the read-only state isn't enforced, because a save that succeeds there would
  // prove nothing about the refusal.
  if (!ReadOnlyHolds()) GTEST_SKIP() << "root could not act as an ordinary user";
  const std::string before = ReadFile(path);
  OpenEditorOn(path);
  Tool("stAdd");
  Tool("stSave");
  EXPECT_EQ(dialogs_.errors, QStringList{U("База данных открыта только для чтения: изменения в её файл не записываются.")});
  // Compared inside EXPECT_TRUE, so that a failure doesn't print the binary contents of both
  // files.
  EXPECT_TRUE(ReadFile(path) == before);
}

TEST_F(EditorTest, AFailedSaveKeepsTheFileAndTheRowsToSaveAgain) {
  OpenEditor();
  ClickRow(2);
  ChooseType(U("Имя"));
  TypeLine(U("Олег"));
  ClickCaption("lAdd");
  ClickCaption("lUpdate");
  {
    // The limit holds only inside this block. Its end lifts it, so the second save below can
    // succeed with the same rows.
    FileSizeLimit full(200);
    Tool("stSave");
  }
  ASSERT_EQ(dialogs_.errors.size(), 1);
  EXPECT_TRUE(dialogs_.errors[0].startsWith(U("Не удалось сохранить базу данных")));
  EXPECT_EQ(ReadBack()->FieldCount(2), 2);  // the file as it was
  // The change is still in memory: three fields here against two in the file, so saving again
  // needs no new typing.
  EXPECT_EQ(db_->Rows()->FieldCount(2), 3);
  Tool("stSave");
  EXPECT_EQ(dialogs_.errors.size(), 1);
  EXPECT_EQ(RowOf(*ReadBack(), 2).back(), (std::pair<unsigned char, std::string>{'*', "Олег"_cp}));
}

TEST_F(EditorTest, ARowChangedInTheEditorIsOfferedForSavingWhenTheDatabaseCloses) {
  const std::string path = MakeDatabase("a.alz", kRows);
  OpenEditorOn(path);
  ClickRow(2);
  ChooseType(U("Имя"));
  TypeLine(U("Олег"));
  ClickCaption("lAdd");
  ClickCaption("lUpdate");
  // Queued before the command, as closing asks its question while Trigger() is running. With Yes,
  // the changed row is found when the file is opened again.
  dialogs_.answers = {MessageAnswer::Yes};
  Trigger("N5");  // Зыкрыть..
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0], U("Сохранить изменения в базе данных?"));
  EXPECT_EQ(db_->Rows(), nullptr);
  OpenThroughMenu(path);
  EXPECT_EQ(RowOf(*db_->Rows(), 2).back(), (std::pair<unsigned char, std::string>{'*', "Олег"_cp}));
}

// Result items hold row numbers, which go stale when a row is deleted. After row 0 goes, items
// kept from the old search would name rows 1 and 2; a new search gives 0 and 1.
TEST_F(EditorTest, TheResultsFollowTheEditorsRows) {
  OpenEditor();
  form_->RunSearch();  // every row
  ASSERT_EQ(form_->lb1()->ItemCount(), 3);
  ClickRow(0);
  dialogs_.answers = {MessageAnswer::Yes};
  Tool("stDelete");
  // Searched again: no item names a row that moved or went.
  ASSERT_EQ(form_->lb1()->ItemCount(), 2);
  for (int item = 0; item < 2; ++item) EXPECT_EQ(form_->lb1()->RowAt(item), item);
  EXPECT_EQ(form_->StatusPanel(0)->text(), U("Найдено 2"));

  // In design mode nothing is searched: the list is emptied instead.
  form_->Scins1()->SetEditMode(true);
  // The row after the deleted one is clicked explicitly, so the second deletion doesn't depend on
  // the selection left by the first.
  ClickRow(0);
  dialogs_.answers = {MessageAnswer::Yes};
  Tool("stDelete");
  EXPECT_EQ(form_->lb1()->ItemCount(), 0);
}

TEST_F(EditorTest, ChangeSelectedOpensTheEditorOnTheResultsRow) {
  OpenThroughMenu(MakeDatabase("a.alz", kRows));
  TDataListBox* results = form_->lb1();
  form_->RunSearch();
  // Both rows are added through the selection model, so the second doesn't replace the first.
  results->selectionModel()->select(results->model()->index(0, 0), QItemSelectionModel::Select);
  results->selectionModel()->select(results->model()->index(2, 0), QItemSelectionModel::Select);
  PopUp(form_->ForLB());
  EXPECT_FALSE(form_->Command("AddEdMI")->isEnabled());  // two rows

  // Leaves one row selected in place of the two. The menu is popped up again before the command's
  // state is read.
  results->setCurrentIndex(results->model()->index(1, 0));
  PopUp(form_->ForLB());
  ASSERT_TRUE(form_->Command("AddEdMI")->isEnabled());
  Trigger("AddEdMI");
  editor_ = form_->findChild<TEditor*>();
  ASSERT_NE(editor_, nullptr);
  EXPECT_TRUE(editor_->isVisible());
  EXPECT_EQ(List()->SelectedRow(), 1);
  EXPECT_EQ(Copy(), (Stored{{'"', "Сидорова"_cp}, {'0', "два\r\nрядка"_cp}}));

  Trigger("AddTB");  // the same editor, raised
  PopUp(form_->Menu(2));
  ASSERT_TRUE(form_->Command("AddMI")->isEnabled());
  Trigger("AddMI");
  EXPECT_EQ(form_->findChildren<TEditor*>().size(), 1);
}

TEST_F(EditorTest, WithoutADatabaseNothingOpensAndClosingItClosesTheEditor) {
  Trigger("AddTB");
  PopUp(form_->Menu(2));
  EXPECT_FALSE(form_->Command("AddMI")->isEnabled());
  EXPECT_EQ(form_->findChild<TEditor*>(), nullptr);
  OpenEditor();
  // A QPointer turns null when its object is destroyed, while editor_ would keep the old address
  // and tell nothing.
  QPointer<TEditor> editor = editor_;
  Trigger("N5");
  EXPECT_TRUE(editor.isNull());
  OpenEditor();  // a fresh one for the next database
  EXPECT_EQ(editor_->WorkingCopy().Count(), 0);
  editor_->close();
  // Destruction after close() waits in the event queue. Without handling those events here,
  // findChild() could still find the closed editor.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(form_->findChild<TEditor*>(), nullptr);  // closing destroys it
}

// The hint gives a row's fields one to a line, each with the full type name, unlike the short
// names in the list itself.
TEST_F(EditorTest, TheRowHintIsTheLongForm) {
  OpenEditor();
  TRowList* list = List();
  // Sent straight to the list: the offscreen desktop gives the pointer to
  // whichever window it finds first under it.
  auto moveTo = [&](QPoint pos) {
    QMouseEvent move(QEvent::MouseMove, pos, list->viewport()->mapToGlobal(pos), Qt::NoButton, {}, {});
    QApplication::sendEvent(list->viewport(), &move);
  };
  moveTo(list->visualRect(list->model()->index(2, 0)).center());
  EXPECT_EQ(list->CurrentHint(), U("Фамилия-Ивлев\nОрганизация-Лесная поляна"));
  EXPECT_EQ(QToolTip::text(), list->CurrentHint());  // at once
  // Three rows don't reach the bottom of the list, so a point two pixels above its lower edge lies
  // on no row and takes the hint away.
  moveTo(QPoint(5, list->viewport()->height() - 2));
  EXPECT_EQ(list->CurrentHint(), QString());  // below the rows
}

TEST_F(EditorTest, TheWindowNeverGetsSmallerThanItsMinimum) {
  OpenEditor();
  EXPECT_EQ(editor_->minimumSize(), QSize(325, 241));
  // Qt holds a resize to the minimum size at once, so the size can be read without waiting for an
  // event.
  editor_->resize(100, 100);
  EXPECT_EQ(editor_->size(), QSize(325, 241));
}

// First compares the names of the known parts, then goes through all the editor's widgets, so that
// a part added later without a name is noticed too.
TEST_F(EditorTest, EveryPartTheUserActsOnHasAName) {
  OpenEditor();
  struct Named { const char* name; const char* accessible; };
  const Named parts[] = {
      {"lb", "Строки базы данных"}, {"dg", "Записи из строки"}, {"cb", "Тип поля"}, {"e3", "Значение"},
      {"e1", "Значение из нескольких строк"}, {"btBrouse", "Обзор..."}, {"sbPaste", "Вставить из буфера обмена"},
      {"cbUpgateAdd", "После обновлении добавить строку в БД"}, {"cbUpgateHome", "И перейти на начало таблицы"},
      {"lAdd", "^ ^ Добавить^ ^"}, {"lReplace", "^ ^ Заменить ^ ^"}, {"lDelete", "^ ^ Удалить ^ ^"},
      {"lUpdate", "<<<   Обновить"}, {"lUp", "Вверх"}, {"lDown", "Вниз"},
  };
  for (const Named& part : parts) EXPECT_EQ(Part<QWidget>(part.name)->accessibleName(), U(part.accessible));
  auto* bar = Part<QToolBar>("ToolBar");
  for (const char* action : {"stSave", "stDelete", "stAdd"}) {
    QWidget* button = bar->widgetForAction(Part<QAction>(action));
    // The tool buttons take their name from the action's text and their description from its tool
    // tip.
    EXPECT_EQ(button->accessibleName(), Part<QAction>(action)->text());
    EXPECT_EQ(button->accessibleDescription(), Part<QAction>(action)->toolTip());
  }
  // And nothing else the user acts on is left without a name.
  for (QWidget* widget : editor_->findChildren<QWidget*>()) {
    const bool acts = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QAbstractItemView*>(widget) ||
                      qobject_cast<QSplitterHandle*>(widget) || qobject_cast<QToolBar*>(widget) ||
                      qobject_cast<QComboBox*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                      qobject_cast<QPlainTextEdit*>(widget);
    // Leaves out what isn't shown in the editor, and the parts directly inside the type box, since
    // the box carries the name for them.
    if (!acts || !widget->isVisibleTo(editor_) || widget->parentWidget() == TypeBox()) continue;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    EXPECT_FALSE(face && face->text(QAccessible::Name).isEmpty())
        << widget->metaObject()->className() << " " << widget->objectName().toStdString();
  }
}

}  // namespace
}  // namespace dorvanel::test
