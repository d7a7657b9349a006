/*
 * Lets controls on a panel be selected, moved and resized with the mouse. An event filter feeds
 * mouse events to Press, Move and Release, while a handle calls HandlePressed itself. Both
 * gestures share anchor_, the screen position from which steps are counted, and frame_, the
 * dragged rectangle in coordinates of the control's parent. The control keeps its geometry until
 * the release, when the frame is applied to it and the handles return. moving_ and resizing_ tell
 * which gesture is running; switching the edit mode off or losing the control ends either.
 */
#include "FormDsg.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace dorvanel {

// A 5 x 5 black square that resizes the selected control; its mouse steps
// go to the panel.
class THandle : public QWidget {
 public:
  THandle(TFormDsg* panel, int index, Qt::CursorShape shape) : QWidget(panel), panel_(panel), index_(index) {
    setObjectName(QString("handle%1").arg(index));
    setAccessibleName(QString::fromUtf8("Маркер размера"));
    setFixedSize(5, 5);
    setCursor(shape);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    hide();
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) panel_->HandlePressed(index_, event->globalPosition().toPoint());
  }
  // Once the panel holds the grab, moves reach it through Move instead; without a grab they still
  // arrive here.
  void mouseMoveEvent(QMouseEvent* event) override {
    panel_->HandleMoved(event->globalPosition().toPoint(), event->buttons());
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) panel_->HandleReleased();
  }

 private:
  TFormDsg* panel_;
  int index_;
};

// The frame that follows the pointer: a 2-pixel gray border around the
// frame rectangle, 2 pixels outside it, over everything on the panel.
class TDesignFrame : public QWidget {
 public:
  explicit TDesignFrame(QWidget* parent) : QWidget(parent) {
    setObjectName("designFrame");
    // Mouse events pass through to what lies below, so the frame does not get in the way of a
    // drag.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QColor gray(127, 127, 127);
    const int w = width(), h = height();
    painter.fillRect(0, 0, w, 2, gray);
    painter.fillRect(0, h - 2, w, 2, gray);
    painter.fillRect(0, 0, 2, h, gray);
    painter.fillRect(w - 2, 0, 2, h, gray);
  }
};

namespace {

// The panels in the order of their construction; the last one takes design input.
std::vector<const TFormDsg*>& Registry() {
  // Built at the first call, so it exists before a panel registers.
  static std::vector<const TFormDsg*> panels;
  return panels;
}

struct HandleSpec {
  Qt::CursorShape shape;
  bool left, top, right, bottom;  // the edges it moves
};

// Indexed by the header's handle enum, as are the positions in PlaceHandles; a change of order
// must be made in all three.
constexpr HandleSpec kHandles[TFormDsg::kHandleCount] = {
    {Qt::SizeFDiagCursor, true, true, false, false},  {Qt::SizeVerCursor, false, true, false, false},
    {Qt::SizeBDiagCursor, false, true, true, false},  {Qt::SizeHorCursor, true, false, false, false},
    {Qt::SizeHorCursor, false, false, true, false},   {Qt::SizeBDiagCursor, true, false, false, true},
    {Qt::SizeVerCursor, false, false, false, true},   {Qt::SizeFDiagCursor, false, false, true, true},
};

// The far edges are inclusive: x 10 and width 30 give left 10 and right 39.
TFrameRect BoundsOf(const QWidget* control) {
  return {control->x(), control->y(), control->x() + control->width() - 1, control->y() + control->height() - 1};
}

bool IsMouse(QEvent::Type type) {
  return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
         type == QEvent::MouseMove || type == QEvent::MouseButtonRelease;
}

}  // namespace

TFormDsg::TFormDsg(QWidget* parent) : TPanelArea(parent) {
  setFocusPolicy(Qt::ClickFocus);
  for (int i = 0; i < kHandleCount; ++i) handles_[i] = new THandle(this, i, kHandles[i].shape);
  frameWidget_ = new TDesignFrame(this);
  installEventFilter(this);
  Registry().push_back(this);
}

TFormDsg::~TFormDsg() {
  // If this was the last panel, the one built before it takes design input again.
  std::erase(Registry(), this);
  // The components go with the panel; they must not call back into it.
  for (QWidget* component : components_) disconnect(component, nullptr, this, nullptr);
}

