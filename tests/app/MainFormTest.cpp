/*
 * Drives the main window through its menus, keys and mouse on small databases made for each test,
 * then reads the list, the status panels, the titles and the layout. A typical test opens a
 * database, calls SearchAll to fill the list, which otherwise stays empty after opening, and
 * checks Status(0) for the number found. Dialogs never wait for a user: answers are queued in
 * dialogs_ before the command runs, and the messages and errors shown are collected there. Changes
 * to layout need processEvents before sizes are read.
 */
#include "WindowFixture.h"
#include "TempFolder.h"

#include "OpenDatabase.h"
#include "BaseParams.h"
#include "Cp1251.h"
#include "MemIni.h"
#include "MenuBarButton.h"
#include "TextFold.h"
#include "DataListBox.h"
#include "PanelArea.h"
#include "PrBase.h"
#include "QtText.h"
#include "Startup.h"
#include "TelBase.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <fstream>

namespace dorvanel::test {
namespace {

// The result is dereferenced unchecked, so the text must be representable in code page 1251.
std::string Win(const char* utf8) { return *Utf8ToCp1251(utf8); }

// Each field is a type character and a value: '"' is the surname, '*' the first name, '1' the work
// phone, ',' the e-mail address, '-' the organisation and '0' the note. Two surnames begin with
// "Ив", the first row has two phones and the last a value with a line break; the expected counts
// and texts below rest on this.
const std::vector<Fields> kRows = {
    {{'"', "Иванов"}, {'*', "Пётр"}, {'1', "11-22"}, {'1', "33-44"}},
    {{'"', "Сидорова"}, {'*', "Анна"}, {',', "anna@example.org"}},
    {{'"', "Ивлев"}, {'-', "Лесная поляна"}, {'0', "два\r\nрядка"}},
};

// A panel with one real input line searching the surname, as the
// configuration panel will provide them.
class OneLinePanel : public TPanelArea {
 public:
  // The edit is a child of the panel and the layout is installed on it, so Qt deletes both
  // together with the panel.
  OneLinePanel() : edit(new QLineEdit(this)) { (new QVBoxLayout(this))->addWidget(edit); }
  // The text is read at each call, so a search sees what the line holds at that moment. It is
  // matched against the start of the surname field.
  std::vector<InputLine> InputLines() const override {
    return {{FromQString(edit->text()), "\"", kStartsWith}};
  }
  QLineEdit* edit;
};

// An input-output field of the work phone, as the window sees it.
class PhoneField : public TOutputField {
 public:
  // Only work phone fields, type '1', are to be shown here.
  std::string Mask() const override { return "1"; }
  void ShowRow(const std::string& shownText, int shownRow) override {
    text = shownText;
    row = shownRow;
  }
  std::string text;
  // Stays -1 until ShowRow is called, which tells a field never filled from one filled from row 0.
  int row = -1;
};

class FieldsPanel : public OneLinePanel {
 public:
  // The method is const but the window writes into the field through the returned pointer, hence
  // the cast. The field lives in the panel and must not be deleted by the receiver.
  std::vector<TOutputField*> OutputFields() const override { return {const_cast<PhoneField*>(&phone)}; }
  PhoneField phone;
};

class MainFormTest : public WindowTest {
 protected:
  // Cyrillic letters have no key code: their key events carry only the text.
  static void TypeText(QWidget* widget, const QString& text) {
    for (QChar c : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), {});
  }
  // Panel 0 holds the number found, panel 1 the long hint of what is under the pointer.
  QString Status(int panel) { return form_->StatusPanel(panel)->text(); }
  // The window's title as the desktop shows it: Qt follows every title with
  // the application's display name, when one is set, unless the title
  // already ends with it.
  QString DesktopTitle() {
    QString title = form_->windowTitle(), display = QGuiApplication::applicationDisplayName();
    // Qt returns the application's name when no display name is set, so equal names count as none
    // set. With title "A" and display name "B" the result is "A — B"; with title "A B" it stays "A
    // B".
    bool displaySet = display != QCoreApplication::applicationName();
    if (title.isEmpty()) return display;
    if (!displaySet || title.endsWith(display)) return title;
    return title + U(" — ") + display;
  }
  // Enter in the list starts a search with whatever the input lines hold. With nothing entered it
  // finds every row, 3 for kRows.
  void SearchAll() {
    form_->lb1()->setFocus();
    QTest::keyClick(form_->lb1(), Qt::Key_Return);
  }
};

TEST_F(MainFormTest, FileMenuEnablesCommandsOnlyWithAnOpenDatabase) {
  // Commands are enabled, hidden or shown as the menu opens, so each change below is followed by a
  // new PopUp before it is checked.
  PopUp(form_->Menu(0));
  for (const char* name : {"nSave", "nSvoistva", "nPrint"}) EXPECT_FALSE(form_->Command(name)->isEnabled()) << name;
  EXPECT_FALSE(form_->Command("nImp")->isVisible());
  EXPECT_FALSE(form_->Command("N3")->isVisible());

  OpenThroughMenu(MakeDatabase("a.alz", kRows));
  // An empty script without execute permission is enough here, as the menu does not start it.
  std::ofstream(folder_ / "Mortak") << "#!/bin/sh\n";
  PopUp(form_->Menu(0));
  EXPECT_TRUE(form_->Command("nSave")->isEnabled());
  EXPECT_TRUE(form_->Command("nSvoistva")->isEnabled());
  EXPECT_TRUE(form_->Command("nPrint")->isEnabled());
  EXPECT_TRUE(form_->Command("nImp")->isVisible());
}

TEST_F(MainFormTest, ImportStartsTheWizardWithTheOpenDatabase) {
  const std::filesystem::path args = folder_ / "args";
  const std::filesystem::path wizard = folder_ / "Mortak";
  // The script prints each argument followed by "|", so a path split at its space would give more
  // than one bar. It writes to a temporary name and renames it, so the file waited for below
  // appears only when complete.
  std::ofstream(wizard) << "#!/bin/sh\nprintf '%s|' \"$@\" > '" << args.string() << ".tmp' && mv '" << args.string()
                        << ".tmp' '" << args.string() << "'\n";
  std::filesystem::permissions(wizard, std::filesystem::perms::owner_all);
  const std::string path = MakeDatabase("my \"base\" 1.alz", kRows);  // a space and quotes stay in the one argument
  OpenThroughMenu(path);
  Trigger("nImp");
  // The command does not wait for the wizard, so the test polls for up to 100 times 50 ms, 5
  // seconds.
  for (int i = 0; i < 100 && !std::filesystem::exists(args); ++i) QTest::qWait(50);
  EXPECT_EQ(ReadFile(args), path + "|");
}

TEST_F(MainFormTest, OpenShowsTheDatabaseAndRemembersIt) {
  std::string path = MakeDatabase("a.alz", kRows);
  OpenThroughMenu(path);
  ASSERT_TRUE(db_->Rows() && db_->Rows()->Loaded());
  EXPECT_EQ(db_->Rows()->RowCount(), 3);
  EXPECT_EQ(form_->windowTitle(), U("Новая  [Обыкновенный поиск]"));
  // The display name equals the window's title while a database is open, so Qt adds nothing after
  // it.
  EXPECT_EQ(DesktopTitle(), form_->windowTitle());
  EXPECT_EQ(ApplicationTitle(), form_->windowTitle());
  EXPECT_FALSE(QApplication::windowIcon().isNull());  // the database's ICON
  EXPECT_EQ(db_->Path(), path);
  LoadLastBase(settings_);
  EXPECT_EQ(db_->Path(), path);

  Trigger("N5");  // Зыкрыть..
  EXPECT_EQ(db_->Rows(), nullptr);
  EXPECT_EQ(form_->windowTitle(), "Kvelt");
  EXPECT_EQ(DesktopTitle(), "Kvelt");  // not followed by the closed database's title
  // The application title outlives the database. If the display name still followed it, the
  // desktop would show "Kvelt — Новая  [Обыкновенный поиск]", which the check above rules out.
  EXPECT_EQ(ApplicationTitle(), U("Новая  [Обыкновенный поиск]"));
}

TEST_F(MainFormTest, DatabaseWithoutConfigurationGetsTheDefaultLayout) {
  // Bar and panel are moved away from the defaults first, so the checks below pass only if opening
  // sets them.
  form_->Bar(1)->hide();
  form_->SetPanelAlignment(TMainForm::kAlignLeft);
  OpenThroughMenu(MakeDatabase("a.alz", kRows));
  // The new sizes and positions take effect while events are handled; read earlier, they could
  // still be the old ones.
  QApplication::processEvents();
  EXPECT_EQ(form_->size(), QSize(485, 381));
  for (int bar : {0, 1, 2}) EXPECT_TRUE(form_->Bar(bar)->isVisible()) << bar;
  EXPECT_TRUE(form_->statusBar()->isVisible());
  EXPECT_EQ(form_->PanelAlignment(), TMainForm::kAlignBottom);
  EXPECT_EQ(form_->Scins1()->height(), 111);
  EXPECT_EQ(form_->Bar(1)->pos(), QPoint(0, 28));
}

TEST_F(MainFormTest, StoredConfigurationSetsTheLayoutAndTheList) {
  std::string path = MakeDatabase("a.alz", kRows);
  TMemIni config;
  config.WriteInteger(Win("Окно"), Win("ширина"), 600);
  config.WriteInteger(Win("Окно"), Win("панель_связи"), 0);
  config.WriteInteger(Win("Панель"), Win("выравнивание"), TMainForm::kAlignLeft);
  config.WriteInteger(Win("Панель"), Win("ширина"), 140);
  config.WriteString(Win("показ"), Win("маска"), "\"");
  config.WriteInteger(Win("показ"), "HintAll", 0);
  // The script is stored hex-encoded and must come back from the list as plain text.
  config.WriteString("mainform.lb1", "dubleclickscript", HexEncode("begin ShowMessage('x') end."));
  TArchive archive;
  archive.SetFileName(path);
  archive.Open();
  // The configuration is an ini file inside the archive, found by prefix and configuration name.
  // ConfigName is read before the database opens, so it must already be the name that opening will
  // look for.
  archive.Add(std::string(kConfigPrefix) + db_->Params().ConfigName, IniToStream(config));
  // The archive has to be closed before the window opens the same file, so that the added entry is
  // on disk.
  archive.Close();
  OpenThroughMenu(path);
  QApplication::processEvents();
  EXPECT_EQ(form_->width(), 600);
  EXPECT_FALSE(form_->Bar(2)->isVisible());
  EXPECT_EQ(form_->PanelAlignment(), TMainForm::kAlignLeft);
  EXPECT_EQ(form_->Scins1()->width(), 140);
  EXPECT_EQ(db_->Params().VisibleTypes, "\"");
  EXPECT_FALSE(db_->Params().HintAll);
  EXPECT_EQ(form_->lb1()->DubleClickScript(), "begin ShowMessage('x') end.");
}

TEST_F(MainFormTest, CancelledDialogsChangeNothing) {
  OpenThroughMenu(MakeDatabase("a.alz", kRows));
  // No path is queued in dialogs_.files, so both file dialogs return as cancelled and the open
  // database stays.
  Trigger("N2");
  Trigger("N37");
  ASSERT_TRUE(db_->Rows());
  EXPECT_EQ(db_->Rows()->RowCount(), 3);
}

TEST_F(MainFormTest, CreateMakesAnEmptyDatabaseInDesignMode) {
  std::string path = (folder_ / "new.alz").string();
  dialogs_.files.push_back(QString::fromStdString(path));
  Trigger("N37");
  EXPECT_TRUE(std::filesystem::exists(path));
  ASSERT_TRUE(db_->Rows() && db_->Rows()->Loaded());
  EXPECT_EQ(db_->Rows()->RowCount(), 0);
  // A new database has no input lines to search with yet, so the window starts with the panel in
  // edit mode.
  EXPECT_TRUE(form_->Scins1()->EditMode());
  SearchAll();  // design mode: no search
  EXPECT_EQ(Status(0), "");
}

// The first screen: a database that asks for it lists every row once it has
// opened; one made before the parameter (no key) opens with an empty list;
// "Создать..." makes databases that ask for it.
TEST_F(MainFormTest, DatabasesThatAskForItOpenShowingEveryRow) {
  const std::string path = MakeDatabase("a.alz", kRows);
  OpenThroughMenu(path);
  EXPECT_EQ(form_->lb1()->ItemCount(), 0);
  db_->Params().ShowAllOnOpen = true;
  // The flag is written to the file because opening again reads the parameters from there.
  db_->SaveParams();
  Trust(path);
  OpenThroughMenu(path);
  EXPECT_EQ(form_->lb1()->ItemCount(), 3);
  EXPECT_EQ(Status(0), U("Найдено 3"));

  const std::string made = (folder_ / "new.alz").string();
  dialogs_.files.push_back(QString::fromStdString(made));
  Trigger("N37");
  db_->Close();
  // A second, separate object reads the file, so the flag is proved to be stored and not just held
  // by db_.
  TOpenDatabase file(settings_);
  file.Open(made);
  EXPECT_TRUE(file.Params().ShowAllOnOpen);
}

TEST_F(MainFormTest, CreateOnAnExistingDatabaseOpensItsRows) {
  // Choosing a file that exists must not empty it: "Создать..." then acts like opening.
  dialogs_.files.push_back(QString::fromStdString(MakeDatabase("a.alz", kRows)));
  Trigger("N37");
  ASSERT_TRUE(db_->Rows());
  EXPECT_EQ(db_->Rows()->RowCount(), 3);
}

TEST_F(MainFormTest, EnterSearchesFromTheListOtherKeysThereDoNot) {
  SearchAll();  // no database: nothing
  EXPECT_EQ(Status(0), "");
  OpenThroughMenu(MakeDatabase("a.alz", kRows));
  // KeyFind is on, yet a letter typed in the list does not search; it works for keys typed in the
  // input lines.
  db_->Params().KeyFind = true;
  form_->lb1()->setFocus();
  QTest::keyClick(form_->lb1(), Qt::Key_A);
  EXPECT_EQ(Status(0), "");
  SearchAll();
  EXPECT_EQ(Status(0), U("Найдено 3"));
  EXPECT_EQ(form_->lb1()->ItemCount(), 3);
}

TEST_F(MainFormTest, KeyFindSearchesOnEveryKeyButArrowsAndTab) {
  auto* panel = new OneLinePanel;
  form_->SetPanel(panel);
  OpenThroughMenu(MakeDatabase("a.alz", kRows));
  panel->edit->setFocus();
  TypeText(panel->edit, U("ив"));
  EXPECT_EQ(Status(0), "");  // KeyFind off: typing alone does not search
  // The lower-case "ив" finds both Иванов and Ивлев, so case does not matter in the match.
  QTest::keyClick(panel->edit, Qt::Key_Return);
  EXPECT_EQ(Status(0), U("Найдено 2"));

  db_->Params().KeyFind = true;
  TypeText(panel->edit, U("а"));  // "ива": Иванов only
  EXPECT_EQ(Status(0), U("Найдено 1"));
  // Clearing from code sends no key, so the count stays at 1. A search started now would find 3,
  // which shows whether one of the keys below starts it.
  panel->edit->clear();
  for (Qt::Key key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Tab}) {
    // Tab moves the focus away, so it is given back before each key.
    panel->edit->setFocus();
    QTest::keyClick(panel->edit, key);
    EXPECT_EQ(Status(0), U("Найдено 1")) << key;
  }
  panel->edit->setFocus();
  // Shift changes no text but is neither an arrow nor Tab, so it searches with the empty line and
  // finds all 3 rows.
  QTest::keyClick(panel->edit, Qt::Key_Shift);
  EXPECT_EQ(Status(0), U("Найдено 3"));
}

