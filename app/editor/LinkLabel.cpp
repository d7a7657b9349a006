#include "LinkLabel.h"

#include "LinkAccessible.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace dorvanel {
namespace {

QAccessibleInterface* LinkAccessibility(const QString&, QObject* object) {
  auto* link = qobject_cast<TLinkLabel*>(object);
  return link ? new TLinkAccessible(link, [] { return true; }, [link] { emit link->clicked(); }) : nullptr;
}

}  // namespace

// The caption comes once the link is whole: a screen reader that hears of
// it earlier would know the link for good as the plain label it was then.
TLinkLabel::TLinkLabel(const QString& caption, const char* name, QWidget* parent) : QLabel(parent) {
  [[maybe_unused]] static const bool installed = (QAccessible::installFactory(LinkAccessibility), true);
  setObjectName(name);
  setAccessibleName(caption);
  setText(caption);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  QFont underlined = font();
  underlined.setUnderline(true);
  setFont(underlined);
  ShowState();
}

void TLinkLabel::ShowState() {
  QPalette p = palette();
  p.setColor(QPalette::WindowText, hovered_ || hasFocus() ? Qt::red : Qt::blue);
  setPalette(p);
}

void TLinkLabel::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  ShowState();
  QLabel::enterEvent(event);
}

void TLinkLabel::leaveEvent(QEvent* event) {
  hovered_ = false;
  ShowState();
  QLabel::leaveEvent(event);
}

void TLinkLabel::focusInEvent(QFocusEvent* event) {
  QLabel::focusInEvent(event);
  ShowState();
}

void TLinkLabel::focusOutEvent(QFocusEvent* event) {
  QLabel::focusOutEvent(event);
  ShowState();
}

void TLinkLabel::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Space: case Qt::Key_Return: case Qt::Key_Enter:
      emit clicked();
      // Returning without the base class keeps the key accepted, so it does not travel on to the
      // parent.
      return;
    default:
      QLabel::keyPressEvent(event);
  }
}

// A click is a release over the caption, as for a button.
void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  // The label that was pressed also gets a release outside it, which the rectangle check drops. A
  // handler must not delete the label outright, as the base call follows.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
  QLabel::mouseReleaseEvent(event);
}

}  // namespace dorvanel
