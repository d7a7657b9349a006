#pragma once
// A label that acts like a link as screen readers see it: while it is one,
// its role is Link and its one action, press, does what a click does;
// otherwise it is static text. Every such label of the program shows
// itself this way, so one kind of control has one role.

#include <QAccessibleWidget>

#include <functional>

namespace dorvanel {

class TLinkAccessible : public QAccessibleWidget {
 public:
  TLinkAccessible(QWidget* label, std::function<bool()> isLink, std::function<void()> press);

  QAccessible::Role role() const override;
  QAccessible::State state() const override;
  QStringList actionNames() const override;
  void doAction(const QString& action) override;

 private:
  std::function<bool()> isLink_;
  std::function<void()> press_;
};

}  // namespace dorvanel
