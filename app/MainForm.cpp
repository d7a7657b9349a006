#include "MainForm.h"

#include "Accessibility.h"
#include "OpenDatabase.h"
#include "ConfigMenu.h"
#include "ControlSetup.h"
#include "ColorValue.h"
#include "Cp1251.h"
#include "DataColor.h"
#include "DataListBox.h"
#include "DuplicatesWindow.h"
#include "SyncDialog.h"
#include "Editor.h"
#include "FormBorderStyle.h"
#include "Dialogs.h"
#include "KepComp.h"
#include "MemIni.h"
#include "MenuBarButton.h"
#include "Mnemonics.h"
#include "PanelArea.h"
#include "PrBase.h"
#include "PrintCommands.h"
#include "RunControl.h"
#include "Scins.h"
#include "ScriptErrors.h"
#include "ScriptStopOffer.h"
#include "ProgramFolder.h"
#include "ProgramIcon.h"
#include "QtText.h"
#include "Search.h"
#include "SetOut.h"
#include "Shortcuts.h"
#include "ShellOpen.h"
#include "Startup.h"
#include "TelBase.h"
#include "TextFold.h"
#include "ThemeIcon.h"
#include "ToolStrip.h"
#include "TrustGate.h"
#include "UnsavedRows.h"
#include "WindowConfiguration.h"
#include "comm/Communication.h"
#include "comm/HelpCommands.h"
#include "comm/fmParam.h"
#include "fmEditScript.h"

#include <filesystem>

#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <exception>

namespace dorvanel {
namespace {

constexpr int kHintShowMs = 5000;
constexpr int kSplashDelayMs = 2000;

// A hint "short|long": the short part is the tool tip, the long part the
// status bar text; a hint without "|" is both. The short part is kept apart
// as well, since Qt offers a command's caption as the tool tip of one that
// has none.
void SetHint(QAction* action, const char* hint) {
  QString text = U(hint);
  qsizetype bar = text.indexOf(u'|');
  action->setToolTip(bar < 0 ? text : text.left(bar));
  action->setStatusTip(bar < 0 ? text : text.mid(bar + 1));
  action->setProperty("shortHint", bar < 0 ? text : text.left(bar));
}

// The tool tip a part of the window shows: its own short hint, or, when it
// has none, that of the nearest part around it that has one.
QString ShortHint(const QWidget* widget) {
  for (const QWidget* part = widget; part; part = part->isWindow() ? nullptr : part->parentWidget()) {
    auto* button = qobject_cast<const QToolButton*>(part);
    QAction* command = button ? button->defaultAction() : nullptr;
    QString hint = command && command->property("shortHint").isValid()
                       ? command->property("shortHint").toString()
                       : part->toolTip();
    if (!hint.isEmpty()) return hint;
  }
  return {};
}

// Screen readers and desktop test tools find a button by its caption (a
// picture-only button has one too, its command's); the short hint, when
// there is one, is what the button is for.
void NameButtons(const QToolBar* bar) {
  for (QToolButton* button : bar->findChildren<QToolButton*>()) {
    const QAction* command = button->defaultAction();
    if (!command && button->text().isEmpty()) continue;  // the bar's extension button is named apart
    button->setAccessibleName(WithoutMnemonic(command ? command->text() : button->text()));
    button->setAccessibleDescription(ShortHint(button));
  }
}

// Commands whose window has not been built yet stay disabled whatever the
// menus' opening rules say.
bool IsPending(const QAction* action) { return action->property("pending").toBool(); }

void Enable(QAction* action, bool on) { action->setEnabled(on && !IsPending(action)); }

// A Windows-style dialog filter ("description|masks|..."), masks separated
// by ";", as Qt's "description (masks);;...".
QString QtFilter(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    out << parts[i] + " (" + QString(parts[i + 1]).replace(u';', u' ') + ")";
  return out.join(";;");
}

// A panel of the status bar: its own width, or, when it must show some
// texts whole (`fits`), at least theirs, below which it never shrinks; any
// other panel never keeps the window from being narrower.
class PanelLabel : public QLabel {
 public:
  PanelLabel(int width, QStringList fits) : width_(width), fits_(std::move(fits)) {}
  QSize sizeHint() const override { return {std::max(width_, FitWidth()), QLabel::sizeHint().height()}; }
  QSize minimumSizeHint() const override { return {FitWidth(), QLabel::minimumSizeHint().height()}; }

 private:
  int FitWidth() const {
    int widest = 0;
    for (const QString& text : fits_) widest = std::max(widest, fontMetrics().horizontalAdvance(text));
    if (widest == 0) return 0;
    const QMargins margins = contentsMargins();
    return widest + margins.left() + margins.right() + 2 * margin() + 2 * fontMetrics().averageCharWidth();
  }
  int width_;
  QStringList fits_;
};

// The splitter's handles, which the user drags, carry a name.
class NamedSplitter : public QSplitter {
 public:
  using QSplitter::QSplitter;

