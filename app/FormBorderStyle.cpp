/*
 * Translates a border style number into Qt window flags and size limits, then restores the
 * window's geometry and visibility.
 */
#include "FormBorderStyle.h"

#include <QWidget>

namespace dorvanel {

void ApplyFormBorderStyle(QWidget* window, int style) {
  if (style < 0 || style >= kBorderStyleCount) style = bsSizeable;
  // Read before setWindowFlags, which hides a shown window; without the show at the end it would
  // stay hidden.
  const bool visible = window->isVisible();
  const QRect place = window->geometry();
  Qt::WindowFlags flags = Qt::Window;
  if (style == bsNone) flags |= Qt::FramelessWindowHint;
  if (style == bsDialog) flags = Qt::Dialog;
  if (style == bsToolWindow || style == bsSizeToolWin) flags = Qt::Tool;
  window->setWindowFlags(flags);
  const bool sizeable = style == bsSizeable || style == bsSizeToolWin;
  if (sizeable)
    window->setMinimumSize(0, 0), window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  else
    window->setFixedSize(place.size());
  window->setGeometry(place);
  if (visible) window->show();
}

}  // namespace dorvanel
