#include "Shortcuts.h"

#include "DataListBox.h"
#include "MainForm.h"
#include "PanelArea.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace dorvanel {
namespace {

// Function keys the window binds: help, the first input line, the first menu.
bool IsBoundFunctionKey(int key) { return key == Qt::Key_F1 || key == Qt::Key_F3 || key == Qt::Key_F10; }

void ChooseFirstItem(QMenu* menu) {
  for (QAction* action : menu->actions())
    if (!action->isSeparator() && action->isVisible() && action->isEnabled()) {
      menu->setActiveAction(action);
      return;
    }
}

}  // namespace

void OpenButtonMenu(QToolButton* button) {
  QMenu* menu = button->menu();
  if (!menu || !button->isEnabled()) return;
  // The menu runs its own loop once shown; its first item is chosen there.
  QMetaObject::Connection once = QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
    QTimer::singleShot(0, menu, [menu] { ChooseFirstItem(menu); });
  });
  button->showMenu();
  QObject::disconnect(once);
}

bool IsShortcutKey(const QKeyEvent& key) {
  if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return true;
  switch (key.key()) {
    case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_Meta: case Qt::Key_AltGr:
      return true;
    default:
      return IsBoundFunctionKey(key.key());
  }
}

bool GivesControl(int key, const QWidget* focus) {
  const bool giving = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
  return giving && (qobject_cast<const QAbstractButton*>(focus) || qobject_cast<const QLabel*>(focus));
}

TShortcuts::TShortcuts(TMainForm& form, std::function<void()> updateCommands)
    : QObject(&form), form_(form), updateCommands_(std::move(updateCommands)) {
  BindCommands();
  qApp->installEventFilter(this);
}

void TShortcuts::BindCommands() {
  struct Binding {
    const char* command;
    QKeySequence keys;
  };
  const Binding bindings[] = {
      {"N37", QKeySequence(Qt::CTRL | Qt::Key_N)},   {"N2", QKeySequence(Qt::CTRL | Qt::Key_O)},
      {"nSave", QKeySequence(Qt::CTRL | Qt::Key_S)}, {"nPrint", QKeySequence(Qt::CTRL | Qt::Key_P)},
      {"N4", QKeySequence(Qt::CTRL | Qt::Key_Q)},    {"N19", QKeySequence(Qt::Key_F1)},
  };
  for (const Binding& b : bindings) {
    QAction* command = form_.Command(b.command);
    command->setShortcut(b.keys);
    form_.addAction(command);  // the window is where the key works; the menu only shows it
  }
  // The found row's details, from the list itself (Enter alone searches).
  QAction* details = form_.Command("nDubleClick");
  details->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
  details->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  details->setProperty("plainCaption", true);  // configurations store its caption
  form_.lb1()->addAction(details);

  auto bind = [this](QKeySequence keys, auto what) {
    auto* shortcut = new QShortcut(keys, &form_);
    connect(shortcut, &QShortcut::activated, this, what);
  };
  bind(QKeySequence(Qt::Key_F10), [this] {
    QToolBar* menus = form_.Bar(0);
    if (auto* first = qobject_cast<QToolButton*>(menus->widgetForAction(menus->actions().value(0))))
      OpenButtonMenu(first);
  });
  for (QKeySequence keys : {QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::Key_F3)})
    bind(keys, [this] { FocusFirstInputLine(); });
}

void TShortcuts::FocusFirstInputLine() {
  QWidget* line = form_.Scins1()->FirstInputLine();
  if (!line) return;
  line->setFocus(Qt::ShortcutFocusReason);
  if (auto* edit = qobject_cast<QPlainTextEdit*>(line)) edit->selectAll();  // typing replaces the last search
}

// Enter gives a focused tool button as Space does; Down opens its menu.
bool TShortcuts::ButtonKey(QToolButton* button, QKeyEvent* key) {
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  if (enter && !(key->modifiers() & ~Qt::KeypadModifier)) {
    if (button->menu() && button->popupMode() == QToolButton::InstantPopup) OpenButtonMenu(button);
    else button->click();
    return true;
  }
  if (key->key() == Qt::Key_Down && button->menu()) {
    OpenButtonMenu(button);
    return true;
  }
  return false;
}

// Left and Right in an open main menu go to the one beside it, as in a menu
// bar; Right on an item with a submenu opens that.
bool TShortcuts::NextMenu(QMenu* menu, QKeyEvent* key) {
  const bool right = key->key() == Qt::Key_Right;
  if (!right && key->key() != Qt::Key_Left) return false;
  if (right && menu->activeAction() && menu->activeAction()->menu()) return false;
  QList<QToolButton*> buttons;
  for (QAction* action : form_.Bar(0)->actions())
    if (auto* button = qobject_cast<QToolButton*>(form_.Bar(0)->widgetForAction(action))) buttons << button;
  const qsizetype at = std::find_if(buttons.begin(), buttons.end(), [menu](QToolButton* b) { return b->menu() == menu; }) -
                       buttons.begin();
  if (at == buttons.size()) return false;
  QToolButton* next = buttons[(at + (right ? 1 : buttons.size() - 1)) % buttons.size()];
  menu->close();  // ends the open menu's loop; the next one opens after it
  QTimer::singleShot(0, next, [next] { OpenButtonMenu(next); });
  return true;
}

bool TShortcuts::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget) return false;
  switch (event->type()) {
    case QEvent::Show:
      // Tool bars leave their buttons out of the Tab chain; here they are in it.
      if (auto* button = qobject_cast<QToolButton*>(widget);
          button && qobject_cast<QToolBar*>(button->parentWidget()) && button->focusPolicy() == Qt::NoFocus)
        button->setFocusPolicy(Qt::TabFocus);
      return false;
    case QEvent::Shortcut:
      // A menu button's mark opens its menu, as a click on it would.
      if (auto* button = qobject_cast<QToolButton*>(widget);
          button && button->menu() && button->popupMode() == QToolButton::InstantPopup) {
        OpenButtonMenu(button);
        return true;
      }
      return false;
    default:
      break;
  }
  if (auto* menu = qobject_cast<QMenu*>(widget))  // menus take Alt with their marks
    return event->type() == QEvent::KeyPress && NextMenu(menu, static_cast<QKeyEvent*>(event));
  if (widget->window() != &form_ && widget->window()->parentWidget() != &form_) return false;
  if (event->type() == QEvent::ShortcutOverride) {
    if (IsShortcutKey(*static_cast<QKeyEvent*>(event))) updateCommands_();
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (auto* button = qobject_cast<QToolButton*>(widget); button && button->hasFocus() && ButtonKey(button, key))
    return true;
  // Alt with a key that is no mnemonic types nothing.
  return (key->modifiers() & Qt::AltModifier) && !(key->modifiers() & Qt::ControlModifier) &&
         !key->text().isEmpty() && key->text()[0].isPrint();
}

}  // namespace dorvanel