 protected:
  QSplitterHandle* createHandle() override {
    QSplitterHandle* handle = QSplitter::createHandle();
    handle->setAccessibleName(U("Разделитель"));
    return handle;
  }
};

QString NativePath(const std::string& path) { return QString::fromLocal8Bit(path); }
std::string FromNativePath(const QString& path) { return path.toLocal8Bit().toStdString(); }

// The import wizard, a companion program.
QString ImportWizardPath() { return InProgramFolder("Mortak"); }

}  // namespace

TMainForm::TMainForm(TDialogs& dialogs, TOpenDatabase& db, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), db_(db), trust_(std::make_unique<TTrustGate>(db, dialogs, *this)) {
  setObjectName("MainForm");
  db_.SetHooks(this);
  new TAccessibility(this);  // before the parts it speaks for are made
  BuildCommands();
  BuildMenus();
  BuildBars();
  BuildLayout();
  configMenu_ = new TConfigMenu(*this, dialogs_);
  fmEditScript_ = new TfmEditScript(this);
  comm_ = new TCommunication(*this, dialogs_);
  comm_->AttachMenus(*bars_[2]);
  print_ = std::make_unique<TPrintCommands>(db_, *this, dialogs_, *lb1_,
                                            [this](const std::function<void()>& what) { Guarded(what); });
  resize(466, 373);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  qApp->installEventFilter(this);
  new TShortcuts(*this, [this] { UpdateCommands(); });
  new TMnemonics(this);
}

TMainForm::~TMainForm() { db_.SetHooks(nullptr); }

// --- Layout --------------------------------------------------------------------

QAction* TMainForm::AddCommand(const char* name, const char* caption, const char* hint,
                               void (TMainForm::*handler)()) {
  auto* action = new QAction(U(caption), this);
  action->setObjectName(name);
  SetHint(action, hint);
  if (handler) {
    connect(action, &QAction::triggered, this, [this, handler] { Guarded([&] { (this->*handler)(); }); });
  } else {
    action->setProperty("pending", true);
    action->setEnabled(false);
  }
  return action;
}

void TMainForm::SetFormBorderStyle(int style) {
  borderStyle_ = style >= 0 && style < kBorderStyleCount ? style : bsSizeable;
  ApplyFormBorderStyle(this, borderStyle_);
}

QAction* TMainForm::Command(const char* name) const { return findChild<QAction*>(name); }

void TMainForm::BuildCommands() {
  struct Row {
    const char* name;
    const char* caption;
    const char* hint;
    void (TMainForm::*handler)();
  };
  static const Row kCommands[] = {
      // Файл
      {"N37", "Создать...", "", &TMainForm::N37Click},
      {"N2", "Открыть...", "", &TMainForm::N2Click},
      {"N3", "Открыть последний...", "", nullptr},
      {"N5", "Зыкрыть..", "", &TMainForm::N5Click},
      {"nSave", "Сохранить", "", &TMainForm::nSaveClick},
      {"nImp", "Импорт...", "", &TMainForm::nImpClick},
      {"nPrint", "Печать...", "Вызывается окно настройки печати. И печать.", &TMainForm::nPrintClick},
      {"PrintSetup1", "Настройка принтера...", "Вызывается окно настройки принтера", &TMainForm::PrintSetup1Click},
      {"nSvoistva", "Свойства...", "", &TMainForm::nSvoistvaClick},
      {"N4", "Выход", "", &TMainForm::N4Click},
      // Вид
      {"nSS", "Строка состояния", "", &TMainForm::nSSClick},
      {"nPI", "Панель инструментов", "", &TMainForm::nPIClick},
      {"nPS", "Панель связи", "", &TMainForm::nPSClick},
      // Сервис
      {"nParam", "Параметры...", "Установка параметров программы.", &TMainForm::ParametrsExecute},
      {"N28", "Новая", "Создаёт новую конфигурацию.", nullptr},
      {"N26", "Сохранить...", "Сохраняет текущию конфигурацию.", nullptr},
      {"nOpt", "Режим конструктора", "", &TMainForm::nOptClick},
      {"nResetColor", "Сбросить цвета", "", nullptr},
      {"AddMI", "Добавить данные...", "Добавить или изменить данные|Вызывается окно модификации базы.", &TMainForm::AddFoneExecute},
      {"nDup", "Найти дубликаты...", "Найти дубликаты|Строки одного человека, записанного дважды.", &TMainForm::DuplicatesExecute},
      {"nSync", "Синхронизация...", "Синхронизация|Обмен строками с адресной книгой на сервере CardDAV.", &TMainForm::SyncExecute},
      {"nEdTyp", "Редактор типов...", "", &TMainForm::nEdTypClick},
      {"N31", "Программы", "", &TMainForm::N31Click},
      {"nWWWfile", "Текущей Базы Данных", "", &TMainForm::nWWWfileClick},
      // Помощь
      {"N19", "К&ак пользоваться этой программой. ", "", &TMainForm::N19Click},
      {"N33", "Страничка в интернете", "", &TMainForm::N33Click},
      {"N6", "&О программе...", "", &TMainForm::N6Click},
      // Панель инструментов
      {"Finds", "Найти", "Поиск|Начинает поиск по введённым данным", &TMainForm::FindsExecute},
      {"ToolButton13", "Печать всё ", "Печатает все найденые данные.", &TMainForm::PrintAllExecute},
      {"PrnDef", "Печать выделеные", "Печатает только выделенные данные", &TMainForm::PrintSelectExecute},
      {"ToolButton3", "Добавить в список для печати", "", &TMainForm::AddPrintExecute},
      {"AddTB", "Добавить Телефон...", "Добавить или изменить данные|Вызывается окно модификации базы.", &TMainForm::AddFoneExecute},
      {"SyncTB", "Синхронизировать", "Синхронизировать|Обмен строками с адресной книгой на сервере CardDAV.", &TMainForm::SyncNowExecute},
      // Панель связи
      {"tbFone", "Телефон", "Позвонить.|Запуск программы для набора телефонного номера.", &TMainForm::tbFoneClick},
      {"tbFax", "Факс", "Отправить факс.|Запуск программы для отправки факса.", &TMainForm::tbFaxClick},
      {"tbEmail", "e-mail", "", &TMainForm::tbEmailClick},
      {"tbWeb", "Web", "Посетить Web-страницу.", &TMainForm::tbWebClick},
      // The results list's pop-up
      {"nDubleClick", "Показать подробней...", "", &TMainForm::ViewOtherExecute},
      {"AddEdMI", "Изменить выделеный...", "", &TMainForm::AddEdMIClick},
      {"N12", "Печать всё ", "", &TMainForm::PrintAllExecute},
      {"N13", "Печать выделеные", "", &TMainForm::PrintSelectExecute},
      {"nSO", "Настройка...", "Настроика выводимой информации.", &TMainForm::nSOClick},
      // Design mode: the panel's pop-up, the bars' and the status bar's
      {"nAddEdit", "Строку ввода", "Добавляет новую строку ввода.", nullptr},
      {"nAddMemo", "Поле ввода-вывода", "Добавление поля для просмотра и изменения данных.", nullptr},
      {"nAddLabel", "Надпись", "", nullptr},
      {"nAlRight", "Справа", "", nullptr},
      {"nAlTop", "Сверху", "", nullptr},
      {"nAlBottom", "Снизу", "", nullptr},
      {"nAlLeft", "Слева", "", nullptr},
      {"nPanel3D", "3D", "", nullptr},
      {"nPanelColor", "Цвет фона...", "", nullptr},
      {"nMenuFontColor", "Цвет шрифта...", "", nullptr},
      {"nBarColor", "Цвет фона...", "", nullptr},
      {"nStatusColor", "Цвет фона...", "", nullptr},
  };
  for (const Row& row : kCommands) AddCommand(row.name, row.caption, row.hint, row.handler);
  SetIcons();
  for (const char* name : {"nSS", "nPI", "nPS", "nOpt"}) Command(name)->setCheckable(true);
  Command("N3")->setVisible(false);
}

// Pictures of the commands (ThemeIcon.h). Printing the selected rows has no
// freedesktop name: the name is the program's own, so its own picture shows.
void TMainForm::SetIcons() {
  struct Picture {
    const char* command;
    const char* theme;
  };
  static const Picture kPictures[] = {
      {"Finds", "edit-find"},
      {"ToolButton13", "document-print"},
      {"PrnDef", "dorvanel-print-selected"},
      {"ToolButton3", "list-add"},
      {"AddTB", "contact-new"},
      {"SyncTB", "view-refresh"},
      {"tbFone", "call-start"},
      {"tbFax", "fax"},
      {"tbEmail", "mail-send"},
      {"tbWeb", "internet-web-browser"},
      {"nPrint", "document-print"},
      {"PrintSetup1", "printer"},
  };
  for (const Picture& p : kPictures) Command(p.command)->setIcon(ThemeIcon(p.theme));
}

void TMainForm::BuildMenus() {
  auto add = [this](QMenu* menu, std::initializer_list<const char*> names) {
    for (const char* name : names) {
      if (*name) menu->addAction(Command(name));
      else menu->addSeparator();
    }
  };
  menus_[0] = new QMenu(this);
  add(menus_[0], {"N37", "N2", "N3", "N5", "nSave", "nImp", "", "nPrint", "PrintSetup1", "",
                  "nSvoistva", "", "N4"});
  connect(menus_[0], &QMenu::aboutToShow, this, [this] { N1Click(); });

  menus_[1] = new QMenu(this);
  add(menus_[1], {"nSS", "nPI", "nPS"});
  connect(menus_[1], &QMenu::aboutToShow, this, [this] { ViewMenuPopup(); });

  menus_[2] = new QMenu(this);
  add(menus_[2], {"nParam"});
  konfig_ = menus_[2]->addMenu(U("Конфигурация"));
  konfig_->menuAction()->setObjectName("nKonfig");
  konfig_->menuAction()->setStatusTip(U("Конфигурация программы."));
  add(konfig_, {"N28", "N26", "", "nOpt", "nResetColor", ""});
  konfig_->actions()[2]->setEnabled(false);
  add(menus_[2], {"AddMI", "nDup", "nSync", "nEdTyp"});
  QMenu* update = menus_[2]->addMenu(U("Загрузить обновление из Интернета"));
  update->menuAction()->setObjectName("N22");
  add(update, {"N31", "nWWWfile"});
  connect(update, &QMenu::aboutToShow, this, [this] { N22Click(); });
  connect(menus_[2], &QMenu::aboutToShow, this, [this] { ServiceMenuPopup(); });

  menus_[3] = new QMenu(this);
  add(menus_[3], {"N19", "N33", "N6"});

  forLB_ = new QMenu(this);
  add(forLB_, {"nDubleClick", "AddEdMI", "N12", "N13", "nSO"});
  QFont bold = forLB_->font();
  bold.setBold(true);
  Command("nDubleClick")->setFont(bold);  // the default item
  connect(forLB_, &QMenu::aboutToShow, this, [this] { ForLBPopup(); });

  scinsMenu_ = new QMenu(this);
  add(scinsMenu_->addMenu(U("Добавить")), {"nAddEdit", "nAddMemo", "nAddLabel"});
  scinsMenu_->addSeparator();
  QMenu* panelSetup = scinsMenu_->addMenu(U("Настройка"));
  panelSetup->setObjectName("PanelSetup");
  add(panelSetup, {"nAlRight", "nAlTop", "nAlBottom", "nAlLeft", "", "nPanel3D", "", "nPanelColor"});
  barMenu_ = new QMenu(this);
  add(barMenu_->addMenu(U("Настройка")), {"nMenuFontColor", "nBarColor"});
  statusMenu_ = new QMenu(this);
  add(statusMenu_->addMenu(U("Настройка")), {"nStatusColor"});
}

void TMainForm::BuildBars() {
  cb1_ = new TToolStrip(this);
  cb1_->setObjectName("cb1");
  connect(cb1_, &TToolStrip::MinimumWidthChanged, this, [this](int width) { setMinimumWidth(width); });

  bars_[0] = new QToolBar(cb1_);
  bars_[0]->setObjectName("tb0");
  const char* captions[] = {"&Файл", "&Вид", "&Сервис", "&Помощь"};
  for (int i = 0; i < 4; ++i) bars_[0]->addWidget(new TMenuBarButton(U(captions[i]), menus_[i]));

  bars_[1] = new QToolBar(U("Панель инструментов"), cb1_);
  bars_[1]->setObjectName("tb1");
  bars_[1]->setToolButtonStyle(Qt::ToolButtonIconOnly);
  for (const char* name : {"Finds", "ToolButton13", "PrnDef", "ToolButton3", "AddTB", "SyncTB"})
    bars_[1]->addAction(Command(name));
  static_cast<QToolButton*>(bars_[1]->widgetForAction(Command("Finds")))
      ->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

  bars_[2] = new QToolBar(U("Панель связи"), cb1_);
  bars_[2]->setObjectName("tb2");
  bars_[2]->setToolTip(U("Панель связи"));
  bars_[2]->setStatusTip(U("Запуск программ предназначеных для связи с внешним миром."));
  bars_[2]->setToolButtonStyle(Qt::ToolButtonIconOnly);
  for (const char* name : {"tbFone", "tbFax", "tbEmail", "tbWeb"}) bars_[2]->addAction(Command(name));

  DesignMenu(cb1_, barMenu_);
  DesignMenu(bars_[0], barMenu_);
  for (QToolBar* bar : {bars_[1], bars_[2]}) bar->setContextMenuPolicy(Qt::PreventContextMenu);
  cb1_->AddBar(bars_[0], {0, 0});
  cb1_->AddBar(bars_[1], {0, 28});
  cb1_->AddBar(bars_[2], {179, 28});
  setMenuWidget(cb1_);
  bars_[0]->setAccessibleName(U("Меню"));
  for (QToolBar* bar : {bars_[1], bars_[2]}) bar->setAccessibleName(bar->windowTitle());
  for (QToolBar* bar : bars_) NameButtons(bar);
}

void TMainForm::BuildLayout() {
  lb1_ = new TDataListBox;
  lb1_->SetDatabase(&db_);
  lb1_->setObjectName("lb1");
  lb1_->setStatusTip(U("Правая кнопка мышы - дополнительные действия."));
  lb1_->setAccessibleName(U("Результаты поиска"));
  lb1_->setAccessibleDescription(lb1_->statusTip());
  lb1_->setContextMenuPolicy(Qt::CustomContextMenu);
  lb1_->setMinimumHeight(3 * lb1_->fontMetrics().height() + 2 * lb1_->frameWidth());  // three rows
  connect(lb1_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { forLB_->popup(lb1_->viewport()->mapToGlobal(pos)); });
  connect(lb1_, &TDataListBox::ScriptRequested, this,
          [this](const std::string& script) { Guarded([&] { RunScript(script); }); });
  connect(lb1_, &QAbstractItemView::clicked, this, [this] { Guarded([this] { ShowRowInFields(); }); });

  spil_ = new NamedSplitter(Qt::Vertical);
  spil_->setObjectName("Spil");
  spil_->setHandleWidth(2);
  spil_->setChildrenCollapsible(false);
  spil_->setOpaqueResize(true);
  spil_->addWidget(lb1_);
  spil_->setStretchFactor(0, 1);
  auto* panel = new TScins;
  panel->SetXGrid(4);
  panel->SetYGrid(4);
  connect(panel, &TScins::ControlSetupRequested, this, [this](QWidget* control) {
    Guarded([&] { SetupControl(*control, dialogs_, *fmEditScript_); });
  });
  SetPanel(panel);
  setCentralWidget(spil_);

  auto* status = new QStatusBar;
  status->setObjectName("Status");
  status->setSizeGripEnabled(false);
  status->setFixedHeight(22);
  status->setAccessibleName(U("Строка состояния"));
  const int widths[] = {100, 397};
  const char* names[] = {"Итог поиска", "Подсказка"};
  // The search's texts, a count of up to ten million rows among them.
  const QStringList fits[] = {{U("Ошибка в маске"), U("Найдено 10000000")}, {}};
  for (int i = 0; i < 2; ++i) {
    statusPanels_[i] = new PanelLabel(widths[i], fits[i]);
    MakeStatusPanel(statusPanels_[i], U(names[i]));
    statusPanels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    status->addWidget(statusPanels_[i]);
  }
  setStatusBar(status);
  DesignMenu(status, statusMenu_);
}

// The design-mode pop-up of a part of the window: only on a right-button
// press while design mode is on, at the pointer.
void TMainForm::DesignMenu(QWidget* part, QMenu* menu) {
  part->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(part, &QWidget::customContextMenuRequested, this, [this, part, menu](const QPoint& pos) {
    if (scins1_->EditMode()) menu->popup(part->mapToGlobal(pos));
  });
}

void TMainForm::SetPanel(TPanelArea* panel) {
  if (scins1_) scins1_->deleteLater();
  scins1_ = panel;
  scins1_->SetDatabase(&db_);
  scins1_->setObjectName("Scins1");
  DesignMenu(scins1_, scinsMenu_);
  connect(scins1_, &TPanelArea::ScriptRequested, this,
          [this](const std::string& script) { Guarded([&] { RunScript(script); }); });
  connect(scins1_, &TPanelArea::WriteBackFailed, this,
          [this](const std::string& why) { dialogs_.Error(this, ToQString(why)); });
  spil_->addWidget(scins1_);
  SetPanelAlignment(panelAlign_);
}

// The splitter always lies against the panel's edge that faces the results
// list: top and bottom panels split vertically, left and right ones
// horizontally, the panel before the list when it is at the top or left.
// "None" and "whole client area" keep the panel at the bottom.
void TMainForm::SetPanelAlignment(int align) {
  panelAlign_ = align >= kAlignNone && align <= kAlignClient ? align : kAlignBottom;
  const int side = panelAlign_ >= kAlignTop && panelAlign_ <= kAlignRight ? panelAlign_ : kAlignBottom;
  bool vertical = side == kAlignTop || side == kAlignBottom;
  bool panelFirst = side == kAlignTop || side == kAlignLeft;
  spil_->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
  spil_->insertWidget(panelFirst ? 0 : 1, scins1_);
  spil_->setStretchFactor(spil_->indexOf(lb1_), 1);
  spil_->setStretchFactor(spil_->indexOf(scins1_), 0);
  SetPanelSize(panelSize_);
}

// The extent the splitter sets is the panel's own; the other one is the
// window's, and the stored value is kept for it.
QSize TMainForm::PanelSize() const {
  return spil_->orientation() == Qt::Vertical ? QSize(panelSize_.width(), scins1_->height())
                                              : QSize(scins1_->width(), panelSize_.height());
}

void TMainForm::SetPanelSize(QSize size) {
  panelSize_ = size;
  bool vertical = spil_->orientation() == Qt::Vertical;
  int extent = vertical ? spil_->height() : spil_->width();
  int panel = std::max(20, vertical ? size.height() : size.width());
  int list = std::max(20, extent - spil_->handleWidth() - panel);
  spil_->setSizes(spil_->indexOf(scins1_) == 0 ? QList<int>{panel, list} : QList<int>{list, panel});
}

// --- Start-up and the database's hooks ------------------------------------------

void TMainForm::Startup(const std::vector<std::string>& arguments) {
  Guarded([&] {
    const std::optional<std::string> argument = TakeStartupArgument(db_.Settings(), arguments);
    db_.Open(argument ? *argument : LoadLastBase(db_.Settings()));
  });
}

void TMainForm::ShowSplash(std::string_view picture, bool delay) {
  QPixmap bitmap;
  if (!bitmap.loadFromData(reinterpret_cast<const uchar*>(picture.data()),
                           static_cast<uint>(picture.size()), "BMP")) {
    MessageBox(Cp("Ошибка загрузки картинки!\nПоддерживаемые форматы - bmp"), "",
               MessageButtons::Ok);
    return;  // an empty picture: nothing to show
  }
  auto* label = new QLabel(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
  splash_.reset(label);
  label->setPixmap(bitmap);
  label->setFixedSize(bitmap.size());
  if (QScreen* screen = QGuiApplication::primaryScreen())
    label->move(screen->geometry().center() - label->rect().center());
  label->show();
  label->repaint();
  if (delay) QThread::msleep(kSplashDelayMs);  // the program does nothing else meanwhile
}

void TMainForm::CloseSplash() { splash_.reset(); }

// The rows have just loaded: the list makes room for them, and the search
// index starts building; searches scan every row until it is ready.
void TMainForm::ReserveResults(int rowCount) {
  lb1_->SetCapacity(rowCount);
  if (db_.Rows()) searchIndex_.Refresh(*db_.Rows());
}

// The window configuration's own class applies and collects it.
void TMainForm::LoadConfiguration() {
  TWindowConfiguration(*this).Load();
  trust_->Opened();
}

void TMainForm::SaveConfiguration(const std::string& name) {
  TWindowConfiguration(*this).Save(name);
  trust_->Renew();
}

// Changed rows are offered for saving first; "Отмена" or a failed save keeps
// the window open. With a database open, the layout is kept under its name,
// taken in the window's normal state.
void TMainForm::closeEvent(QCloseEvent* event) {
  bool leave = false;
  Guarded([&] { leave = OfferToSaveRows(db_, this, dialogs_); });
  if (!leave) {
    event->ignore();
    return;
  }
  if (db_.LoadedRows() && (isMinimized() || isMaximized())) showNormal();
  KeepConfiguration();
  QMainWindow::closeEvent(event);
}

// The open database keeps its layout under its name when it is closed, as
// when the program ends, so what was arranged in design mode is not lost; a
// read-only one keeps the layout it has.
void TMainForm::KeepConfiguration() {
  if (db_.LoadedRows() && !db_.ReadOnly()) Guarded([this] { SaveConfiguration(db_.Params().ConfigName); });
}

void TMainForm::ShowTitle() { SetApplicationTitle(windowTitle()); }

void TMainForm::Opened() {
  if (db_.Params().ShowAllOnOpen) RunSearch();
}

// Later, so that the editor or the question that asked is gone first; the
// layout is kept as on any close.
void TMainForm::KeepFileRows() {
  const std::string path = db_.Path();
  QTimer::singleShot(0, this, [this, path] {
    if (db_.Path() != path) return;
    Guarded([&] {
      KeepConfiguration();
      db_.Open(path);
    });
  });
}

void TMainForm::ApplyIcon() {
  QPixmap icon;
  const std::string& own = db_.Icon();
  if (!icon.loadFromData(reinterpret_cast<const uchar*>(own.data()), static_cast<uint>(own.size()), "ICO")) {
    const std::string builtIn = BuiltInIcon();
    icon.loadFromData(reinterpret_cast<const uchar*>(builtIn.data()), static_cast<uint>(builtIn.size()), "ICO");
  }
  QApplication::setWindowIcon(QIcon(icon));
}

void TMainForm::ClearWindow() {
  delete editor_;  // they work on the store that has just gone
  delete duplicates_;
  lb1_->Clear();
  setWindowTitle("Kvelt");
  scins1_->ClearControls();
  ResetWindowColours();
  trust_->Closed();
}

void TMainForm::ResetWindowColours() { TWindowConfiguration(*this).ResetColours(); }

MessageAnswer TMainForm::MessageBox(const std::string& text, const std::string& caption,
                                    MessageButtons buttons) {
  return dialogs_.Message(this, ToQString(text), ToQString(caption), buttons);
}

// --- Errors, keys and hints --------------------------------------------------------

void TMainForm::Guarded(const std::function<void()>& what) {
  try {
    what();
  } catch (const EFileLocked& error) {
    dialogs_.Error(this, U("Файл базы данных занят другой программой: ") + QString::fromStdString(error.File) +
                             U("\nПовторите, когда она закончит работу."));
  } catch (const EReadOnlyBase&) {
    dialogs_.Error(this, ToQString(EReadOnlyBase::UserText()));
  } catch (const EDamagedFile& error) {
    dialogs_.Error(this, U("Файл базы данных повреждён: ") + QString::fromStdString(error.File) +
                             "\n(" + QString::fromStdString(error.Detail) + ")");
  } catch (const std::exception& error) {
    dialogs_.Error(this, ToQString(error.what()));
  } catch (...) {
    dialogs_.Error(this, U("Неизвестная ошибка"));
  }
}

bool TMainForm::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    statusPanels_[1]->setText(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  return QMainWindow::event(event);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != this) return false;
  // A key goes to the focus widget first, or to the window when nothing has
  // the focus; the rule runs there once, before the control sees the key.
  QWidget* first = QApplication::focusWidget() ? QApplication::focusWidget() : this;
  if (event->type() == QEvent::KeyRelease && widget == first) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (!key->isAutoRepeat()) Guarded([&] { KeyReleased(*key); });
  } else if (event->type() == QEvent::ToolTip && !widget->toolTip().isEmpty()) {
    auto* help = static_cast<QHelpEvent*>(event);
    QToolTip::showText(help->globalPos(), ShortHint(widget), widget, {}, kHintShowMs);
    return true;
  } else if (event->type() == QEvent::Enter && !ShortHint(widget).isEmpty() && isActiveWindow()) {
    // The pointer has reached a control with another hint: the old hint
    // goes and the new one shows at once, without the tool-tip pause
    // (while the window is active, as for any tool tip).
    QPoint at = static_cast<QEnterEvent*>(event)->globalPosition().toPoint();
    QToolTip::showText(at, ShortHint(widget), widget, {}, kHintShowMs);
  }
  return false;
}