TEST_F(MainFormTest, DamagedFileShowsTheErrorAndTheWindowStaysUsable) {
  std::string bad = (folder_ / "bad.alz").string();
  std::ofstream(bad) << "this is no zip archive";
  OpenThroughMenu(bad);
  ASSERT_EQ(dialogs_.errors.size(), 1);
  EXPECT_FALSE(dialogs_.errors[0].isEmpty());
  // After a failed opening there may be no rows object or one that is not loaded; both count as
  // not open.
  EXPECT_FALSE(db_->Rows() && db_->Rows()->Loaded());
  SearchAll();
  EXPECT_EQ(Status(0), "");

  OpenThroughMenu(MakeDatabase("a.alz", kRows));
  SearchAll();
  EXPECT_EQ(Status(0), U("Найдено 3"));
}

TEST_F(MainFormTest, MissingCatalogueIsReportedAndNothingIsOpen) {
  std::string path = MakeDatabase("a.alz", kRows);
  // The catalogue is read when a database opens, so removing it after the file is made is early
  // enough.
  std::filesystem::remove(folder_ / "LV");
  OpenThroughMenu(path);
  EXPECT_EQ(dialogs_.messages.size(), 1);  // the catalogue's own message
  EXPECT_EQ(dialogs_.errors.size(), 1);
  EXPECT_EQ(db_->Rows(), nullptr);
  PopUp(form_->Menu(0));
  EXPECT_FALSE(form_->Command("nSave")->isEnabled());
}

