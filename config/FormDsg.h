#pragma once
// The designer panel: while EditMode is on, a left-button press on one of
// the controls it owns selects that control, dragging moves it in steps of
// the grid, and eight small handles around the selected control resize it.
// While EditMode is off it is an ordinary panel.
//
// Press, move and release are seen through an event filter on the panel and
// on every widget inside it, so they are handled wherever the pointer is;
// during a move or a resize the panel holds the mouse grab. The handles are
// small black widgets above the controls, and the frame that follows the
// pointer is a widget drawn over them.

#include "PanelArea.h"

#include <QPoint>
#include <QPointer>

#include <array>
#include <vector>

class QMouseEvent;

namespace dorvanel {

class THandle;
class TDesignFrame;

// A frame rectangle: right and bottom are inclusive.
struct TFrameRect {
  int left = 0, top = 0, right = -1, bottom = -1;
  bool operator==(const TFrameRect&) const = default;
};

class TFormDsg : public TPanelArea {
  Q_OBJECT

 public:
  // The handles, in their fixed order.
  enum { hTopLeft, hTopMiddle, hTopRight, hMiddleLeft, hMiddleRight, hBottomLeft, hBottomMiddle,
         hBottomRight, kHandleCount };

  explicit TFormDsg(QWidget* parent = nullptr);
  ~TFormDsg() override;

  // Switching it off hides the handles; the selection stays.
  void SetEditMode(bool on) override;
  int XGrid() const { return xGrid_; }
  int YGrid() const { return yGrid_; }
  void SetXGrid(int step);  // a step of 0 counts as 1
  void SetYGrid(int step);
  // The design roots: a control can be selected only inside one of them.
  // Empty at a press, it takes the panel's window.
  std::vector<QWidget*>& DesingComponent() { return roots_; }

  // The components the panel owns, in the order it came to own them.
  const std::vector<QWidget*>& Components() const { return components_; }
  // The owned component at a point of the panel (inclusive box, first owned
  // wins, descending into owned containers), or none.
  QWidget* ControlAt(QPoint point) const;

  QWidget* CurrentControl() const { return current_; }
  const std::vector<QWidget*>& Selection() const { return selection_; }
  TFrameRect Frame() const { return frame_; }
  bool Moving() const { return moving_; }
  QWidget* Handle(int index) const;
  bool HandlesVisible() const;
  bool FrameVisible() const;

  // Takes `component` (a widget inside the panel) as owned; it leaves the
  // designer by itself when destroyed.
  void Own(QWidget* component);
  // "Удалить": the component leaves the panel at once and is destroyed as
  // soon as the event that asked for it is over.
  void DestroyComponent(QWidget* component);
  // The selected control was moved or resized by other means (the panel's
  // anchors): its frame and handles follow it.
  void RefreshSelection();
  // The handles and the frame back above the controls after these were
  // restacked.
  void RaiseDesignParts();

 signals:
  void OnSelectObject(QObject* sender, QWidget* component);
  void OnMovingObject(QObject* sender, QWidget* component);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void childEvent(QChildEvent* event) override;

 private:
  friend class THandle;

  bool HandlesDesignInput() const;
  void Watch(QObject* object);
  bool IsOwnPart(const QObject* object) const;
  QWidget* ControlAt(QPoint point, QWidget* container) const;
  bool Qualifies(QWidget* control) const;
  bool Press(QPoint point, QPoint global);
  bool Move(const QMouseEvent& event);
  bool Release();
  void Forget(QObject* component);
  // Grid steps of the pointer since the anchor, truncated toward zero.
  QPoint Step(QPoint global) const;
  void FollowAnchor(QPoint global, QPoint step);
  void DrawFrame();
  void EraseFrame();
  void PlaceHandles();
  void ShowHandles();
  void HideHandles();
  QPoint OffsetOf(const QWidget* control) const;
  // The handle's three mouse steps.
  void HandlePressed(int index, QPoint global);
  void HandleMoved(QPoint global, Qt::MouseButtons buttons);
  void HandleReleased();

  std::array<THandle*, kHandleCount> handles_{};
  TDesignFrame* frameWidget_ = nullptr;
  QPoint anchor_;
  TFrameRect frame_;
  bool moving_ = false;
  int resizing_ = -1;  // the handle being dragged
  std::vector<QWidget*> selection_;
  QWidget* current_ = nullptr;
  int xGrid_ = 1, yGrid_ = 1;
  std::vector<QWidget*> roots_;
  std::vector<QWidget*> components_;
};

}  // namespace dorvanel