// Keys of shortcuts, and Space or Enter that give a focused button or link,
// are commands of their own rather than typing: they start no search.
void TMainForm::KeyReleased(const QKeyEvent& released) {
  const int key = released.key();
  switch (key) {
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
    case Qt::Key_Tab: case Qt::Key_Backtab:
      return;
    default:
      break;
  }
  QWidget* focus = QApplication::focusWidget();
  if (IsShortcutKey(released) || GivesControl(key, focus)) return;
  bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  bool inList = focus && (focus == lb1_ || lb1_->isAncestorOf(focus));
  if (!enter && inList) return;
  if (enter || db_.Params().KeyFind) RunSearch();
}

// --- Searching and showing rows -----------------------------------------------------

void TMainForm::RunSearch() {
  if (scins1_->EditMode()) return;
  std::vector<InputLine> lines = scins1_->InputLines();
  std::shared_ptr<const TRowIndex> index;
  TTelBase* rows = db_.Rows();
  if (rows) {
    searchIndex_.Refresh(*rows);  // after a change of the rows, built again
    index = searchIndex_.Current(*rows);
  }
  std::optional<SearchResult> result = SearchRows(rows, BuildCriteria(lines, db_.Params().Noc), index.get());
  if (!result) return;
  lb1_->Clear();
  for (int row : result->Rows) lb1_->AddIndex(row);
  lb1_->ApplyCount();
  statusPanels_[0]->setText(ToQString(result->Status));
}

