/*
 * Holds tool bars at freely chosen places and sizes the strip around them. Adding, moving, showing
 * or hiding a bar ends in Relayout, which separates bars sharing a row, fits their widths, fixes
 * the strip's height and signals the width it needs; a resize of the strip only fits the widths
 * again. The strip filters its bars' events to learn of such changes and to do the dragging
 * itself.
 */
#include "ToolStrip.h"

#include <QEvent>
#include <QMouseEvent>
#include <QToolBar>

#include <algorithm>

namespace dorvanel {

TToolStrip::TToolStrip(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TToolStrip::AddBar(QToolBar* bar, QPoint position) {
  bar->setParent(this);
  bar->setMovable(false);
  bar->move(position);
  bar->installEventFilter(this);
  bars_ << bar;
  Relayout();
}

void TToolStrip::MoveBar(QToolBar* bar, QPoint position) {
  bar->move(QPoint(std::max(0, position.x()), std::max(0, position.y())));
  Relayout();
}

QSize TToolStrip::sizeHint() const {
  int bottom = 0;
  // isHidden asks about the bar's own state, so bars count even before the window is on screen.
  for (QToolBar* bar : bars_)
    if (!bar->isHidden()) bottom = std::max(bottom, bar->y() + bar->sizeHint().height());
  return {200, bottom};
}

QSize TToolStrip::minimumSizeHint() const {
  int right = 0;
  for (QToolBar* bar : bars_)
    if (!bar->isHidden()) right = std::max(right, bar->x() + bar->minimumSizeHint().width());
  return {right, sizeHint().height()};
}

// Each bar as wide as it wants, or as the strip leaves it.
void TToolStrip::FitWidths() {
  for (QToolBar* bar : bars_) {
    // In a strip 300 wide, a bar at 200 that wants 150 and needs 40 gets 100; at 280 it still gets
    // 40.
    const int room = std::max(width() - bar->x(), bar->minimumSizeHint().width());
    bar->resize(std::min(bar->sizeHint().width(), room), bar->sizeHint().height());
  }
}

// Bars keep their positions, except that a bar never covers the one before
// it in its row: it moves right to that bar's end.
void TToolStrip::Relayout() {
  QList<QToolBar*> shown;
  for (QToolBar* bar : bars_) {
    // Full width first: collisions are measured on uncut bars, and FitWidths cuts them afterwards.
    bar->resize(bar->sizeHint());
    if (!bar->isHidden()) shown << bar;
  }
  std::sort(shown.begin(), shown.end(), [](QToolBar* a, QToolBar* b) {
    return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
  });
  for (qsizetype i = 1; i < shown.size(); ++i) {
    QToolBar* before = shown[i - 1];
    QToolBar* bar = shown[i];
    // right() is the last pixel inside: a bar 120 wide at 0 ends at 119, so one at 50 moves to
    // 120.
    if (bar->y() == before->y() && bar->x() < before->geometry().right() + 1)
      bar->move(before->geometry().right() + 1, bar->y());
  }
  FitWidths();
  updateGeometry();
  setFixedHeight(sizeHint().height());
  emit MinimumWidthChanged(minimumSizeHint().width());
}

void TToolStrip::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitWidths();
}

bool TToolStrip::eventFilter(QObject* watched, QEvent* event) {
  auto* bar = qobject_cast<QToolBar*>(watched);
  if (!bar) return false;
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::LayoutRequest:
      Relayout();
      break;
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) break;
      dragged_ = bar;
      dragOffset_ = mouse->position().toPoint();
      return true;
    }
    case QEvent::MouseMove:
      if (dragged_ == bar) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Subtracting the grabbed point keeps that spot of the bar under the cursor.
        MoveBar(bar, mapFromGlobal(mouse->globalPosition().toPoint()) - dragOffset_);
        return true;
      }
      break;
    case QEvent::MouseButtonRelease:
      if (dragged_ == bar) {
        dragged_ = nullptr;
        return true;
      }
      break;
    default:
      break;
  }
  return false;
}

}  // namespace dorvanel