TEST_F(MainFormTest, ExitClosesTheWindow) {
  Trigger("N4");
  EXPECT_FALSE(form_->isVisible());
}

TEST_F(MainFormTest, SplashPictureThatIsNoBitmapIsReportedAndTheDatabaseStillOpens) {
  // The third argument is the splash picture's content. A bad picture costs one message and does
  // not stop the opening.
  OpenThroughMenu(MakeDatabase("a.alz", kRows, "GIF89a, not a bitmap"));
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0], U("Ошибка загрузки картинки!\nПоддерживаемые форматы - bmp"));
  ASSERT_TRUE(db_->Rows());
  EXPECT_TRUE(db_->Rows()->Loaded());
}

TEST_F(MainFormTest, SplashBitmapIsAcceptedAndClosedOnceTheDatabaseIsOpen) {
  QImage image(8, 6, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  // A default QSize is invalid and stays so unless a splash window is found below.
  QSize shown;
  OpenThroughMenu(MakeDatabase("a.alz", kRows, bmp.toStdString()));
  EXPECT_TRUE(dialogs_.messages.isEmpty());
  // The list also holds hidden windows, so the splash must be destroyed and not merely hidden.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->windowType() == Qt::SplashScreen) shown = top->size();
  EXPECT_FALSE(shown.isValid());
  EXPECT_TRUE(db_->Rows()->Loaded());
}

TEST_F(MainFormTest, DefaultDoubleClickScriptShowsTheOneSelectedRow) {
  OpenThroughMenu(MakeDatabase("a.alz", kRows));
  SearchAll();
  TDataListBox* list = form_->lb1();
  QPoint second = list->visualRect(list->model()->index(1, 0)).center();
  // The single click selects the row first, as the script works on the selected row.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0], U("Фамилия Сидорова\r\nИмя Анна\r\nЭлектронная почта anna@example.org\r\n"));

  QPoint first = list->visualRect(list->model()->index(0, 0)).center();
  // Ctrl adds the first row to the selection instead of replacing it, which gives the two rows
  // that the script must refuse.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, first);
  ASSERT_EQ(list->SelectedCount(), 2);
  Trigger("nDubleClick");
  EXPECT_EQ(dialogs_.messages.size(), 1);  // CURRENTROW gives -1: nothing shown
  PopUp(form_->ForLB());
  EXPECT_FALSE(form_->Command("nDubleClick")->isEnabled());
}

TEST_F(MainFormTest, ScriptErrorsGoToTheErrorBox) {
  OpenThroughMenu(MakeDatabase("a.alz", kRows));
  // The assignment has no value, so the script cannot be run. The error must end in the box and
  // leave the window able to search, as checked below.
  form_->lb1()->SetDubleClickScript("begin x := ; end.");
  SearchAll();
  form_->lb1()->RunDoubleClickScript();
  EXPECT_EQ(dialogs_.errors.size(), 1);
  SearchAll();
  EXPECT_EQ(Status(0), U("Найдено 3"));
}

TEST_F(MainFormTest, StatusPanelShowsLongHintsOfCommandsAndRows) {
  OpenThroughMenu(MakeDatabase("a.alz", kRows));
  SearchAll();
  // A tool button is reached through its bar, since the command itself is an action without a
  // place on the screen.
  QWidget* find = form_->Bar(1)->widgetForAction(form_->Command("Finds"));
  EXPECT_EQ(find->toolTip(), U("Поиск"));
  QTest::mouseMove(find);
  EXPECT_EQ(Status(1), U("Начинает поиск по введённым данным"));
  // The short part shows at once, without the tool-tip pause.
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), U("Поиск"));
  // "e-mail" has no hint of its own: its bar's shows, not its caption.
  QWidget* email = form_->Bar(2)->widgetForAction(form_->Command("tbEmail"));
  QTest::mouseMove(email);
  // The event Qt sends after the pointer has rested is made by hand, so the test need not wait for
  // it.
  QHelpEvent pause(QEvent::ToolTip, QPoint(2, 2), email->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(email, &pause);
  EXPECT_EQ(QToolTip::text(), U("Панель связи"));
  TDataListBox* list = form_->lb1();
  QTest::mouseMove(list->viewport(), list->visualRect(list->model()->index(1, 0)).center());
  // A row's hint joins its fields as type, hyphen and value, with two spaces between fields.
  EXPECT_EQ(Status(1), U("Фамилия-Сидорова  Имя-Анна  Электронная почта-anna@example.org"));
}