void TMainForm::ShowRowInFields() {
  QModelIndex current = lb1_->currentIndex();
  const TTelBase* rows = db_.Rows();
  if (!current.isValid() || !rows) return;
  int row = lb1_->RowAt(current.row());
  if (row < 0 || row >= rows->RowCount()) return;
  for (TOutputField* field : scins1_->OutputFields()) {
    std::vector<std::string> values;
    rows->ValuesOfTypes(row, field->Mask(), values);
    std::string text;
    for (const std::string& value : values) text += value + "\r\n";
    field->ShowRow(text, row);
  }
}

void TMainForm::FindsExecute() { RunSearch(); }

void TMainForm::ViewOtherExecute() { lb1_->RunDoubleClickScript(); }

void TMainForm::nSOClick() {
  TWindowConfiguration configuration(*this);
  TWindowConfig look = configuration.Collect();
  if (!TSetOut::Setup(db_, look, *lb1_, dialogs_, *fmEditScript_, this)) return;
  configuration.ApplyList(look);
  lb1_->viewport()->update();
}

void TMainForm::nPrintClick() { print_->nPrintClick(); }
void TMainForm::PrintSetup1Click() { print_->PrintSetup1Click(); }
void TMainForm::PrintAllExecute() { print_->PrintAllExecute(); }
void TMainForm::PrintSelectExecute() { print_->PrintSelectExecute(); }
void TMainForm::AddPrintExecute() { print_->AddPrintExecute(); }

