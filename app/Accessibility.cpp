#include "Accessibility.h"

#include "MenuBarButton.h"
#include "QtText.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace dorvanel {
namespace {

constexpr const char* kPanelTitle = "statusPanelTitle";

// A status panel: named by what it shows, described by what it is; its
// value is its text as well.
class StatusPanelAccessible : public QAccessibleWidget {
 public:
  explicit StatusPanelAccessible(QLabel* panel) : QAccessibleWidget(panel, QAccessible::StaticText) {}
  QString text(QAccessible::Text t) const override {
    const QString shown = static_cast<const QLabel*>(widget())->text();
    const QString title = widget()->property(kPanelTitle).toString();
    switch (t) {
      case QAccessible::Name: return shown.isEmpty() ? title : shown;
      case QAccessible::Description: return title;
      case QAccessible::Value: return shown;
      default: return QAccessibleWidget::text(t);
    }
  }
};

// A main-menu button holds its menu, as a menu bar's item does: the menu's
// items can be read, and chosen, before it opens.
class MenuButtonAccessible : public QAccessibleWidget {
 public:
  explicit MenuButtonAccessible(TMenuBarButton* button) : QAccessibleWidget(button, QAccessible::ButtonMenu) {}
  QMenu* Menu() const { return static_cast<TMenuBarButton*>(widget())->menu(); }
  int childCount() const override { return Menu() ? 1 : 0; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 && Menu() ? QAccessible::queryAccessibleInterface(Menu()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child && Menu() && child->object() == Menu() ? 0 : -1;
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.hasPopup = true;
    s.expanded = Menu() && Menu()->isVisible();
    s.collapsed = !s.expanded;
    return s;
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Accelerator)
      return QKeySequence::mnemonic(static_cast<TMenuBarButton*>(widget())->text()).toString(QKeySequence::NativeText);
    return QAccessibleWidget::text(t);
  }
  QStringList actionNames() const override { return {showMenuAction()}; }
  // The menu runs its own loop: it opens once the reader's request is answered.
  void doAction(const QString& action) override {
    if (action != showMenuAction()) return;
    auto* button = static_cast<TMenuBarButton*>(widget());
    QTimer::singleShot(0, button, [button] { button->showMenu(); });
  }
};

QAccessibleInterface* Interfaces(const QString&, QObject* object) {
  if (auto* button = qobject_cast<TMenuBarButton*>(object)) return new MenuButtonAccessible(button);
  auto* label = qobject_cast<QLabel*>(object);
  if (label && label->property(kPanelTitle).isValid()) return new StatusPanelAccessible(label);
  return nullptr;
}

// Parts Qt makes without a name. A tool bar's extension button shows only
// when the bar does not fit; it is named with its bar.
void NameNameless(QWidget* widget) {
  if (auto* bar = qobject_cast<QToolBar*>(widget))
    for (QWidget* more : bar->findChildren<QToolButton*>("qt_toolbar_ext_button", Qt::FindDirectChildrenOnly))
      if (more->accessibleName().isEmpty()) more->setAccessibleName(U("Остальные кнопки панели"));
  if (!widget->accessibleName().isEmpty()) return;
  if (auto* scroll = qobject_cast<QScrollBar*>(widget))
    widget->setAccessibleName(scroll->orientation() == Qt::Vertical ? U("Прокрутка по вертикали")
                                                                    : U("Прокрутка по горизонтали"));
  else if (auto* box = qobject_cast<QComboBox*>(widget->parentWidget()); box && box->lineEdit() == widget)
    widget->setAccessibleName(box->accessibleName());  // the text part of an editable box is the box
}

}  // namespace

// The panel keeps no name of its own, so that a label tells screen readers
// of each new text as a change of its name.
void MakeStatusPanel(QLabel* panel, const QString& title) {
  panel->setProperty(kPanelTitle, title);
  panel->setAccessibleDescription(title);
}

TAccessibility::TAccessibility(QObject* parent) : QObject(parent) {
  [[maybe_unused]] static const bool installed = (QAccessible::installFactory(Interfaces), true);
  qApp->installEventFilter(this);
}

bool TAccessibility::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Polish && watched->isWidgetType()) NameNameless(static_cast<QWidget*>(watched));
  return false;
}

}  // namespace dorvanel
