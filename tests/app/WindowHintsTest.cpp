// The main window's hints as a user meets them with the pointer: short parts
// as tool tips at once, long parts in the status bar, row hints of the list.

#include "WindowFixture.h"

#include "DataListBox.h"
#include "QtText.h"

#include <QHelpEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

namespace dorvanel::test {
namespace {

class WindowHintsTest : public WindowTest {
 protected:
  WindowHintsTest() { QToolTip::hideText(); }

  QWidget* Button(int bar, const char* command) {
    return form_->Bar(bar)->widgetForAction(form_->Command(command));
  }
  // Takes the pointer to a part without any hint and waits until the last
  // tool tip has gone: it fades out a moment after it is told to hide.
  void WaitForNoToolTip() {
    QTest::mouseMove(form_->StatusPanel(0));
    QToolTip::hideText();
    ASSERT_TRUE(WaitUntil([] { return !QToolTip::isVisible(); }));
  }
  // Moves the pointer onto `part` from a part without any hint, so that
  // the pointer really reaches it.
  void Reach(QWidget* part) {
    QTest::mouseMove(form_->StatusPanel(0));
    QTest::mouseMove(part);
  }
  // The tool-tip pause over `part` ends.
  static void Pause(QWidget* part) {
    QPoint at = part->rect().center();
    QHelpEvent pause(QEvent::ToolTip, at, part->mapToGlobal(at));
    QApplication::sendEvent(part, &pause);
  }
  // The text of the tool tip on screen, "" when none shows.
  static QString ShownTip() { return QToolTip::isVisible() ? QToolTip::text() : QString(); }
  QString Status(int panel) { return form_->StatusPanel(panel)->text(); }
};

TEST_F(WindowHintsTest, ShortPartShowsAtOnceAsAToolTipAndTheLongPartInTheStatusBar) {
  struct Case {
    int bar;
    const char* command;
    const char* tip;     // "" when the button shows none
    const char* status;  // the second status panel's text
  } cases[] = {
      {1, "Finds", "Поиск", "Начинает поиск по введённым данным"},
      {1, "ToolButton13", "Печатает все найденые данные.", "Печатает все найденые данные."},
      {1, "AddTB", "Добавить или изменить данные", "Вызывается окно модификации базы."},
      {2, "tbFax", "Отправить факс.", "Запуск программы для отправки факса."},
      // No hint of its own: its bar's, never its caption.
      {2, "tbEmail", "Панель связи", "Запуск программ предназначеных для связи с внешним миром."},
      {1, "ToolButton3", "", ""},
  };
  ASSERT_TRUE(form_->isActiveWindow());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    if (!*c.tip) WaitForNoToolTip();
    QWidget* button = Button(c.bar, c.command);
    Reach(button);
    EXPECT_EQ(ShownTip(), U(c.tip));
    EXPECT_EQ(Status(1), U(c.status));
    Pause(button);  // the tool tip stays the short part
    EXPECT_EQ(ShownTip(), U(c.tip));
  }
}

TEST_F(WindowHintsTest, PartsWithoutAShortPartShowNoToolTip) {
  QWidget* fileMenu = form_->Bar(0)->findChildren<QToolButton*>().front();
  for (QWidget* part : {fileMenu, static_cast<QWidget*>(form_->lb1()->viewport()),
                        static_cast<QWidget*>(form_->StatusPanel(1))}) {
    SCOPED_TRACE(part->metaObject()->className());
    WaitForNoToolTip();
    QTest::mouseMove(Button(1, "ToolButton3"));
    QTest::mouseMove(part);
    Pause(part);
    EXPECT_EQ(ShownTip(), "");
  }
  // The list's hint has only a long part.
  QTest::mouseMove(form_->lb1()->viewport());
  EXPECT_EQ(Status(1), U("Правая кнопка мышы - дополнительные действия."));
}

TEST_F(WindowHintsTest, HintsWaitWhileTheWindowIsInactive) {
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  WaitForNoToolTip();
  Reach(Button(1, "Finds"));
  EXPECT_EQ(ShownTip(), "");
}

TEST_F(WindowHintsTest, ResultsListShowsRowHintsAcrossItsWidth) {
  OpenThroughMenu(MakeDatabase("a.alz", {{{'"', "Иванов"}, {'1', "11-22"}},
                                         {{'"', "Сидорова"}, {',', "anna@example.org"}}}));
  form_->lb1()->setFocus();
  QTest::keyClick(form_->lb1(), Qt::Key_Return);
  ASSERT_EQ(form_->lb1()->ItemCount(), 2);
  Reach(Button(1, "Finds"));
  TDataListBox* list = form_->lb1();
  QTest::mouseMove(list->viewport(), list->visualRect(list->model()->index(1, 0)).center());
  EXPECT_EQ(ShownTip(), U("Фамилия-Сидорова\nЭлектронная почта-anna@example.org"));
  EXPECT_EQ(Status(1), U("Фамилия-Сидорова  Электронная почта-anna@example.org"));
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->inherits("QTipLabel") && top->isVisible()) {
      EXPECT_EQ(top->x(), list->viewport()->mapToGlobal(QPoint(0, 0)).x());
    }
  }
}

}  // namespace
}  // namespace dorvanel::test
