// The main-menu bar's buttons look hot only while the pointer is over them.

#include "MenuBarButton.h"

#include "QtTestApp.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QMenu>
#include <QTest>

namespace dorvanel {
namespace {

// A menu chosen from leaves the pointer elsewhere without the button ever
// hearing that it left (the open menu held the pointer): the button must
// not stay hot.
TEST(MenuBarButtonTest, HotOnlyWhileThePointerIsOverIt) {
  QApplication& app = test::TestApp();
  (void)app;
  QWidget bar;
  QMenu menu;
  menu.addAction("item");
  auto* button = new TMenuBarButton(QString::fromUtf8("Сервис"), &menu, &bar);
  bar.resize(200, 40);
  bar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  QCursor::setPos(button->mapToGlobal(button->rect().center()));
  EXPECT_EQ(button->DrawState(), TMenuBarButton::State::Hot);
  button->setAttribute(Qt::WA_UnderMouse, true);  // the last word the button had
  QCursor::setPos(bar.mapToGlobal(QPoint(190, 35)));
  EXPECT_EQ(button->DrawState(), TMenuBarButton::State::Plain);
  emit menu.aboutToHide();  // the menu closes: no hover frame either
  EXPECT_FALSE(button->underMouse());
}

}  // namespace
}  // namespace dorvanel