TEST_F(MainFormTest, PropertiesListTypesInUseWithTheirCounts) {
  OpenThroughMenu(MakeDatabase("a.alz", kRows));
  QStringList lines;
  // The lines are copied while the dialog exists. A dialog of another type makes the cast throw.
  dialogs_.onExec = [&](QDialog& dialog) { lines = dynamic_cast<TPrBase&>(dialog).Lines(); };
  Trigger("nSvoistva");
  // Fields are counted, not rows: the work phone has 2 although both numbers belong to the first
  // row.
  EXPECT_EQ(lines, QStringList({U("Фамилия\t3"), U("Имя\t2"), U("Телефон рабочий\t2"),
                                U("Электронная почта\t1"), U("Организация\t1"), U("Примечание\t1")}));
}

TEST_F(MainFormTest, ViewMenuTogglesTheBars) {
  PopUp(form_->Menu(1));
  EXPECT_TRUE(form_->Command("nPI")->isChecked());
  Trigger("nPI");
  Trigger("nSS");
  EXPECT_FALSE(form_->Bar(1)->isVisible());
  EXPECT_FALSE(form_->statusBar()->isVisible());
  // The check marks are renewed when the menu opens, so it is opened again after the bars were
  // hidden.
  PopUp(form_->Menu(1));
  EXPECT_FALSE(form_->Command("nPI")->isChecked());
  EXPECT_TRUE(form_->Command("nPS")->isChecked());
}