void TFormDsg::SetEditMode(bool on) {
  TPanelArea::SetEditMode(on);
  if (on) return;
  // A drag under way is dropped, not applied: the control stays where it was.
  HideHandles();
  frameWidget_->hide();
  moving_ = false;
  resizing_ = -1;
  if (mouseGrabber() == this) releaseMouse();
}

// Step divides by the grid, so a 0 must not be stored.
void TFormDsg::SetXGrid(int step) { xGrid_ = step == 0 ? 1 : step; }
void TFormDsg::SetYGrid(int step) { yGrid_ = step == 0 ? 1 : step; }

QWidget* TFormDsg::Handle(int index) const { return handles_[index]; }
bool TFormDsg::HandlesVisible() const { return handles_[0]->isVisible(); }
bool TFormDsg::FrameVisible() const { return frameWidget_->isVisible(); }

void TFormDsg::Own(QWidget* component) {
  components_.push_back(component);
  // destroyed is emitted from the QObject destructor, when the widget part is already gone; Forget
  // therefore takes a QObject and only compares its address.
  connect(component, &QObject::destroyed, this, [this](QObject* gone) { Forget(gone); });
  Watch(component);
}

void TFormDsg::DestroyComponent(QWidget* component) {
  // Forgetting now takes the component out of hit tests and the selection; the disconnect keeps
  // its later destruction from calling Forget again.
  Forget(component);
  disconnect(component, &QObject::destroyed, this, nullptr);
  component->hide();
  component->deleteLater();
}

void TFormDsg::RefreshSelection() {
  // During a gesture frame_ holds the dragged rectangle and must not be overwritten with the
  // control's old bounds.
  if (selection_.size() != 1 || moving_ || resizing_ >= 0) return;
  frame_ = BoundsOf(selection_.front());
  PlaceHandles();
}

void TFormDsg::RaiseDesignParts() {
  for (THandle* handle : handles_) handle->raise();
  frameWidget_->raise();
}

// A destroyed or deleted control leaves the selection, stops being the
// current control and takes the handles with it.
void TFormDsg::Forget(QObject* component) {
  std::erase(components_, component);
  // The erase comes first because it must run whatever current_ is. Losing an unselected component
  // leaves a running gesture alone.
  if (std::erase(selection_, component) || current_ == component) {
    HideHandles();
    frameWidget_->hide();
    current_ = nullptr;
    moving_ = false;
    resizing_ = -1;
  }
}

// --- Which events are design input -------------------------------------------

bool TFormDsg::HandlesDesignInput() const { return EditMode() && !Registry().empty() && Registry().back() == this; }

void TFormDsg::childEvent(QChildEvent* event) {
  TPanelArea::childEvent(event);
  if (event->added()) Watch(event->child());
}

// The handles and the frame handle their own events.
bool TFormDsg::IsOwnPart(const QObject* object) const {
  return object == frameWidget_ || std::find(handles_.begin(), handles_.end(), object) != handles_.end();
}

// Every widget inside the panel is watched, also those added to it later.
void TFormDsg::Watch(QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget) return;
  widget->installEventFilter(this);  // installing twice keeps one filter
  for (QObject* child : widget->children()) Watch(child);
}

bool TFormDsg::eventFilter(QObject* watched, QEvent* event) {
  // Children added to the panel itself come through childEvent; this catches those added deeper
  // down.
  if (event->type() == QEvent::ChildAdded && watched != this) {
    Watch(static_cast<QChildEvent*>(event)->child());
    return false;
  }
  // False lets the event go on to its widget, so controls react normally outside design mode.
  if (!IsMouse(event->type()) || !HandlesDesignInput() || IsOwnPart(watched)) return false;
  auto* widget = static_cast<QWidget*>(watched);
  // The controls' context menus are windows of their own, not part of the panel.
  if (widget != this && !isAncestorOf(widget)) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (mouse->button() != Qt::LeftButton) return false;
      // The hit test needs panel coordinates; the drag is measured in screen coordinates, which do
      // not depend on the widget that reports the event.
      return Press(widget->mapTo(this, mouse->position().toPoint()), mouse->globalPosition().toPoint());
    case QEvent::MouseMove:
      return Move(*mouse);
    default:
      return mouse->button() == Qt::LeftButton && Release();
  }
}

// --- Hit test ------------------------------------------------------------------

QPoint TFormDsg::OffsetOf(const QWidget* control) const { return control->mapTo(this, QPoint(0, 0)); }