// --- The base editor ---------------------------------------------------------------------

// The one editor, made on the first request; when it renumbers the rows the
// results follow (RowsRenumbered).
TEditor& TMainForm::Editor() {
  if (!editor_) {
    editor_ = new TEditor(dialogs_, db_, this);
    connect(editor_, &TEditor::RowsChanged, this, [this](bool renumbered) {
      if (renumbered)
        RowsRenumbered();
      else
        lb1_->viewport()->update();
    });
  }
  editor_->show();
  editor_->raise();
  editor_->activateWindow();
  return *editor_;
}

// The results are searched again, so no item names a row that moved or
// went, and the output fields let go of the row they show, so they write
// into no other.
void TMainForm::RowsRenumbered() {
  lb1_->Clear();  // stays empty where no search runs (design mode)
  for (TOutputField* field : scins1_->OutputFields()) field->ShowRow({}, -1);
  RunSearch();
}

// The one duplicates window; merging there renumbers the rows, which the
// results and an open editor then follow.
void TMainForm::DuplicatesExecute() {
  if (!db_.LoadedRows()) return;
  if (!duplicates_) {
    duplicates_ = new TDuplicatesWindow(dialogs_, db_, this);
    connect(duplicates_, &TDuplicatesWindow::RowsChanged, this, [this] {
      RowsRenumbered();
      if (editor_) editor_->RowsRenumbered();
    });
    duplicates_->show();
    duplicates_->Search();
  }
  duplicates_->show();
  duplicates_->raise();
  duplicates_->activateWindow();
}

