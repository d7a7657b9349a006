// The windows as a screen reader walks them (through the interfaces that
// AT-SPI hands on): every control a user acts on has a name and, where the
// keyboard works it, a place in the Tab chain; one kind of control has one
// role; the status panels read what they show; the main menus' items are in
// the tree before they open.

#include "DemoWindowFixture.h"

#include "DataListBox.h"
#include "FLabel.h"
#include "QtText.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QMap>
#include <QSet>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace dorvanel::test {
namespace {

// Roles of controls a user acts on, and of those the keyboard works (the
// rest, scroll bars and menu items, are worked through their list or menu).
bool ActedOn(QAccessible::Role role) {
  switch (role) {
    case QAccessible::ScrollBar: case QAccessible::MenuItem: case QAccessible::Slider:
      return true;
    default:
      return false;
  }
}

bool KeyboardWorks(QAccessible::Role role) {
  switch (role) {
    case QAccessible::PushButton: case QAccessible::ButtonMenu: case QAccessible::ButtonDropDown:
    case QAccessible::CheckBox: case QAccessible::RadioButton: case QAccessible::ComboBox:
    case QAccessible::EditableText: case QAccessible::SpinBox: case QAccessible::List:
    case QAccessible::Table: case QAccessible::Tree: case QAccessible::Link: case QAccessible::PageTab:
      return true;
    default:
      return false;
  }
}

// A control's kind: its class; an active label is a link or a caption.
QString KindOf(QObject* object) {
  QString kind = object->metaObject()->className();
  if (auto* label = qobject_cast<TFLabel*>(object)) kind += label->Link() ? " link" : " caption";
  return kind;
}

struct Walk {
  QStringList problems;
  QMap<QString, QSet<int>> rolesOfKind;  // the program's own classes only
  int controls = 0;

  QString Where(QAccessibleInterface* face) const {
    QObject* object = face->object();
    return QString("%1 '%2' (%3)")
        .arg(object ? object->metaObject()->className() : "?", object ? object->objectName() : "",
             face->text(QAccessible::Name));
  }

  // Closed menus are walked too: their items are what the reader offers.
  void Visit(QAccessibleInterface* face, int depth = 0) {
    if (!face || !face->isValid() || depth > 40) return;
    const QAccessible::Role role = face->role();
    const bool menuPart = role == QAccessible::PopupMenu || role == QAccessible::MenuItem;
    auto* widget = qobject_cast<QWidget*>(face->object());
    if (face->state().invisible && !menuPart) return;
    if (ActedOn(role) || KeyboardWorks(role)) {
      ++controls;
      if (face->text(QAccessible::Name).trimmed().isEmpty()) problems << "no name: " + Where(face);
      if (KeyboardWorks(role) && widget && !(widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled())
        problems << "no Tab: " + Where(face);
    }
    if (widget && QByteArray(widget->metaObject()->className()).startsWith("dorvanel::"))
      rolesOfKind[KindOf(widget)].insert(role);
    for (int i = 0; i < face->childCount(); ++i) Visit(face->child(i), depth + 1);
  }

  void Expect(const char* window) const {
    EXPECT_TRUE(problems.isEmpty()) << window << ":\n" << problems.join("\n").toStdString();
    for (auto it = rolesOfKind.begin(); it != rolesOfKind.end(); ++it)
      EXPECT_EQ(it.value().size(), 1) << window << ": " << it.key().toStdString() << " has several roles";
  }
};

using AccessibleTreeTest = DemoWindowTest;

TEST_F(AccessibleTreeTest, TheMainWindowTheEditorAndTheParametersDialogAreNamedAndReachable) {
  form_->lb1()->setFocus();
  QTest::keyClick(form_->lb1(), Qt::Key_Return);  // fifty rows: the list scrolls
  Walk main;
  main.Visit(QAccessible::queryAccessibleInterface(form_.get()));
  main.Expect("main window");
  EXPECT_GE(main.controls, 4 + 9 + 4 + 1);  // menu buttons, tool buttons, input lines, the list
  // A bar's extension button, shown when the bar does not fit, is named too.
  for (int bar = 0; bar < 3; ++bar) {
    auto* more = form_->Bar(bar)->findChild<QToolButton*>("qt_toolbar_ext_button");
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(more)->text(QAccessible::Name), U("Остальные кнопки панели"));
  }
  // Lists do not list their scroll bars as parts; readers find them by their widgets.
  QAccessibleInterface* scroll = QAccessible::queryAccessibleInterface(form_->lb1()->verticalScrollBar());
  EXPECT_TRUE(form_->lb1()->verticalScrollBar()->isVisible());
  EXPECT_EQ(scroll->text(QAccessible::Name), U("Прокрутка по вертикали"));

  Trigger("AddTB");
  QWidget* editor = QApplication::topLevelWidgets().value(0);
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "Editor") editor = w;
  ASSERT_EQ(editor->objectName(), "Editor");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
  Walk edit;
  edit.Visit(QAccessible::queryAccessibleInterface(editor));
  edit.Expect("editor");
  EXPECT_GE(edit.controls, 3 + 2 + 6);  // tool buttons, list and grid, links
  EXPECT_EQ(edit.rolesOfKind.value("dorvanel::TLinkLabel"), QSet<int>{QAccessible::Link});

  bool shown = false;
  dialogs_.onExec = [&](QDialog& dialog) {
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    Walk parameters;
    parameters.Visit(QAccessible::queryAccessibleInterface(&dialog));
    parameters.Expect("parameters");
    EXPECT_GE(parameters.controls, 5);
    shown = true;
  };
  Trigger("nParam");
  EXPECT_TRUE(shown);
}

TEST_F(AccessibleTreeTest, StatusPanelsReadWhatTheyShow) {
  form_->lb1()->setFocus();
  QTest::keyClick(form_->lb1(), Qt::Key_Return);
  QAccessibleInterface* found = QAccessible::queryAccessibleInterface(form_->StatusPanel(0));
  EXPECT_EQ(found->text(QAccessible::Name), U("Найдено 50"));
  EXPECT_EQ(found->text(QAccessible::Description), U("Итог поиска"));
  EXPECT_EQ(found->role(), QAccessible::StaticText);
}

// Each main-menu button holds its menu, whose items carry their captions
// and keys.
TEST_F(AccessibleTreeTest, TheMainMenusAreInTheTreeBeforeTheyOpen) {
  QToolBar* bar = form_->Bar(0);
  QAccessibleInterface* file = QAccessible::queryAccessibleInterface(bar->widgetForAction(bar->actions()[0]));
  ASSERT_EQ(file->childCount(), 1);
  QAccessibleInterface* menu = file->child(0);
  EXPECT_EQ(menu->role(), QAccessible::PopupMenu);
  EXPECT_EQ(menu->object(), static_cast<QObject*>(form_->Menu(0)));
  EXPECT_EQ(file->indexOfChild(menu), 0);
  QStringList items;
  for (int i = 0; i < menu->childCount(); ++i)
    if (menu->child(i)->role() == QAccessible::MenuItem) items << menu->child(i)->text(QAccessible::Name);
  EXPECT_TRUE(items.contains(U("Открыть..."))) << items.join("|").toStdString();
  EXPECT_EQ(file->text(QAccessible::Accelerator), QKeySequence(Qt::ALT | Qt::Key(0x0424)).toString(QKeySequence::NativeText));
}

}  // namespace
}  // namespace dorvanel::test