TEST_F(MainFormTest, SaveWritesTheRowsIntoTheFile) {
  std::string path = MakeDatabase("a.alz", kRows);
  OpenThroughMenu(path);
  db_->Rows()->AddField(db_->Rows()->AddRow(), '"', "Z");
  Trigger("nSave");
  // The database is closed before it is opened again, so the fourth row can only come from the
  // file.
  Trigger("N5");
  OpenThroughMenu(path);
  EXPECT_EQ(db_->Rows()->RowCount(), 4);
}

TEST_F(MainFormTest, ClickedRowFillsTheOutputFieldsAndLeavesInputLines) {
  auto* panel = new FieldsPanel;
  form_->SetPanel(panel);
  OpenThroughMenu(MakeDatabase("a.alz", kRows));
  SearchAll();
  // Set from code after the search, so it neither starts one nor narrows the list. It must still
  // be there after the click.
  panel->edit->setText("x");
  TDataListBox* list = form_->lb1();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
  // Both work phones are handed over in one text, each ended by CR LF; the row's other fields are
  // left out.
  EXPECT_EQ(panel->phone.text, "11-22\r\n33-44\r\n");
  EXPECT_EQ(panel->phone.row, 0);
  EXPECT_EQ(panel->edit->text(), "x");
}

TEST_F(MainFormTest, FindButtonSearchesAndDesignModeStopsSearching) {
  OpenThroughMenu(MakeDatabase("a.alz", kRows));
  QWidget* find = form_->Bar(1)->widgetForAction(form_->Command("Finds"));
  QTest::mouseClick(find, Qt::LeftButton);
  EXPECT_EQ(Status(0), U("Найдено 3"));
  // The list is emptied so that a search running in design mode would show up as rows.
  form_->lb1()->Clear();
  Trigger("nOpt");  // Режим конструктора
  EXPECT_TRUE(form_->Scins1()->EditMode());
  QTest::mouseClick(find, Qt::LeftButton);
  EXPECT_EQ(form_->lb1()->ItemCount(), 0);
  // The command is a toggle: the second call leaves design mode and the button searches again.
  Trigger("nOpt");
  QTest::mouseClick(find, Qt::LeftButton);
  EXPECT_EQ(form_->lb1()->ItemCount(), 3);
}