QWidget* TFormDsg::ControlAt(QPoint point) const { return ControlAt(point, const_cast<TFormDsg*>(this)); }

// In ownership order, not stacking order; the box is one pixel wider and
// taller than the control.
QWidget* TFormDsg::ControlAt(QPoint point, QWidget* container) const {
  for (QWidget* component : components_) {
    if (component->parentWidget() != container) continue;
    QPoint offset = OffsetOf(component);
    // Both ends count: x 10 and width 30 are hit from 10 to 40, though the last pixel is column
    // 39.
    if (point.x() < offset.x() || point.x() > offset.x() + component->width() ||
        point.y() < offset.y() || point.y() > offset.y() + component->height())
      continue;
    bool holdsOwned = std::any_of(components_.begin(), components_.end(),
                                  [&](const QWidget* c) { return c->parentWidget() == component; });
    // The first box hit decides. If the point misses the owned children of a container, the result
    // is none, not the container, and later siblings are not tried.
    return holdsOwned ? ControlAt(point, component) : component;
  }
  return nullptr;
}

bool TFormDsg::Qualifies(QWidget* control) const {
  // The walk skips the control itself, so a root does not qualify unless it lies inside another
  // root.
  for (QWidget* w = control; w; w = w->parentWidget())
    if (w != control && std::find(roots_.begin(), roots_.end(), w) != roots_.end()) return true;
  return false;
}

// --- Press, move, release --------------------------------------------------------

bool TFormDsg::Press(QPoint point, QPoint global) {
  QWidget* control = ControlAt(point);
  if (roots_.empty()) roots_.push_back(window());
  if (!control || !Qualifies(control)) {
    // A miss drops the current control but leaves selection_ as it was; false lets the press go on
    // to the widget.
    HideHandles();
    current_ = nullptr;
    if (mouseGrabber() == this) releaseMouse();
    return false;
  }
  // Qt lets only visible widgets grab the mouse. The grab keeps the moves coming when the pointer
  // leaves the panel.
  if (isVisible()) grabMouse();
  HideHandles();
  current_ = control;
  selection_ = {control};
  moving_ = true;
  frame_ = BoundsOf(control);
  anchor_ = global;
  DrawFrame();
  // Emitted last, so a handler already sees the new selection and frame.
  emit OnSelectObject(this, control);
  return true;
}

QPoint TFormDsg::Step(QPoint global) const {
  QPoint d = global - anchor_;
  // With a grid of 8, a travel of 19 gives 16 and one of -7 gives 0.
  return {xGrid_ * (d.x() / xGrid_), yGrid_ * (d.y() / yGrid_)};  // truncates toward zero
}

// The anchor jumps to the pointer on each axis that moved a step, so the
// travel below one step is dropped.
void TFormDsg::FollowAnchor(QPoint global, QPoint step) {
  // Anchor 100, grid 8, pointer 111: the step is 8 and the anchor becomes 111, losing 3 pixels. An
  // axis without a step keeps its anchor, so slow travel adds up.
  if (step.x() != 0) anchor_.setX(global.x());
  if (step.y() != 0) anchor_.setY(global.y());
}

bool TFormDsg::Move(const QMouseEvent& event) {
  if (resizing_ >= 0) {
    HandleMoved(event.globalPosition().toPoint(), event.buttons());
    return true;
  }
  // An exact match: a second button or a modifier key pauses the frame without ending the drag.
  if (!current_ || event.buttons() != Qt::LeftButton || event.modifiers() != Qt::NoModifier) return false;
  QPoint global = event.globalPosition().toPoint();
  QPoint step = Step(global);
  if (step != QPoint()) {
    EraseFrame();
    frame_.left += step.x();
    frame_.right += step.x();
    frame_.top += step.y();
    frame_.bottom += step.y();
    FollowAnchor(global, step);
    DrawFrame();
  }
  // Sent also for moves too short for a grid step.
  emit OnMovingObject(this, selection_.empty() ? current_ : selection_.front());
  return true;
}

bool TFormDsg::Release() {
  if (resizing_ >= 0) {
    HandleReleased();
    return true;
  }
  if (mouseGrabber() == this) releaseMouse();
  moving_ = false;
  // There is no current control after a press that missed, or if it was destroyed during the drag.
  if (!current_) return false;
  EraseFrame();
  current_->move(frame_.left, frame_.top);
  PlaceHandles();
  ShowHandles();
  current_->parentWidget()->update();
  current_->update();
  setFocus(Qt::MouseFocusReason);
  return true;
}

