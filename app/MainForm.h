#pragma once
// The main window: the results list, the configuration panel, the status
// bar, the strip with the main-menu bar and the two tool bars, and every
// command of the window. It carries out the window's steps of opening and
// closing a database (TBaseHooks), shows the core's message boxes
// (UserMessages) and is what scripts see of the program (TScriptHost).

#include "BaseHooks.h"
#include "IndexKeeper.h"
#include "OpenDatabase.h"
#include "ScriptHost.h"
#include "UserMessages.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QKeyEvent;
class QLabel;
class QMenu;
class QSplitter;
class QToolBar;

namespace dorvanel {

class TConfigMenu;
class TCommunication;
class TDataListBox;
class TDialogs;
class TDuplicatesWindow;
class TEditor;
class TPanelArea;
class TPrintCommands;
class TToolStrip;
class TTrustGate;
class TfmEditScript;

class TMainForm : public QMainWindow,
                  public TBaseHooks,
                  public UserMessages,
                  public TScriptHost {
  Q_OBJECT

 public:
  // The window of `db`, which outlives it; the window carries out its steps
  // of opening and closing while it exists.
  TMainForm(TDialogs& dialogs, TOpenDatabase& db, QWidget* parent = nullptr);
  ~TMainForm() override;

  TOpenDatabase& Database() const { return db_; }
  // The open database's store; null while none is open.
  TTelBase* CurrentBase() const { return db_.Rows(); }

  // The creation handler's start-up sequence: the command-line rule, the
  // remembered database, and opening it.
  void Startup(const std::vector<std::string>& arguments);

  // The parts of the window, named as in its layout.
  TDataListBox* lb1() const { return lb1_; }
  TPanelArea* Scins1() const { return scins1_; }
  QLabel* StatusPanel(int index) const { return statusPanels_[index]; }
  QToolBar* Bar(int index) const { return bars_[index]; }
  QMenu* Menu(int index) const { return menus_[index]; }  // Файл, Вид, Сервис, Помощь
  QMenu* ForLB() const { return forLB_; }
  QMenu* ScinsMenu() const { return scinsMenu_; }
  QMenu* KonfigMenu() const { return konfig_; }  // Сервис / Конфигурация
  TToolStrip* cb1() const { return cb1_; }
  QAction* Command(const char* name) const;
  TfmEditScript* fmEditScript() const { return fmEditScript_; }
  TPrintCommands& Printing() const { return *print_; }
  // Whether the open database may run its scripts and programs (TrustGate.h).
  TTrustGate& Trust() const { return *trust_; }

  // Replaces the panel (the configuration panel's own class, or a test's).
  void SetPanel(TPanelArea* panel);
  // The panel's alignment as a configuration stores it (1 top, 2 bottom,
  // 3 left, 4 right) and its size; the splitter follows.
  // "None" (0) and "whole client area" (5) are kept as stored and laid out
  // as the bottom.
  enum { kAlignNone = 0, kAlignTop = 1, kAlignBottom = 2, kAlignLeft = 3, kAlignRight = 4, kAlignClient = 5 };
  void SetPanelAlignment(int align);
  int PanelAlignment() const { return panelAlign_; }
  void SetPanelSize(QSize size);
  QSize PanelSize() const;
  // The window's border style (FormBorderStyle.h); configurations store it.
  int FormBorderStyle() const { return borderStyle_; }
  void SetFormBorderStyle(int style);

  void RunSearch();
  void ShowRowInFields();
  void ResetWindowColours();
  // Runs `what` as a command: an error it does not handle is shown in the
  // standard error box and the window stays usable.
  void Guarded(const std::function<void()>& what);

  // TBaseHooks
  void ShowSplash(std::string_view picture, bool delay) override;
  void CloseSplash() override;
  void ReserveResults(int rowCount) override;
  void LoadConfiguration() override;
  // The window configuration as `name` into the database file.
  void SaveConfiguration(const std::string& name);
  void ShowTitle() override;
  // With ShowAllOnOpen, the list shows every row, as an empty search does.
  void Opened() override;
  void KeepFileRows() override;
  void ApplyIcon() override;
  void ClearWindow() override;

  // UserMessages
  MessageAnswer MessageBox(const std::string& text, const std::string& caption,
                           MessageButtons buttons) override;

  // TScriptHost
  int SelectedCount() const override;
  int CurrentItemRow() const override;
  void SetClipboardText(const std::string& text) override;
  void ShowMessage(const std::string& text) override;
  std::string OpenDialog(const std::string& filter, const std::string& folder) override;
  std::uint32_t ShellOpen(const std::string& file, const std::string& parameters) override;
  std::string DatabasePath() const override;
  const TTelBase* Rows() const override;

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void KeepConfiguration();
  void BuildCommands();
  void SetIcons();
  void BuildMenus();
  void BuildBars();
  void BuildLayout();
  void DesignMenu(QWidget* part, QMenu* menu);
  QAction* AddCommand(const char* name, const char* caption, const char* hint,
                      void (TMainForm::*handler)());
  void KeyReleased(const QKeyEvent& released);
  void RunScript(const std::string& script);

  // Menus as they open.
  void N1Click();
  void ViewMenuPopup();
  void ServiceMenuPopup();
  void ForLBPopup();
  void UpdateCommands();

  // File menu.
  void N37Click();  // Создать...
  void N2Click();   // Открыть...
  void N5Click();   // Зыкрыть..
  void nSaveClick();
  void nImpClick();
  void nSvoistvaClick();
  void N4Click();  // Выход
  // View menu.
  void nSSClick();
  void nPIClick();
  void nPSClick();
  // Service / Конфигурация.
  void nOptClick();  // Режим конструктора
  // Service and Help menus (the dialog, pages, the type editor, About).
  void ParametrsExecute();
  void nEdTypClick();
  void N22Click();  // the update submenu opens
  void N31Click();
  void nWWWfileClick();
  void N19Click();
  void N33Click();
  void N6Click();
  // The communication bar.
  void tbFoneClick();
  void tbFaxClick();
  void tbEmailClick();
  void tbWebClick();
  // Tool bar and the list's pop-up.
  void FindsExecute();
  void ViewOtherExecute();
  void nSOClick();  // Настройка...
  // Printing (TPrintCommands).
  void nPrintClick();
  void PrintSetup1Click();
  void PrintAllExecute();
  void PrintSelectExecute();
  void AddPrintExecute();
  // The base editor.
  TEditor& Editor();
  void AddFoneExecute();  // Добавить Телефон..., Добавить данные...
  void DuplicatesExecute();  // Найти дубликаты...
  void SyncExecute();     // Синхронизация...
  void SyncNowExecute();  // Синхронизировать (the tool button)
  void Synchronise(bool now);
  void RowsRenumbered();
  void AddEdMIClick();    // Изменить выделеный...

  TDialogs& dialogs_;
  TOpenDatabase& db_;
  std::unique_ptr<TTrustGate> trust_;
  TConfigMenu* configMenu_ = nullptr;
  TfmEditScript* fmEditScript_ = nullptr;  // the one script editor of the program
  TToolStrip* cb1_ = nullptr;
  QToolBar* bars_[3] = {};
  QMenu* menus_[4] = {};
  QMenu* forLB_ = nullptr;
  QMenu* konfig_ = nullptr;
  QMenu* scinsMenu_ = nullptr;
  QMenu* barMenu_ = nullptr;
  QMenu* statusMenu_ = nullptr;
  TDataListBox* lb1_ = nullptr;
  QSplitter* spil_ = nullptr;
  TPanelArea* scins1_ = nullptr;
  TCommunication* comm_ = nullptr;  // a child of the window
  int panelAlign_ = kAlignBottom;
  int borderStyle_ = 2;  // sizeable
  QSize panelSize_{111, 112};
  QLabel* statusPanels_[2] = {};
  std::unique_ptr<QWidget> splash_;
  std::unique_ptr<TPrintCommands> print_;
  QPointer<TEditor> editor_;
  QPointer<TDuplicatesWindow> duplicates_;
  // The search index of CurrentBase's rows, built in the background after
  // they load and again after they change.
  TIndexKeeper searchIndex_;
};

}  // namespace dorvanel
