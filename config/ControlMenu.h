#pragma once
// The part that every control's design-mode context menu shares.

#include <functional>

class QMenu;
class QWidget;

namespace dorvanel {

// Adds "Правка" with "Настроить..." (runs `setup`; offered while the
// control's configuration panel has someone to open the dialog, or, off a
// panel, while `canSetup` says so) and "Удалить" (`control` leaves its panel
// at once).
void AddEditMenu(QMenu* menu, QWidget* control, std::function<void()> setup, std::function<bool()> canSetup);

}  // namespace dorvanel
