// The designer driven with the mouse: selection, grid steps, the hit box,
// the handles and the end of a move.

#include "PanelFixture.h"

#include "Cp1251Literal.h"
#include "ColorValue.h"
#include "FLabel.h"
#include "FeditEx.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QMenu>
#include <QSignalSpy>

namespace dorvanel::test {
namespace {

class DesignerTest : public PanelTest {
 protected:
  DesignerTest() { panel_->SetEditMode(true); }

  TFLabel* Label(QPoint at, const std::string& caption = "Label") {
    auto* label = Add<TFLabel>(TScins::kLabel, at);
    label->SetCaption(caption);
    return label;
  }
  // Press at `from` inside `w`, move through `path` (offsets from `from`), release.
  void Drag(QWidget* w, QPoint from, const std::vector<QPoint>& path) {
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    for (QPoint d : path) QTest::mouseMove(w, from + d);
    QTest::mouseRelease(w, Qt::LeftButton, {}, from + (path.empty() ? QPoint() : path.back()));
  }
};

TEST_F(DesignerTest, ClickWithoutMovementSelectsAndShowsTheHandles) {
  TFLabel* label = Label({20, 24});
  window_.activateWindow();
  Drag(label, {3, 3}, {});
  EXPECT_EQ(panel_->CurrentControl(), label);
  EXPECT_EQ(label->pos(), QPoint(20, 24));
  EXPECT_TRUE(panel_->HandlesVisible());
  EXPECT_FALSE(panel_->Moving());
  EXPECT_FALSE(panel_->FrameVisible());
  const int w = label->width(), h = label->height();
  EXPECT_EQ(panel_->Handle(TFormDsg::hTopLeft)->pos(), QPoint(18, 22));
  EXPECT_EQ(panel_->Handle(TFormDsg::hBottomRight)->pos(), QPoint(20 + w - 3, 24 + h - 3));
  EXPECT_EQ(panel_->Handle(TFormDsg::hMiddleRight)->pos(), QPoint(20 + w - 3, 24 + h / 2 - 2));
  EXPECT_EQ(window_.focusWidget(), panel_);
}

TEST_F(DesignerTest, DragMovesInGridStepsTruncatedTowardZero) {
  struct Case {
    std::vector<QPoint> path;
    QPoint moved;
  } cases[] = {
      {{{3, 3}}, {0, 0}},
      {{{5, 5}}, {4, 4}},
      {{{7, -7}}, {4, -4}},
      {{{0, 0}, {7, 0}, {9, 0}, {11, 0}}, {8, 0}},  // the anchor jumps at each step
  };
  for (const Case& c : cases) {
    TFLabel* label = Label({40, 40});
    Drag(label, {2, 2}, c.path);
    EXPECT_EQ(label->pos(), QPoint(40, 40) + c.moved) << c.path.back().x();
    panel_->DestroyComponent(label);
  }
}

TEST_F(DesignerTest, DragPastTheEdgeGivesNegativeCoordinates) {
  TFLabel* label = Label({5, 6});
  Drag(label, {2, 2}, {{-8, -8}});
  EXPECT_EQ(label->pos(), QPoint(-3, -2));
}

TEST_F(DesignerTest, HitBoxIsOnePixelWiderAndTaller) {
  TFLabel* label = Label({20, 20});
  const QPoint corner(20 + label->width(), 20 + label->height());
  EXPECT_EQ(panel_->ControlAt(corner), label);
  EXPECT_EQ(panel_->ControlAt(corner + QPoint(1, 0)), nullptr);
  EXPECT_EQ(panel_->ControlAt(corner + QPoint(0, 1)), nullptr);
  QTest::mouseClick(panel_, Qt::LeftButton, {}, corner);  // the panel's own surface there
  EXPECT_EQ(panel_->CurrentControl(), label);
}

TEST_F(DesignerTest, OverlapSelectsTheControlCreatedFirst) {
  TFLabel* first = Label({20, 20}, "First label");
  TFLabel* second = Label({24, 22}, "Second label");
  ASSERT_TRUE(second->geometry().intersects(first->geometry()));
  QTest::mouseClick(second, Qt::LeftButton, {}, {2, 2});  // the second lies on top there
  EXPECT_EQ(panel_->CurrentControl(), first);
}

TEST_F(DesignerTest, PressOnEmptySpaceDeselectsAndMarksTheInsertionPoint) {
  TFLabel* label = Label({20, 20});
  Drag(label, {2, 2}, {});
  QTest::mouseClick(panel_, Qt::LeftButton, {}, {300, 150});
  EXPECT_EQ(panel_->CurrentControl(), nullptr);
  EXPECT_FALSE(panel_->HandlesVisible());
  EXPECT_EQ(TScins::InsertionPoint(), QPoint(300, 150));
}

TEST_F(DesignerTest, HandlesResizeTheirEdgesInGridSteps) {
  struct Case {
    int handle;
    QPoint drag;
    QRect expected;  // from (40, 40, 80, 40)
  } cases[] = {
      {TFormDsg::hTopLeft, {8, 8}, QRect(48, 48, 72, 32)},
      {TFormDsg::hMiddleRight, {8, 5}, QRect(40, 40, 88, 40)},
      {TFormDsg::hBottomMiddle, {9, 6}, QRect(40, 40, 80, 44)},
      {TFormDsg::hBottomRight, {0, 0}, QRect(40, 40, 80, 40)},  // grabbed and let go
  };
  for (const Case& c : cases) {
    TFLabel* label = Label({40, 40});
    label->resize(80, 40);
    Drag(label, {2, 2}, {});
    QWidget* handle = panel_->Handle(c.handle);
    QTest::mousePress(handle, Qt::LeftButton, {}, {2, 2});
    EXPECT_FALSE(panel_->HandlesVisible());
    // The panel holds the mouse while the frame moves.
    QPoint at = panel_->mapFromGlobal(handle->mapToGlobal(QPoint(2, 2)));
    QTest::mouseMove(panel_, at + c.drag);
    QTest::mouseRelease(panel_, Qt::LeftButton, {}, at + c.drag);
    EXPECT_EQ(label->geometry(), c.expected) << c.handle;
    EXPECT_TRUE(panel_->HandlesVisible());
    panel_->DestroyComponent(label);
  }
}

// The line would keep the mouse for its own text selection; the panel's
// filter still sees the move and the release.
TEST_F(DesignerTest, MoveOverAnInputLineEndsOnRelease) {
  auto* edit = Add<TFeditEx>(TScins::kEdit, {40, 40});
  QWidget* inside = edit->viewport();
  QTest::mousePress(inside, Qt::LeftButton, {}, {5, 5});
  EXPECT_TRUE(panel_->Moving());
  QTest::mouseMove(inside, {13, 5});
  QTest::mouseRelease(inside, Qt::LeftButton, {}, {13, 5});
  EXPECT_FALSE(panel_->Moving());
  EXPECT_EQ(edit->pos(), QPoint(48, 40));
  EXPECT_TRUE(panel_->HandlesVisible());
  EXPECT_TRUE(edit->textCursor().selectedText().isEmpty());
}

TEST_F(DesignerTest, LabelClickRunsItsScriptOnlyOutsideDesignMode) {
  TFLabel* label = Label({20, 20});
  label->SetLink(true);
  label->SetScriptRun(true);
  label->SetScript("begin end.");
  QSignalSpy runs(panel_, &TPanelArea::ScriptRequested);
  QTest::mouseClick(label, Qt::LeftButton, {}, {2, 2});
  EXPECT_EQ(runs.count(), 0);
  EXPECT_EQ(panel_->CurrentControl(), label);
  panel_->SetEditMode(false);
  EXPECT_FALSE(panel_->HandlesVisible());
  QTest::mouseClick(label, Qt::LeftButton, {}, {2, 2});
  ASSERT_EQ(runs.count(), 1);
  EXPECT_EQ(runs[0][0].value<std::string>(), "begin end.");
}

// A message box the script shows takes the pointer's leaving: once the
// script is done, a label the pointer has left shows its plain colour again.
TEST_F(DesignerTest, LabelLeftDuringItsScriptShowsItsLeaveColour) {
  TFLabel* label = Label({20, 20});
  label->SetLink(true);
  label->SetScriptRun(true);
  panel_->SetEditMode(false);
  QObject::connect(panel_, &TPanelArea::ScriptRequested, [&] {
    QCursor::setPos(panel_->mapToGlobal(QPoint(300, 300)));
  });
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)));
  QApplication::sendEvent(label, &enter);
  ASSERT_EQ(label->palette().color(QPalette::WindowText), ResolveColor(label->ColorEnter()));
  QTest::mouseClick(label, Qt::LeftButton, {}, {2, 2});
  EXPECT_EQ(label->palette().color(QPalette::WindowText), ResolveColor(label->ColorLeave()));
}

