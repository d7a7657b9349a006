/*
 * Builds the editing submenu for a control's menu and decides each time it opens whether settings
 * can be chosen, since the control's parent may have changed since.
 */
#include "ControlMenu.h"

#include "Scins.h"

#include <QMenu>

namespace dorvanel {

void AddEditMenu(QMenu* menu, QWidget* control, std::function<void()> setup, std::function<bool()> canSetup) {
  QMenu* edit = menu->addMenu(QString::fromUtf8("Правка"));
  edit->menuAction()->setObjectName("Edit");
  QAction* settings = edit->addAction(QString::fromUtf8("Настроить..."));
  settings->setObjectName("Setup");
  // With `control` as context object, the connection ends when the control is destroyed.
  QObject::connect(settings, &QAction::triggered, control, std::move(setup));
  // On a panel, the panel's owner opens the dialogs.
  QObject::connect(edit, &QMenu::aboutToShow, control, [control, settings, canSetup = std::move(canSetup)] {
    auto* panel = qobject_cast<TScins*>(control->parentWidget());
    settings->setEnabled(panel ? panel->HasSetupHandler() : canSetup());
  });
  QAction* remove = edit->addAction(QString::fromUtf8("Удалить"));
  remove->setObjectName("Delete");
  QObject::connect(remove, &QAction::triggered, control, [control] {
    // Off a panel, deletion waits for the event loop, as the menu still emitting may belong to the
    // control.
    if (auto* panel = qobject_cast<TFormDsg*>(control->parentWidget())) panel->DestroyComponent(control);
    else control->deleteLater();
  });
}

}  // namespace dorvanel
