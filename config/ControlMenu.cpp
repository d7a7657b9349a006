#include "ControlMenu.h"

#include "FormDsg.h"

#include <QMenu>

namespace dorvanel {

void AddEditMenu(QMenu* menu, QWidget* control, std::function<void()> setup, std::function<bool()> canSetup) {
  QMenu* edit = menu->addMenu(QString::fromUtf8("Правка"));
  edit->menuAction()->setObjectName("Edit");
  QAction* settings = edit->addAction(QString::fromUtf8("Настроить..."));
  settings->setObjectName("Setup");
  QObject::connect(settings, &QAction::triggered, control, std::move(setup));
  QObject::connect(edit, &QMenu::aboutToShow, control,
                   [settings, canSetup = std::move(canSetup)] { settings->setEnabled(canSetup()); });
  QAction* remove = edit->addAction(QString::fromUtf8("Удалить"));
  remove->setObjectName("Delete");
  QObject::connect(remove, &QAction::triggered, control, [control] {
    if (auto* panel = qobject_cast<TFormDsg*>(control->parentWidget())) panel->DestroyComponent(control);
    else control->deleteLater();
  });
}

}  // namespace dorvanel