// Scripts reach the window through the host functions: selection, clipboard,
// message box, file-open dialog and the database's path.
TEST_F(MainFormTest, ScriptsUseTheWindowsHostFunctions) {
  std::string path = MakeDatabase("a.alz", kRows);
  OpenThroughMenu(path);
  SearchAll();
  // The script's CurrentRow takes this third row.
  form_->lb1()->setCurrentIndex(form_->lb1()->model()->index(2, 0));
  dialogs_.files.push_back("/chosen/file.txt");
  // The empty mask makes StringAll give every field of the row, with "=" between type and value.
  // The path returned by OpenDialog is the one queued above, so the two messages must come in this
  // order.
  form_->lb1()->SetDubleClickScript(
      "var r:integer; begin r := CurrentRow; CopyToClipboard(StringAll(r, '', '='));"
      " ShowMessage(OpenDialog('Text|*.txt', '')); ShowMessage(PathThisBase); end.");
  form_->lb1()->RunDoubleClickScript();
  EXPECT_TRUE(dialogs_.errors.isEmpty()) << dialogs_.errors.join("; ").toStdString();
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            U("Фамилия=Ивлев\r\nОрганизация=Лесная поляна\r\nПримечание=два\r\nрядка\r\n"));
  EXPECT_EQ(dialogs_.messages, QStringList({"/chosen/file.txt", QString::fromStdString(path)}));
}

