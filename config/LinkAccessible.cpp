/*
 * Asks isLink_ again on every query, so role, state and actions follow the label without this
 * object keeping a copy.
 */
#include "LinkAccessible.h"

namespace dorvanel {

TLinkAccessible::TLinkAccessible(QWidget* label, std::function<bool()> isLink, std::function<void()> press)
    : QAccessibleWidget(label, QAccessible::Link), isLink_(std::move(isLink)), press_(std::move(press)) {}

QAccessible::Role TLinkAccessible::role() const { return isLink_() ? QAccessible::Link : QAccessible::StaticText; }

QAccessible::State TLinkAccessible::state() const {
  QAccessible::State s = QAccessibleWidget::state();
  s.linked = isLink_();
  return s;
}

QStringList TLinkAccessible::actionNames() const {
  return isLink_() ? QStringList{pressAction()} : QStringList{};
}

void TLinkAccessible::doAction(const QString& action) {
  // Checked again here, since the label may have stopped being a link after its action names were
  // read.
  if (action == pressAction() && isLink_()) press_();
}

}  // namespace dorvanel