// The sync changes rows as the duplicates window does; the results and an
// open editor follow.
void TMainForm::Synchronise(bool now) {
  if (!db_.LoadedRows()) return;
  RunSyncDialog(dialogs_, db_, [this](const std::function<void()>& what) { Guarded(what); }, this, now, [this] {
    RowsRenumbered();
    if (editor_) editor_->RowsRenumbered();
  });
}

void TMainForm::SyncExecute() { Synchronise(false); }
void TMainForm::SyncNowExecute() { Synchronise(true); }

void TMainForm::AddFoneExecute() {
  if (db_.LoadedRows()) Editor();
}

void TMainForm::AddEdMIClick() {
  if (db_.LoadedRows() && lb1_->SelectedRow() >= 0) Editor().EditRow(lb1_->SelectedRow());
}

// --- Menus as they open ---------------------------------------------------------------

void TMainForm::N1Click() {
  Command("nImp")->setVisible(QFileInfo::exists(ImportWizardPath()));
  for (const char* name : {"nSvoistva", "nSave", "nPrint"}) Enable(Command(name), db_.LoadedRows() != nullptr);
}

void TMainForm::ViewMenuPopup() {
  Command("nSS")->setChecked(statusBar()->isVisible());
  Command("nPI")->setChecked(bars_[1]->isVisible());
  Command("nPS")->setChecked(bars_[2]->isVisible());
}