TEST_F(MainFormTest, MenuBarButtonPaintsSkyBlueWhenHot) {
  QWidget* file = form_->Bar(0)->findChildren<TMenuBarButton*>().front();
  // One pixel of exactly this colour is enough. Each call paints the button anew, so it shows the
  // state at that moment.
  auto hasSkyBlue = [&] {
    QImage image = file->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) == QColor(166, 202, 240)) return true;
    return false;
  };
  EXPECT_FALSE(hasSkyBlue());
  // No events are handled between this move and the painting, so the button has to look up the
  // pointer's position while it paints.
  QCursor::setPos(file->mapToGlobal(file->rect().center()));
  EXPECT_TRUE(hasSkyBlue());
  // Hot follows where the pointer is, not the last hover event, which goes
  // stale when a menu held the pointer as it left.
  QCursor::setPos(file->mapToGlobal(QPoint(file->width() + 200, file->height() + 200)));
  EXPECT_FALSE(hasSkyBlue());
}

TEST_F(MainFormTest, StartupOpensTheOneArgumentOrElseTheRememberedDatabase) {
  // The two files hold 3 rows and 1 row, so the row count tells which one was opened.
  std::string a = MakeDatabase("a.alz", kRows), b = MakeDatabase("b.alz", {kRows[0]});
  RememberLastBase(settings_, a);
  struct Case {
    std::vector<std::string> arguments;
    int rows;
    std::string remembered;
  } cases[] = {
      {{}, 3, a},
      {{b}, 1, b},
      {{(folder_ / "missing.alz").string()}, 1, b},
      {{a, a}, 1, b},  // two arguments are ignored
  };
  // The cases build on one another: opening b in the second makes it the remembered database, and
  // the last two, whose arguments cannot be used, fall back to it.
  for (const Case& c : cases) {
    db_->Close();
    form_->Startup(c.arguments);
    ASSERT_TRUE(db_->Rows());
    EXPECT_EQ(db_->Rows()->RowCount(), c.rows);
    EXPECT_EQ(LoadLastBase(settings_), c.remembered);
  }
  // A remembered file that no longer exists is passed over silently, with nothing open and no
  // message or error.
  std::filesystem::remove(b);
  db_->Close();
  form_->Startup({});
  EXPECT_EQ(db_->Rows(), nullptr);
  EXPECT_TRUE(dialogs_.messages.isEmpty());
  EXPECT_TRUE(dialogs_.errors.isEmpty());
}

TEST_F(MainFormTest, PanelMenuOpensOnlyInDesignMode) {
  auto rightClick = [&] {
    QPoint at(5, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, form_->Scins1()->mapToGlobal(at));
    QApplication::sendEvent(form_->Scins1(), &event);
    // sendEvent returns while the menu is still open, so its visibility can be read before it is
    // closed.
    bool shown = form_->ScinsMenu()->isVisible();
    form_->ScinsMenu()->close();
    return shown;
  };
  EXPECT_FALSE(rightClick());
  form_->Scins1()->SetEditMode(true);
  EXPECT_TRUE(rightClick());
}

