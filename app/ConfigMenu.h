#pragma once
// The commands of window configurations and of design mode: the
// "Конфигурация" menu (new, save, the list of stored configurations to
// switch to, reset colours) with its opening rule, the panel's menu (add
// controls, alignment, border, colour) and the colour menus of the strip,
// the menu bar and the status bar.

#include <QObject>

#include <functional>
#include <string>

class QAction;
class QMenu;

namespace dorvanel {

class TDialogs;
class TMainForm;

class TConfigMenu : public QObject {
  Q_OBJECT

 public:
  TConfigMenu(TMainForm& form, TDialogs& dialogs);

  // As the menu opens: the stored configurations after the sixth item.
  void KonfigPopup();
  void N28Click();  // Новая
  void N26Click();  // Сохранить...
  void ScLoadClick(const std::string& name);
  void nResetColorClick();

 private:
  void Wire(const char* command, std::function<void()> handler);
  void PanelSetupPopup();
  void AddField(int kind);
  // The colour dialog from `current`; `apply` takes the chosen colour.
  void PickColor(std::uint32_t current, const std::function<void(std::uint32_t)>& apply);

  TMainForm& form_;
  TDialogs& dialogs_;
};

}  // namespace dorvanel