void TMainForm::ServiceMenuPopup() {
  bool open = db_.LoadedRows() != nullptr;
  Enable(Command("AddMI"), open);
  Enable(Command("nDup"), open);
  Enable(Command("nSync"), open);
  Enable(Command("nParam"), open);
  konfig_->setEnabled(open);
  Command("nEdTyp")->setVisible(TypeEditorPresent());
  Command("nOpt")->setChecked(scins1_->EditMode());
  Command("N28")->setVisible(scins1_->EditMode());
  Command("nResetColor")->setVisible(scins1_->EditMode());
}

// Every menu's opening rules, for a shortcut that reaches a command
// without its menu.
void TMainForm::UpdateCommands() {
  N1Click();
  ServiceMenuPopup();
  ForLBPopup();
}

void TMainForm::ForLBPopup() {
  Enable(Command("nDubleClick"), lb1_->SelectedCount() == 1);
  Enable(Command("AddEdMI"), lb1_->SelectedCount() == 1);
  Enable(Command("N12"), lb1_->ItemCount() > 0);
  Enable(Command("N13"), lb1_->SelectedCount() > 0);
  Command("nSO")->setVisible(scins1_->EditMode());
}

// --- File menu ------------------------------------------------------------------------

void TMainForm::N37Click() {
  if (!OfferToSaveRows(db_, this, dialogs_)) return;
  QString path = dialogs_.SaveFile(this, U("Файл БД (*.alz)"), "alz");
  if (path.isEmpty()) return;
  KeepConfiguration();
  db_.Close();
  // Create keeps a file that is there: only a file made now is the user's.
  std::error_code error;
  const bool made = !std::filesystem::exists(FromNativePath(path), error);
  db_.Create(FromNativePath(path));
  if (made) {
    db_.Params().ShowAllOnOpen = true;  // a new database is small: its rows are the first screen
    db_.SaveParams();
    trust_->TrustMade();
  }
  scins1_->SetEditMode(true);
}