// The panel sits on its side of the list, two pixels of splitter between.
TEST_F(MainFormTest, SplitterLiesAgainstThePanelEdgeFacingTheList) {
  auto* splitter = form_->findChild<QSplitter*>("Spil");
  // The lambdas below hold references to these two, so each gap is worked out from the rectangles
  // that the loop has just read.
  QRect list, panel;
  struct Case {
    int align;
    std::function<int()> gap;  // from the list's facing edge to the panel's
  } cases[] = {
      {TMainForm::kAlignBottom, [&] { return panel.top() - list.bottom() - 1; }},
      {TMainForm::kAlignTop, [&] { return list.top() - panel.bottom() - 1; }},
      {TMainForm::kAlignLeft, [&] { return list.left() - panel.right() - 1; }},
      {TMainForm::kAlignRight, [&] { return panel.left() - list.right() - 1; }},
  };
  for (const Case& c : cases) {
    form_->SetPanelAlignment(c.align);
    form_->SetPanelSize(QSize(150, 90));
    // The splitter moves its parts while events are handled, so the geometry is read only
    // afterwards.
    QApplication::processEvents();
    list = form_->lb1()->geometry();
    panel = form_->Scins1()->geometry();
    EXPECT_EQ(c.gap(), 2) << c.align;
    EXPECT_EQ(splitter->handleWidth(), 2);
  }
  // The last case leaves the panel at the right of the list, where its width, 150, is the size
  // that was set.
  EXPECT_EQ(form_->Scins1()->width(), 150);
  form_->resize(form_->width() + 100, form_->height());
  QApplication::processEvents();
  EXPECT_EQ(form_->Scins1()->width(), 150);  // the list takes what the window gains
}

// A database the user may read but not write opens and searches; the caption
// says it is read-only, commands that would write it say so in one message,
// and closing the window or the database writes nothing and shows no error.
TEST_F(MainFormTest, ReadOnlyDatabaseOpensSearchesAndRefusesWrites) {
  const std::string path = MakeReadOnlyDatabase(kRows);
  // Root may write to a file whatever its permissions say, so the test is of use only when the
  // process can act as an ordinary user.
  if (!ReadOnlyHolds()) GTEST_SKIP() << "root could not act as an ordinary user";
  const std::string before = ReadFile(path);

  OpenThroughMenu(path);
  EXPECT_TRUE(dialogs_.errors.isEmpty()) << dialogs_.errors.join("\n").toStdString();
  ASSERT_TRUE(db_->Rows() && db_->Rows()->Loaded());
  EXPECT_EQ(form_->windowTitle(), U("Новая  [Обыкновенный поиск] (только чтение)"));
  SearchAll();
  EXPECT_EQ(Status(0), U("Найдено 3"));

  const QString refusal = U("База данных открыта только для чтения: изменения в её файл не записываются.");
  Trigger("nSave");
  // This name would be taken if the command asked for one; the empty list of prompts below shows
  // that it is refused earlier.
  dialogs_.inputs.push_back(U("Другая"));
  Trigger("N26");  // Сохранить... a configuration
  EXPECT_EQ(dialogs_.errors, QStringList({refusal, refusal}));
  EXPECT_TRUE(dialogs_.prompts.isEmpty());  // refused before asking for the name
  EXPECT_EQ(ToQString(db_->Params().ConfigName), U("Обыкновенный поиск"));
  dialogs_.onExec = [](QDialog& dialog) {
    QTest::mouseClick(dialog.findChild<QAbstractButton*>("btOK"), Qt::LeftButton);
  };
  Trigger("nParam");  // the parameters dialog's OK
  EXPECT_EQ(dialogs_.errors, QStringList({refusal, refusal, refusal}));

  // Closing hides the window but form_ still exists, so the database can be closed through its
  // command afterwards. Neither step may add to the three errors.
  form_->close();
  Trigger("N5");  // Закрыть
  EXPECT_EQ(dialogs_.errors.size(), 3);
  EXPECT_EQ(db_->Rows(), nullptr);
  // Compared as a plain condition, so a difference does not print two binary archives.
  EXPECT_TRUE(ReadFile(path) == before);
}

}  // namespace
}  // namespace dorvanel::test
