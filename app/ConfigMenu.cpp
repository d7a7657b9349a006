/*
 * Gives handlers to the window-configuration and design-mode commands, which the main window
 * creates disabled and without any. The constructor connects them by name once; from then on a
 * chosen command runs inside the window's Guarded, so an exception ends in an error box. The
 * configuration handlers work through the database's ConfigName, which they set before calling
 * LoadConfiguration, as that takes no name. The design commands read and change the panel, the
 * strip and the bars directly.
 */
#include "ConfigMenu.h"

#include "OpenDatabase.h"
#include "BaseParams.h"
#include "ColorValue.h"
#include "Cp1251Literal.h"
#include "DataListBox.h"
#include "Dialogs.h"
#include "MainForm.h"
#include "QtText.h"
#include "Scins.h"
#include "Startup.h"
#include "ToolStrip.h"
#include "WindowConfiguration.h"

#include <QActionGroup>
#include <QFileInfo>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>

#include <vector>

namespace dorvanel {
namespace {

// Separators count too, and the number must match what TMainForm::BuildMenus puts into this menu:
// KonfigPopup deletes everything from index 6 on, so a seventh fixed item would vanish at the
// first opening.
constexpr int kFixedItems = 6;  // Новая, Сохранить..., -, Режим конструктора, Сбросить цвета, -

// One table serves both the constructor, which wires the commands, and PanelSetupPopup, which
// ticks them, so a new alignment needs one new row.
struct Alignment {
  const char* command;
  int align;
};
constexpr Alignment kAlignments[] = {
    {"nAlRight", TMainForm::kAlignRight},
    {"nAlTop", TMainForm::kAlignTop},
    {"nAlBottom", TMainForm::kAlignBottom},
    {"nAlLeft", TMainForm::kAlignLeft},
};

// Captions show as they are: "&" is no accelerator here.
QString Plain(const std::string& name) { return ToQString(name).replace(u'&', QString("&&")); }

}  // namespace

// The window's commands and menus must exist by now, since they are looked up and used at once.
TConfigMenu::TConfigMenu(TMainForm& form, TDialogs& dialogs) : QObject(&form), form_(form), dialogs_(dialogs) {
  Wire("N28", [this] { N28Click(); });
  Wire("N26", [this] { N26Click(); });
  Wire("nResetColor", [this] { nResetColorClick(); });
  connect(form_.KonfigMenu(), &QMenu::aboutToShow, this, [this] { form_.Guarded([this] { KonfigPopup(); }); });

  Wire("nAddEdit", [this] { AddField(TScins::kEdit); });
  Wire("nAddMemo", [this] { AddField(TScins::kMemo); });
  Wire("nAddLabel", [this] {
    if (auto* panel = qobject_cast<TScins*>(form_.Scins1())) panel->CreateControl(TScins::kLabel);
  });
  // An action group is exclusive by default, so ticking one alignment clears the other three.
  auto* group = new QActionGroup(this);
  for (const Alignment& a : kAlignments) {
    QAction* item = form_.Command(a.command);
    item->setCheckable(true);
    group->addAction(item);
    const int align = a.align;
    Wire(a.command, [this, align] { form_.SetPanelAlignment(align); });
  }
  // The handler flips the panel's own border and ignores the item's tick, which PanelSetupPopup
  // sets from the border whenever the menu opens.
  form_.Command("nPanel3D")->setCheckable(true);
  Wire("nPanel3D", [this] { form_.Scins1()->SetBorder(!form_.Scins1()->Border()); });
  Wire("nPanelColor", [this] {
    PickColor(form_.Scins1()->Color(), [this](std::uint32_t c) { form_.Scins1()->SetColor(c); });
  });
  if (QMenu* setup = form_.ScinsMenu()->findChild<QMenu*>("PanelSetup"))
    connect(setup, &QMenu::aboutToShow, this, [this] { PanelSetupPopup(); });

  Wire("nMenuFontColor", [this] {
    PickColor(TWindowConfiguration::PartColor(form_.Bar(0), kClMenuText), [this](std::uint32_t c) {
      TWindowConfiguration::SetPartColor(form_.Bar(0), QPalette::ButtonText, c);
    });
  });
  Wire("nBarColor", [this] {
    PickColor(TWindowConfiguration::PartColor(form_.cb1(), kClBtnFace), [this](std::uint32_t c) {
      TWindowConfiguration::SetPartColor(form_.cb1(), QPalette::Window, c);
    });
  });
  Wire("nStatusColor", [this] {
    PickColor(TWindowConfiguration::PartColor(form_.statusBar(), kClBtnFace), [this](std::uint32_t c) {
      TWindowConfiguration::SetPartColor(form_.statusBar(), QPalette::Window, c);
    });
  });
}

// Meant for a command made without a handler; one that already has its own would run both.
// Clearing "pending" matters as much as enabling: the window's Enable keeps a pending command grey
// whatever the menus' opening rules say.
void TConfigMenu::Wire(const char* command, std::function<void()> handler) {
  QAction* action = form_.Command(command);
  action->setProperty("pending", false);
  action->setEnabled(true);
  connect(action, &QAction::triggered, this, [this, handler] { form_.Guarded(handler); });
}

// --- The configuration menu -----------------------------------------------------

void TConfigMenu::KonfigPopup() {
  QMenu* menu = form_.KonfigMenu();
  // The list is a copy, so removing actions from the menu does not shift the indices: with eight
  // items, 6 and 7 go.
  const QList<QAction*> items = menu->actions();
  for (qsizetype i = kFixedItems; i < items.size(); ++i) {
    menu->removeAction(items[i]);
    items[i]->deleteLater();
  }
  TOpenDatabase& db = form_.Database();
  // Without a store the menu stays cut down to its fixed items.
  if (!db.Rows()) return;
  const std::size_t prefix = std::string_view(kConfigPrefix).size();
  for (const std::string& entry : db.ListEntries(std::string(kConfigPrefix) + "*")) {
    // A name holding "\" lies in a sub-folder of the entries; it is listed
    // with its folder so that it can still be chosen.
    const std::string name = entry.substr(prefix);
    QAction* item = menu->addAction(Plain(name));
    item->setObjectName("ScLoad");
    item->setProperty("plainCaption", true);  // shown as it is (Mnemonics.h)
    item->setCheckable(true);
    // The tick compares the stored name, not the caption, in which Plain has doubled any "&".
    // After N28Click nothing is ticked unless a stored configuration bears the new one's
    // provisional name.
    item->setChecked(name == db.Params().ConfigName);
    connect(item, &QAction::triggered, this, [this, name] { form_.Guarded([&] { ScLoadClick(name); }); });
  }
}

// The name changes twice: the first picks the configuration to load, the second keeps a later save
// from going to that one and is what N26Click proposes. The parameters are not saved here, unlike
// in ScLoadClick.
void TConfigMenu::N28Click() {
  TOpenDatabase& db = form_.Database();
  db.Params().ConfigName = "Пустая"_cp;
  form_.LoadConfiguration();
  db.Params().ConfigName = "Новая_конфигурация"_cp;
  // Only the last suffix goes: "a.b.alz" gives "a.b".
  const QString file = QFileInfo(QString::fromLocal8Bit(db.Path())).completeBaseName();
  form_.setWindowTitle(file + QString::fromUtf8("  [Создание новой конфигурации]"));
}

void TConfigMenu::N26Click() {
  TOpenDatabase& db = form_.Database();
  // Comes before the question, so a refusal spares the user typing a name.
  db.RequireWritable();
  QString text = ToQString(db.Params().ConfigName);
  if (!dialogs_.InputQuery(&form_, QString::fromUtf8("Сохранение конфигурации"), QString::fromUtf8("Введите имя:"), text))
    return;
  // Cancelling, or a name of spaces only, leaves the current name and the stored configurations as
  // they were.
  const std::string name = FromQString(text.trimmed());
  if (name.empty()) return;
  db.Params().ConfigName = name;
  form_.SaveConfiguration(name);
  db.SaveParams();
  form_.LoadConfiguration();
}

void TConfigMenu::ScLoadClick(const std::string& name) {
  TOpenDatabase& db = form_.Database();
  db.Params().ConfigName = name;
  form_.LoadConfiguration();
  // Saved after loading: if LoadConfiguration throws, the new choice is not written.
  db.SaveParams();
}

void TConfigMenu::nResetColorClick() {
  if (form_.MessageBox("Вы уверены, что хотите сбросить цвета по умолчанию?"_cp, "Сброс всех цветов"_cp,
                       MessageButtons::OkCancel) == MessageAnswer::Ok)
    form_.ResetWindowColours();
}

// --- Design mode --------------------------------------------------------------------

void TConfigMenu::PanelSetupPopup() {
  // The ticks are taken afresh at each opening, because a stored configuration may have changed
  // the panel since. setChecked does not emit triggered, so setting them runs no handler.
  for (const Alignment& a : kAlignments) form_.Command(a.command)->setChecked(form_.PanelAlignment() == a.align);
  form_.Command("nPanel3D")->setChecked(form_.Scins1()->Border());
}

// Nothing, without a message, while no field type is free.
void TConfigMenu::AddField(int kind) {
  auto* panel = qobject_cast<TScins*>(form_.Scins1());
  if (panel && !panel->SpaceTyps().empty()) panel->CreateControl(kind);
}

// `current` is a copy that ChooseColor overwrites with the choice; on cancel `apply` is not called
// and the part keeps its colour.
void TConfigMenu::PickColor(std::uint32_t current, const std::function<void(std::uint32_t)>& apply) {
  if (dialogs_.ChooseColor(&form_, current)) apply(current);
}

}  // namespace dorvanel
