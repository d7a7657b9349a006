#pragma once
// The main window's keyboard: the standard shortcuts of its commands (shown
// in the menus), F10 for the first menu, Ctrl+F and F3 for the first input
// line, Ctrl+Enter on a found row for its details, Left and Right from one
// open main menu to the next; tool buttons reached with
// Tab and given with Space or Enter (Down opens a button's menu). Alt with a
// letter is a mnemonic or nothing: it never types into a control.

#include <QObject>

#include <functional>

class QKeyEvent;
class QMenu;
class QToolButton;
class QWidget;

namespace dorvanel {

class TMainForm;

// Opens the button's menu with its first usable item chosen, as a menu
// opened from the keyboard should; returns when the menu has closed.
void OpenButtonMenu(QToolButton* button);

// A key that is part of a shortcut rather than typed: held with Ctrl, Alt
// or Meta, a modifier key itself, or a function key the window binds. The
// window's key rules (the search on release) do not apply to it.
bool IsShortcutKey(const QKeyEvent& key);

// Whether `key` (Space, Enter) gives `focus`, a button or a link, as a
// click would: then its release is that control's command, no search.
bool GivesControl(int key, const QWidget* focus);

class TShortcuts : public QObject {
  Q_OBJECT

 public:
  // `updateCommands` runs the menus' opening rules, so that a shortcut finds
  // its command enabled exactly when its menu would show it enabled.
  TShortcuts(TMainForm& form, std::function<void()> updateCommands);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BindCommands();
  void FocusFirstInputLine();
  bool ButtonKey(QToolButton* button, QKeyEvent* key);
  bool NextMenu(QMenu* menu, QKeyEvent* key);

  TMainForm& form_;
  std::function<void()> updateCommands_;
};

}  // namespace dorvanel
