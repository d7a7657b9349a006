#include "LinkLabel.h"

#include <QMouseEvent>

namespace dorvanel {

TLinkLabel::TLinkLabel(const QString& caption, const char* name, QWidget* parent) : QLabel(caption, parent) {
  setObjectName(name);
  setAccessibleName(caption);
  setCursor(Qt::PointingHandCursor);
  QFont underlined = font();
  underlined.setUnderline(true);
  setFont(underlined);
  SetColor(Qt::blue);
}

void TLinkLabel::SetColor(Qt::GlobalColor color) {
  QPalette p = palette();
  p.setColor(QPalette::WindowText, color);
  setPalette(p);
}

void TLinkLabel::enterEvent(QEnterEvent* event) {
  SetColor(Qt::red);
  QLabel::enterEvent(event);
}

void TLinkLabel::leaveEvent(QEvent* event) {
  SetColor(Qt::blue);
  QLabel::leaveEvent(event);
}

// A click is a release over the caption, as for a button.
void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
  QLabel::mouseReleaseEvent(event);
}

}  // namespace dorvanel