TEST_F(DesignerTest, DestroyedControlLeavesTheSelection) {
  TFLabel* label = Label({20, 20});
  Drag(label, {2, 2}, {});
  ASSERT_TRUE(panel_->HandlesVisible());
  delete label;
  EXPECT_EQ(panel_->CurrentControl(), nullptr);
  EXPECT_TRUE(panel_->Selection().empty());
  EXPECT_FALSE(panel_->HandlesVisible());
  QTest::mouseClick(panel_, Qt::LeftButton, {}, {100, 100});  // nothing left to touch
  EXPECT_TRUE(panel_->Components().empty());
}

TEST_F(DesignerTest, DeletingAnotherControlKeepsTheSelection) {
  TFLabel* kept = Label({20, 20});
  Drag(kept, {2, 2}, {});
  TFLabel* other = Label({100, 100});
  other->ContextMenu()->findChild<QAction*>("Delete")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(panel_->CurrentControl(), kept);
  EXPECT_TRUE(panel_->HandlesVisible());
}


// Adding a control or restacking the labels raises the fields; the handles
// of the selection stay in front of them, where the user can grab them.
TEST_F(DesignerTest, HandlesStayInFrontWhenControlsAreAddedOrRestacked) {
  auto* edit = Add<TFeditEx>(TScins::kEdit, {40, 40});
  Add<TFeditEx>(TScins::kEdit, {40, 60});  // under the bottom handles
  Drag(edit, {5, 5}, {});
  ASSERT_TRUE(panel_->HandlesVisible());
  auto handlesInFront = [&] {
    for (int i = 0; i < TFormDsg::kHandleCount; ++i) {
      QWidget* handle = panel_->Handle(i);
      if (panel_->childAt(handle->geometry().center()) != handle) return false;
    }
    return true;
  };
  EXPECT_TRUE(handlesInFront());
  TFLabel* label = Label({150, 150});
  EXPECT_TRUE(handlesInFront());
  label->ContextMenu()->findChild<QAction*>("BringToFront")->trigger();
  EXPECT_TRUE(handlesInFront());
}

// A click in a control's context menu is no press on the panel.
TEST_F(DesignerTest, ClicksInAControlsMenuLeaveTheSelection) {
  TFLabel* kept = Label({20, 20});
  Drag(kept, {2, 2}, {});
  TFLabel* other = Label({100, 100});
  QTest::mousePress(other->ContextMenu(), Qt::LeftButton, {}, {5, 5});
  EXPECT_EQ(panel_->CurrentControl(), kept);
  EXPECT_TRUE(panel_->HandlesVisible());
}


}  // namespace
}  // namespace dorvanel::test