// --- Resizing with a handle ---------------------------------------------------------

void TFormDsg::HandlePressed(int index, QPoint global) {
  HideHandles();
  anchor_ = global;
  resizing_ = index;
  if (isVisible()) grabMouse();  // the handles are hidden while the frame moves
  // frame_ is not read anew here; it still holds the bounds left by the last press, release or
  // RefreshSelection.
  if (selection_.size() == 1) DrawFrame();
}

void TFormDsg::HandleMoved(QPoint global, Qt::MouseButtons buttons) {
  // Unlike in Move, other buttons may be held along with the left one.
  if (resizing_ < 0 || !(buttons & Qt::LeftButton)) return;
  QPoint step = Step(global);
  if (selection_.size() != 1) return;
  bool moved = step != QPoint();
  if (moved) EraseFrame();
  // Only this handle's edges move: with the top middle one, sideways travel leaves the frame
  // unchanged.
  const HandleSpec& h = kHandles[resizing_];
  if (h.top) frame_.top += step.y();
  if (h.bottom) frame_.bottom += step.y();
  if (h.right) frame_.right += step.x();
  if (h.left) frame_.left += step.x();
  FollowAnchor(global, step);
  if (moved) DrawFrame();
}

// A frame turned inside out still leaves a control of one pixel.
void TFormDsg::HandleReleased() {
  if (resizing_ < 0) return;
  resizing_ = -1;
  if (mouseGrabber() == this) releaseMouse();
  if (selection_.size() == 1) {
    QWidget* control = selection_.front();
    EraseFrame();
    // Inclusive edges 10 and 39 give a width of 30; with the right edge dragged to 5 the sum is
    // -4, and 1 is used.
    control->setGeometry(frame_.left, frame_.top, std::max(1, frame_.right - frame_.left + 1),
                         std::max(1, frame_.bottom - frame_.top + 1));
    control->parentWidget()->update();
    control->update();
    PlaceHandles();
  }
  ShowHandles();
}

// --- Frame and handles ------------------------------------------------------------

void TFormDsg::DrawFrame() {
  HideHandles();
  if (selection_.size() != 1) return;
  QWidget* parent = selection_.front()->parentWidget();
  // frame_ is in the parent's coordinates, so the frame widget must have the same parent.
  // setParent hides it, hence the show below.
  if (frameWidget_->parentWidget() != parent) frameWidget_->setParent(parent);
  // Two pixels more on each side: edges 10 and 39 give x 8 and width 34.
  frameWidget_->setGeometry(frame_.left - 2, frame_.top - 2, frame_.right - frame_.left + 5,
                            frame_.bottom - frame_.top + 5);
  frameWidget_->raise();
  frameWidget_->show();
}

void TFormDsg::EraseFrame() { frameWidget_->hide(); }

// Each square is centred on the control's outermost pixel row or column.
void TFormDsg::PlaceHandles() {
  if (selection_.size() != 1) return;
  const QWidget* control = selection_.front();
  // The handles are children of the panel, so a control in a nested container needs its position
  // mapped to the panel.
  const QPoint at = OffsetOf(control);
  const int x = at.x(), y = at.y(), w = control->width(), h = control->height();
  // For x 10 and width 30 the squares start at 8, 23 and 37, with their centres on columns 10, 25
  // and 39.
  const QPoint corners[kHandleCount] = {
      {x - 2, y - 2},         {x + w / 2 - 2, y - 2},         {x + w - 3, y - 2},
      {x - 2, y + h / 2 - 2}, {x + w - 3, y + h / 2 - 2},     {x - 2, y + h - 3},
      {x + w / 2 - 2, y + h - 3}, {x + w - 3, y + h - 3},
  };
  for (int i = 0; i < kHandleCount; ++i) handles_[i]->move(corners[i]);
}

void TFormDsg::ShowHandles() {
  if (selection_.size() != 1) return;
  for (THandle* handle : handles_) {
    // Controls added or raised since would otherwise cover the handle.
    handle->raise();
    handle->show();
  }
}

void TFormDsg::HideHandles() {
  for (THandle* handle : handles_) handle->hide();
}

}  // namespace dorvanel
