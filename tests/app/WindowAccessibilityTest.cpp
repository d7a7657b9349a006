// The main window as screen readers and desktop test tools see it: every
// part a user acts on has a name.

#include "WindowFixture.h"

#include "DataListBox.h"
#include "PanelArea.h"
#include "QtText.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QLabel>
#include <QSplitterHandle>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace dorvanel::test {
namespace {

QString Accessible(QWidget* widget, QAccessible::Text text) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  return face ? face->text(text) : QString();
}

// A part the user acts on: a button, a list, a splitter's handle, a bar or
// a status panel. The configuration panel's controls are its own business.
bool UserActsOn(QWidget* widget) {
  return qobject_cast<QAbstractButton*>(widget) || qobject_cast<QAbstractItemView*>(widget) ||
         qobject_cast<QSplitterHandle*>(widget) || qobject_cast<QToolBar*>(widget) ||
         qobject_cast<QStatusBar*>(widget) ||
         (qobject_cast<QLabel*>(widget) && qobject_cast<QStatusBar*>(widget->parentWidget()));
}

using WindowAccessibilityTest = WindowTest;

TEST_F(WindowAccessibilityTest, EveryPartTheUserActsOnHasAName) {
  int parts = 0;
  for (QWidget* widget : form_->findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(form_.get()) || !UserActsOn(widget)) continue;
    if (form_->Scins1()->isAncestorOf(widget)) continue;
    ++parts;
    EXPECT_FALSE(Accessible(widget, QAccessible::Name).isEmpty())
        << widget->metaObject()->className() << " " << widget->objectName().toStdString();
  }
  EXPECT_GE(parts, 4 + 5 + 4 + 1 + 3 + 1 + 2);  // buttons, list, bars, status, handle
}

TEST_F(WindowAccessibilityTest, ButtonsAreNamedByTheirCaptionsAndDescribedByTheirShortHints) {
  struct Case {
    int bar;
    const char* command;
    const char* name;
    const char* description;
  } cases[] = {
      {1, "Finds", "Найти", "Поиск"},
      {1, "ToolButton13", "Печать всё ", "Печатает все найденые данные."},
      {1, "AddTB", "Добавить Телефон...", "Добавить или изменить данные"},
      {2, "tbFone", "Телефон", "Позвонить."},
      {2, "tbEmail", "e-mail", "Панель связи"},  // its bar's hint
  };
  for (const Case& c : cases) {
    QWidget* button = form_->Bar(c.bar)->widgetForAction(form_->Command(c.command));
    EXPECT_EQ(Accessible(button, QAccessible::Name), U(c.name)) << c.command;
    EXPECT_EQ(Accessible(button, QAccessible::Description), U(c.description)) << c.command;
  }
  QStringList menuButtons;
  for (QToolButton* button : form_->Bar(0)->findChildren<QToolButton*>())
    if (button->isVisibleTo(form_.get())) menuButtons << Accessible(button, QAccessible::Name);
  EXPECT_EQ(menuButtons, QStringList({U("Файл"), U("Вид"), U("Сервис"), U("Помощь")}));
}

TEST_F(WindowAccessibilityTest, ListStatusPanelsAndSplitterHaveNames) {
  TDataListBox* list = form_->lb1();
  EXPECT_EQ(Accessible(list, QAccessible::Name), U("Результаты поиска"));
  EXPECT_EQ(Accessible(list, QAccessible::Description), U("Правая кнопка мышы - дополнительные действия."));
  EXPECT_EQ(Accessible(form_->statusBar(), QAccessible::Name), U("Строка состояния"));

  // A panel is named by what it shows, which a screen reader reads out as
  // it changes, and described by what it is; an empty one by what it is.
  QLabel* found = form_->StatusPanel(0);
  EXPECT_EQ(Accessible(found, QAccessible::Name), U("Итог поиска"));
  QLabel* hint = form_->StatusPanel(1);  // shows the hint under the pointer, if any
  EXPECT_EQ(Accessible(hint, QAccessible::Name), hint->text().isEmpty() ? U("Подсказка") : hint->text());
  EXPECT_EQ(Accessible(hint, QAccessible::Description), U("Подсказка"));
  OpenThroughMenu(MakeDatabase("a.alz", {{{'"', "Иванов"}}, {{'"', "Ивлев"}}}));
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(Accessible(found, QAccessible::Name), U("Найдено 2"));
  EXPECT_EQ(Accessible(found, QAccessible::Description), U("Итог поиска"));
  EXPECT_EQ(Accessible(found, QAccessible::Value), U("Найдено 2"));

  // The splitter's handle stays named when the panel moves or is replaced.
  form_->SetPanelAlignment(TMainForm::kAlignTop);
  form_->SetPanel(new TPanelArea);
  auto* splitter = form_->findChild<QSplitter*>("Spil");
  for (int i = 0; i < splitter->count(); ++i)
    EXPECT_EQ(Accessible(splitter->handle(i), QAccessible::Name), U("Разделитель")) << i;

  // Each found row is read as the list shows it.
  QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(list)->tableInterface();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->cellAt(1, 0)->text(QAccessible::Name), U("Фам. Ивлев"));
}

}  // namespace
}  // namespace dorvanel::test
