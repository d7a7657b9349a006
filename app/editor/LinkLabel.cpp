/*
 * Turns a label into a link with one command signal: mouse, keyboard and accessibility actions all
 * end in clicked. Hover and focus events only recolour the caption, through ShowState, which works
 * the colour out afresh each time.
 */
#include "LinkLabel.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>

namespace dorvanel {
namespace {

// Screen readers and desktop test tools see a link they can press.
class LinkAccessible : public QAccessibleWidget {
 public:
  explicit LinkAccessible(TLinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) {}
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& action) override {
    if (action == pressAction()) emit static_cast<TLinkLabel*>(widget())->clicked();
  }
};

// Qt asks the installed factories about other objects too; null leaves those to the next one.
QAccessibleInterface* LinkAccessibility(const QString&, QObject* object) {
  auto* link = qobject_cast<TLinkLabel*>(object);
  return link ? new LinkAccessible(link) : nullptr;
}

}  // namespace

TLinkLabel::TLinkLabel(const QString& caption, const char* name, QWidget* parent) : QLabel(caption, parent) {
  setObjectName(name);
  setAccessibleName(caption);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  // The static runs the installation once, with the first label; the comma supplies a value
  // because installFactory returns none.
  [[maybe_unused]] static const bool installed = (QAccessible::installFactory(LinkAccessibility), true);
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