void TMainForm::N2Click() {
  if (!OfferToSaveRows(db_, this, dialogs_)) return;
  QString folder = QFileInfo(NativePath(db_.Path())).absolutePath();
  QString path = dialogs_.OpenFile(this, U("Файл БД (*.alz)"), db_.Path().empty() ? QString() : folder);
  if (path.isEmpty()) return;
  KeepConfiguration();
  db_.Close();
  db_.Open(FromNativePath(path));
}

void TMainForm::N5Click() {
  if (!OfferToSaveRows(db_, this, dialogs_)) return;
  KeepConfiguration();
  db_.Close();
}

void TMainForm::nSaveClick() {
  if (db_.LoadedRows()) db_.SaveRows();
}

// The wizard proposes the open database as the target of the import. The
// path is one quoted parameter, so spaces and quotes in it stay its own.
void TMainForm::nImpClick() {
  QString base = NativePath(db_.Path());
  const QString parameter = db_.LoadedRows() ? "\"" + base.replace("\"", "\"\"\"") + "\"" : QString();
  dorvanel::ShellOpen(ImportWizardPath(), parameter);
}

void TMainForm::nSvoistvaClick() {
  const TTelBase* rows = db_.LoadedRows();
  if (!rows) return;
  TPrBase properties(*rows, this);
  dialogs_.Exec(properties);
}

void TMainForm::N4Click() { close(); }

// --- View menu and design mode ---------------------------------------------------------

void TMainForm::nSSClick() { statusBar()->setVisible(!statusBar()->isVisible()); }
void TMainForm::nPIClick() { bars_[1]->setVisible(!bars_[1]->isVisible()); }
void TMainForm::nPSClick() { bars_[2]->setVisible(!bars_[2]->isVisible()); }
void TMainForm::nOptClick() { scins1_->SetEditMode(Command("nOpt")->isChecked()); }

// --- Service and Help menus, the communication bar -------------------------------------

void TMainForm::ParametrsExecute() { ShowParameters(*this, dialogs_); }
void TMainForm::nEdTypClick() { StartTypeEditor(); }
void TMainForm::N22Click() { Enable(Command("nWWWfile"), !db_.Params().vWWWFile.empty()); }
void TMainForm::N31Click() { OpenProgramPage(db_.Settings()); }
void TMainForm::nWWWfileClick() {
  if (trust_->Allows()) OpenBaseWebFile(db_.Params());
}
void TMainForm::N19Click() { OpenHelpPage(); }
void TMainForm::N33Click() { OpenHomePage(db_.Settings()); }
void TMainForm::N6Click() { ShowAbout(this, dialogs_, db_.Path()); }
void TMainForm::tbFoneClick() { comm_->tbFoneClick(); }
void TMainForm::tbFaxClick() { comm_->tbFaxClick(); }
void TMainForm::tbEmailClick() { comm_->tbEmailClick(); }
void TMainForm::tbWebClick() { comm_->tbWebClick(); }

// --- Scripts -----------------------------------------------------------------------------

// The built-in double-click script and an empty one are the program's own;
// any other is the database's and runs only when the user trusts it.
void TMainForm::RunScript(const std::string& script) {
  TKepComp* component = GlobalKepComp();
  if (!component) return;
  const bool own = Trim(script).empty() || script == TDataListBox::DefaultDubleClickScript();
  if (!own && !trust_->Allows()) return;
  component->SetScriptText(script);
  TScriptStopOffer offer(this);
  try {
    component->RunForResult();
  } catch (const EScriptError& error) {
    if (std::string_view(error.what()) != kRunStoppedText) throw;
    dialogs_.Error(this, U("Скрипт остановлен до своего завершения."));
  }
}

int TMainForm::SelectedCount() const { return lb1_->SelectedCount(); }

int TMainForm::CurrentItemRow() const {
  QModelIndex current = lb1_->currentIndex();
  return current.isValid() ? lb1_->RowAt(current.row()) : -1;
}

void TMainForm::SetClipboardText(const std::string& text) {
  QGuiApplication::clipboard()->setText(ToQString(text));
}

void TMainForm::ShowMessage(const std::string& text) {
  dialogs_.Message(this, ToQString(text), ApplicationTitle(), MessageButtons::Ok);
}

std::string TMainForm::OpenDialog(const std::string& filter, const std::string& folder) {
  return FromNativePath(dialogs_.OpenFile(this, QtFilter(ToQString(filter)), NativePath(folder)));
}

std::uint32_t TMainForm::ShellOpen(const std::string& file, const std::string& parameters) {
  return static_cast<std::uint32_t>(dorvanel::ShellOpen(NativePath(file), ToQString(parameters)));
}

std::string TMainForm::DatabasePath() const { return db_.Rows() ? db_.Path() : std::string(); }

const TTelBase* TMainForm::Rows() const { return db_.LoadedRows(); }

}  // namespace dorvanel
