/*
 * Checks how the strip lays out toolbars: a bar stays where it was put unless it would cover
 * another, the strip's height follows the visible bars, a drag moves a bar, and a bar too wide for
 * the strip is cut and offers its overflow arrow. Each case starts from the same three bars, one
 * on the first line and two competing for the second.
 */
#include "ToolStrip.h"

#include "QtTestApp.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QToolBar>

namespace dorvanel {
namespace {

class ToolStripTest : public ::testing::Test {
 protected:
  ToolStripTest() {
    for (QToolBar*& bar : bars_) {
      bar = new QToolBar;
      bar->addAction("one");
      bar->addAction("two");
    }
    strip_.resize(600, 100);
    strip_.AddBar(bars_[0], {0, 0});
    strip_.AddBar(bars_[1], {0, 28});
    strip_.AddBar(bars_[2], {5, 28});  // would cover bars_[1]
    strip_.show();
  }

  // Declared before strip_ because a widget needs the QApplication to exist.
  QApplication& app_ = test::TestApp();
  TToolStrip strip_;
  QToolBar* bars_[3] = {};
};

TEST_F(ToolStripTest, BarsKeepTheirPlacesWithoutCoveringEachOther) {
  EXPECT_EQ(bars_[0]->pos(), QPoint(0, 0));
  EXPECT_EQ(bars_[1]->pos(), QPoint(0, 28));
  // right() is the last pixel inside the bar, so the next free one is right() + 1.
  EXPECT_EQ(bars_[2]->pos(), QPoint(bars_[1]->geometry().right() + 1, 28));
  EXPECT_EQ(strip_.height(), 28 + bars_[1]->height());
  bars_[1]->hide();
  bars_[2]->hide();
  EXPECT_EQ(strip_.height(), bars_[0]->height());  // the strip sizes itself
}

TEST_F(ToolStripTest, DraggingABarMovesIt) {
  QPoint grip(2, 2);
  QTest::mousePress(bars_[0], Qt::LeftButton, {}, grip);
  QTest::mouseMove(bars_[0], grip + QPoint(300, 0));
  QTest::mouseRelease(bars_[0], Qt::LeftButton, {}, grip + QPoint(300, 0));
  EXPECT_EQ(bars_[0]->pos(), QPoint(300, 0));
}

// A bar that does not fit is cut to the strip and shows its overflow arrow;
// the strip asks for room for each bar's place and arrow.
TEST_F(ToolStripTest, ABarThatDoesNotFitShowsItsOverflowArrow) {
  for (int i = 0; i < 6; ++i) bars_[2]->addAction(QString("more %1").arg(i));
  QCoreApplication::processEvents();
  auto arrow = [this] { return bars_[2]->findChild<QWidget*>("qt_toolbar_ext_button"); };
  EXPECT_TRUE(!arrow() || !arrow()->isVisible());
  EXPECT_EQ(strip_.minimumSizeHint().width(), bars_[2]->x() + bars_[2]->minimumSizeHint().width());
  // Half of the preferred width cannot hold all eight actions, which forces the cut.
  strip_.resize(bars_[2]->x() + bars_[2]->sizeHint().width() / 2, strip_.height());
  QCoreApplication::processEvents();
  EXPECT_EQ(bars_[2]->geometry().right(), strip_.width() - 1);
  ASSERT_NE(arrow(), nullptr);
  EXPECT_TRUE(arrow()->isVisible());
}

}  // namespace
}  // namespace dorvanel
