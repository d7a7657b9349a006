// Window configurations through the window: loading and saving whole
// configurations, the "Конфигурация" menu, the panel driving the search,
// and damaged configurations that still open.

#include "WindowFixture.h"

#include "OpenDatabase.h"
#include "BaseParams.h"
#include "ColorValue.h"
#include "Dialogs.h"
#include "Cp1251.h"
#include "Cp1251Literal.h"
#include "DataListBox.h"
#include "EditResult.h"
#include "Editor.h"
#include "FLabel.h"
#include "FeditEx.h"
#include "FmemoEx.h"
#include "MemIni.h"
#include "QtText.h"
#include "Scins.h"
#include "ToolStrip.h"
#include "WindowConfiguration.h"
#include "core/IniText.h"

#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

namespace dorvanel::test {
namespace {

// Tests how the main window loads, applies and saves configurations kept as INI text inside a
// database archive. A test makes a database, mostly from these rows, usually puts a configuration
// into it with Store, and only then opens it through the menu, so that opening loads the stored
// text. It then acts through commands, keys and clicks, and checks either the live widgets or the
// entry read back with Config. Literals are UTF-8 while names and values in the program are
// Windows-1251, so the helpers convert in both directions. Answers to dialogs are queued in
// dialogs_ before the command that asks for them.
const std::vector<Fields> kRows = {
    {{'"', "Иванов"}, {'*', "Пётр"}, {'1', "11-22"}, {'0', "первая\r\nвторая"}},
    {{'"', "Сидорова"}, {'*', "Анна"}, {',', "anna@example.org"}},
    {{'"', "Ивлев"}, {'-', "Лесная поляна"}},
};

// An input line on surnames (mode 0), one on organisations (mode 1), a note
// field and an active label.
const char* kPanelConfig =
    "[s_0]\nanchors=3\nX=8\nY=8\nтип=TFLabel\nнадпись=Скрипт\nшрифт_цвет=16711680\nнадпись_активная=1\n"
    "ScriptRun=1\nScript=626567696E2053686F774D6573736167652827686927293B20656E642E\nшрифт_стиль=4\n"
    "шрифт_размер=8\nшрифт_имя=MS Sans Serif\nшрифт_язык=204\n\n"
    "[s_1]\nanchors=3\nX=8\nY=40\nтип=TFeditEx\nнадпись=Фамилия\nшрифт_цвет=0\nнадпись_шрифт_цвет=0\n"
    "поле_цвет=16777215\nмаска=\"\nполе_высота=17\nполе_ширина=121\n3D=1\nположение=0\nPosStart=0\n\n"
    "[s_2]\nanchors=3\nX=140\nY=40\nтип=TFeditEx\nнадпись=Организация\nшрифт_цвет=0\nнадпись_шрифт_цвет=0\n"
    "поле_цвет=16777215\nмаска=-\nполе_высота=17\nполе_ширина=121\n3D=1\nположение=0\nPosStart=1\n\n"
    "[s_3]\nanchors=3\nX=272\nY=24\nтип=TFmemoEx\nнадпись=Примечание\nшрифт_цвет=0\nнадпись_шрифт_цвет=0\n"
    "ParentColor=0\nполе_цвет=16777215\nмаска=0\nполе_высота=76\nполе_ширина=185\nReadOnly=0\n3D=1\n\n";

// Every key outside the controls, in the stored order; x and y are left
// out, as they are where the window happens to be when saved.
const char* kWindowKeys =
    "[mainform]\nborderstyle=2\n\n[mainform.lb1]\ndubleclickscript=626567696E20656E642E\n\n"
    "[mainform.nDubleClick]\ncaption=Подробно\n\n"
    "[Окно]\nвысота=420\nширина=520\nстрока_состояния=1\nпанель_связи=0\nпанель_инструментов=1\n"
    "меню_Y=0\nменю_X=0\nпанель_инструментов_Y=28\nпанель_инструментов_X=0\nпанель_связи_Y=28\n"
    "панель_связи_X=179\n\n"
    "[Панель]\nфон=255\nвысота=130\nширина=111\n3D=1\nвыравнивание=2\n\n"
    "[показ]\nмаска=\"*1\nфон=-16777211\n3D=0\nшрифт_цвет=0\nшрифт_размер=10\nшрифт_имя=MS Sans Serif\n"
    "шрифт_язык=204\nнадписи=1\nподпись_меньше=1\nHintConst=1\nHintAll=0\nшрифт_стиль=2\n\n"
    "[показ_цвета]\nФамилия=71776119061217535\nИмя=-16777208\nОрганизация=-16777208\n"
    "Телефон рабочий=-16777208\nЭлектронная почта=-16777208\nПримечание=-16777208\n\n"
    "[Меню]\nфон=65280\nшрифт_цвет=-16777209\n\n[Status]\nфон=16711680\n\n";

class ConfigurationTest : public WindowTest {
 protected:
  // Adds the text under kConfigPrefix plus the Windows-1251 name, through an archive object of its
  // own. The file must already exist from MakeDatabase, and the tests call this before
  // OpenThroughMenu, since the window reads the entry while opening.
  void Store(const std::string& path, const std::string& name, const std::string& utf8) {
    TArchive archive;
    archive.SetFileName(path);
    archive.Open();
    archive.Add(kConfigPrefix + Win(name), Stored(utf8));
    archive.Close();
  }
  // The stored entry, readable; empty when there is none.
  std::string Entry(const std::string& path, const std::string& name) {
    // Reads the file through a separate archive object, so a test sees what was really written and
    // not what the window holds in memory. The name must already be in Windows-1251 with its
    // prefix; Config does that for configurations.
    TArchive archive;
    archive.SetFileName(path);
    archive.Open();
    std::string text;
    bool found = archive.Extract(name, text);
    archive.Close();
    return found ? Readable(StreamToIni(text)) : "";
  }
  // A database of kRows open with the panel of kPanelConfig, its note field
  // showing row 0 as a click in the results list does.
  TFmemoEx* NoteShowingTheFirstRow() {
    std::string path = MakeDatabase("a.alz", kRows);
    Store(path, "Обыкновенный поиск", kPanelConfig);
    OpenThroughMenu(path);
    // Return in the surname line, still empty, runs the search without a condition, so row 0 is in
    // the list and can be made current below.
    QTest::keyClick(Panel()->Components()[1], Qt::Key_Return);  // all three rows
    form_->lb1()->setCurrentIndex(form_->lb1()->model()->index(0, 0));
    form_->ShowRowInFields();
    // The cast is unchecked: index 3 is the note field only because [s_3] in kPanelConfig is a
    // TFmemoEx and controls keep the order of their sections.
    return static_cast<TFmemoEx*>(Panel()->Components()[3]);
  }
  std::string Config(const std::string& path, const std::string& name) {
    return Entry(path, kConfigPrefix + Win(name));
  }
  // Reads which configuration the file itself names as current, as opposed to
  // db_->Params().ConfigName, which is the open database's value. A missing key comes back as "?",
  // so it cannot be mistaken for a real name.
  std::string StoredConfigName(const std::string& path) {
    TArchive archive;
    archive.SetFileName(path);
    archive.Open();
    std::string text;
    archive.Extract(kParamEntry, text);
    archive.Close();
    return Cp1251ToUtf8(StreamToIni(text).ReadString("параметры"_cp, "поиск"_cp, "?"));
  }
  // The conversion result is dereferenced unchecked, so the text must consist of characters that
  // Windows-1251 has.
  static std::string Win(const std::string& utf8) { return *Utf8ToCp1251(utf8); }
  // Cuts out the first line starting with lower-case x= and the first with y=. The erased part
  // runs from the line break before the key up to, but not including, the one after it:
  // "[Окно]\nx=12\nвысота=420" becomes "[Окно]\nвысота=420". The controls' own positions use
  // capital X= and Y= and therefore stay in the comparison.
  static std::string WithoutPlace(std::string text) {
    for (const char* key : {"\nx=", "\ny="}) {
      std::size_t at = text.find(key);
      if (at != std::string::npos) text.erase(at, text.find('\n', at + 1) - at);
    }
    return text;
  }
  TScins* Panel() { return qobject_cast<TScins*>(form_->Scins1()); }
  // Pops the menu up first, because its list is brought up to date on opening, then skips the six
  // fixed actions at the top. What remains is one action per stored configuration. The menu must
  // hold at least six actions for the range to be valid.
  std::vector<QAction*> Listed() {
    PopUp(form_->KonfigMenu());
    QList<QAction*> all = form_->KonfigMenu()->actions();
    return {all.begin() + 6, all.end()};
  }
  static void TypeText(QWidget* widget, const QString& text) {
    // Each character is sent as a press and release carrying its text with an unknown key code,
    // since Cyrillic letters have no key code of their own in Qt::Key.
    for (QChar c : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), {});
  }
};

// Loads a configuration and saves it under a second name, then compares the two as whole texts, so
// a lost key, a changed number format or a different key order fails alike. The first round has no
// controls and the second has the four of kPanelConfig. The window's position is removed from the
// saved text because the stored one does not set it.
TEST_F(ConfigurationTest, WholeConfigurationComesBackFromASave) {
  for (const std::string& panel : {std::string(), std::string(kPanelConfig)}) {
    std::string path = MakeDatabase("a.alz", kRows);
    Store(path, "Обыкновенный поиск", panel + kWindowKeys);
    OpenThroughMenu(path);
    QApplication::processEvents();
    ASSERT_TRUE(dialogs_.errors.isEmpty()) << dialogs_.errors.join("\n").toStdString();
    form_->SaveConfiguration(Win("копия"));
    EXPECT_EQ(WithoutPlace(Config(path, "копия")), panel + kWindowKeys);
    // Closing lets the next round make a.alz again under the same path.
    db_->Close();
  }
}

// Checks the loaded values on the widgets themselves, which a round trip alone would not prove.
// Colours are numbers with red in the lowest byte: фон=255 is 0x0000FF and must appear as
// QColor(255, 0, 0), while the status bar's 16711680 is 0xFF0000, pure blue. The size comes from
// ширина=520 and высота=420, and the italic font from шрифт_стиль=2.
TEST_F(ConfigurationTest, StoredLookIsApplied) {
  std::string path = MakeDatabase("a.alz", kRows);
  Store(path, "Обыкновенный поиск", std::string(kPanelConfig) + kWindowKeys);
  OpenThroughMenu(path);
  QApplication::processEvents();
  EXPECT_EQ(form_->size(), QSize(520, 420));
  EXPECT_EQ(form_->windowTitle(), U("Новая  [Обыкновенный поиск]"));
  EXPECT_EQ(form_->Scins1()->height(), 130);
  EXPECT_TRUE(form_->Scins1()->Border());
  EXPECT_EQ(form_->Scins1()->Color(), 255u);
  EXPECT_EQ(form_->Scins1()->palette().color(QPalette::Window), QColor(255, 0, 0));
  EXPECT_EQ(TWindowConfiguration::PartColor(form_->statusBar(), 0), 16711680u);
  EXPECT_EQ(form_->Command("nDubleClick")->text(), U("Подробно"));
  EXPECT_EQ(form_->lb1()->font().pointSize(), 10);
  EXPECT_TRUE(form_->lb1()->font().italic());
  // Has to hold before the next line indexes the list; [s_1] with X=8 and Y=40 is control 1.
  ASSERT_EQ(Panel()->Components().size(), 4u);
  EXPECT_EQ(Panel()->Components()[1]->pos(), QPoint(8, 40));
}

TEST_F(ConfigurationTest, TypingIntoAnInputLineFindsRows) {
  std::string path = MakeDatabase("a.alz", kRows);
  Store(path, "Обыкновенный поиск", kPanelConfig);
  OpenThroughMenu(path);
  // Makes typing search at once, without Return. It is a parameter of the open database, so it can
  // be set only after opening.
  db_->Params().KeyFind = true;
  auto* surname = static_cast<TFeditEx*>(Panel()->Components()[1]);
  auto* company = static_cast<TFeditEx*>(Panel()->Components()[2]);
  surname->setFocus();
  TypeText(surname, U("ив"));
  // "ив" is matched without regard to case and finds Иванов and Ивлев, rows 0 and 2.
  EXPECT_EQ(form_->StatusPanel(0)->text(), U("Найдено 2"));
  company->setFocus();
  TypeText(company, U("поля"));  // contains: only Ивлев's company
  // The two input lines narrow each other: of the two surnames found, only row 2 has an
  // organisation containing "поля". RowAt turns the list position 0 into that database row.
  EXPECT_EQ(form_->StatusPanel(0)->text(), U("Найдено 1"));
  EXPECT_EQ(form_->lb1()->RowAt(0), 2);
  surname->clear();
  company->clear();
  // With both lines cleared, Return searches without a condition and brings back all three rows.
  QTest::keyClick(company, Qt::Key_Return);
  EXPECT_EQ(form_->StatusPanel(0)->text(), U("Найдено 3"));
  // A clicked row fills the note field, one value per line.
  form_->lb1()->setCurrentIndex(form_->lb1()->model()->index(0, 0));
  form_->ShowRowInFields();
  auto* note = static_cast<TFmemoEx*>(Panel()->Components()[3]);
  // The stored note has no line break at its end; the field shows one after the value. EditIndex
  // remembers the database row that a later write goes to.
  EXPECT_EQ(note->Text(), Win("первая\r\nвторая\r\n"));
  EXPECT_EQ(note->EditIndex(), 0);
}

// The same click does two different things. Outside design mode it runs the label's stored script,
// whose message is recorded in dialogs_.messages; in design mode it only makes the label the
// panel's current control, so the count of messages stays at 1.
TEST_F(ConfigurationTest, ActiveLabelRunsItsScriptOutsideDesignMode) {
  std::string path = MakeDatabase("a.alz", kRows);
  Store(path, "Обыкновенный поиск", kPanelConfig);
  Trust(path);  // the label's script is the user's own
  OpenThroughMenu(path);
  auto* label = static_cast<TFLabel*>(Panel()->Components()[0]);
  QTest::mouseClick(label, Qt::LeftButton, {}, {2, 2});
  EXPECT_EQ(dialogs_.messages, QStringList{U("hi")});
  Panel()->SetEditMode(true);
  QTest::mouseClick(label, Qt::LeftButton, {}, {2, 2});
  EXPECT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(Panel()->CurrentControl(), label);
}

TEST_F(ConfigurationTest, MenuListsConfigurationsAndTicksTheExactName) {
  std::string path = MakeDatabase("a.alz", kRows);
  Store(path, "обыкновенный ПОИСК", "");  // found for "Обыкновенный поиск", but not the same name
  Store(path, "Свои & чужие", "");
  OpenThroughMenu(path);
  for (int round = 0; round < 2; ++round) {  // opening again lists them once
    std::vector<QAction*> items = Listed();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->text(), U("обыкновенный ПОИСК"));
    EXPECT_FALSE(items[0]->isChecked());
    // A single & in an action's text marks a mnemonic, so the menu doubles it to show one. The
    // stored name and ConfigName keep the single &.
    EXPECT_EQ(items[1]->text(), U("Свои && чужие"));  // shown as it is
    EXPECT_FALSE(items[1]->isChecked());
  }
  Listed()[1]->trigger();
  // The list is taken again after the switch, because the ticks are set when the menu opens.
  std::vector<QAction*> items = Listed();
  EXPECT_FALSE(items[0]->isChecked());
  EXPECT_TRUE(items[1]->isChecked());
  EXPECT_EQ(db_->Params().ConfigName, Win("Свои & чужие"));
  PopUp(form_->Menu(2));
  EXPECT_FALSE(form_->Command("N28")->isVisible());
  EXPECT_FALSE(form_->Command("nResetColor")->isVisible());
  // Design mode alone does not reveal the commands to this test; their visibility is checked after
  // the menu has been opened again.
  Panel()->SetEditMode(true);
  PopUp(form_->Menu(2));
  EXPECT_TRUE(form_->Command("N28")->isVisible());
}

// The name of the chosen configuration must reach the file as part of the switch: StoredConfigName
// is read while the database is still open and nothing else has been saved.
TEST_F(ConfigurationTest, SwitchingLoadsTheConfigurationAndRecordsIt) {
  std::string path = MakeDatabase("a.alz", kRows);
  Store(path, "Слева", "[Панель]\nвыравнивание=3\nширина=150\n");
  OpenThroughMenu(path);
  std::vector<QAction*> items = Listed();
  ASSERT_EQ(items.size(), 1u);
  items[0]->trigger();
  QApplication::processEvents();
  EXPECT_EQ(db_->Params().ConfigName, Win("Слева"));
  EXPECT_EQ(StoredConfigName(path), "Слева");
  EXPECT_EQ(form_->PanelAlignment(), TMainForm::kAlignLeft);
  // Measures the gap between panel and list. QRect::right() is the last pixel inside the
  // rectangle, hence the extra 1: a panel from 0 with width 150 has right() 149, and a list
  // starting at 152 gives 152 - 149 - 1 = 2.
  EXPECT_EQ(form_->lb1()->geometry().left() - form_->Scins1()->geometry().right() - 1, 2);
  EXPECT_EQ(form_->windowTitle(), U("Новая  [Слева]"));
}

// A new configuration is a working layout with a reserved name. Closing stores it under that name,
// but the file goes on naming the configuration that was current before, whose controls must still
// be there. No entry called "Пустая" may appear as a by-product.
TEST_F(ConfigurationTest, NewThenCloseStoresNewConfigurationAndKeepsTheNamedOne) {
  std::string path = MakeDatabase("base.alz", kRows);
  Store(path, "Обыкновенный поиск", kPanelConfig);
  OpenThroughMenu(path);
  Trigger("N28");
  EXPECT_EQ(form_->windowTitle(), U("base  [Создание новой конфигурации]"));
  EXPECT_TRUE(Panel()->Components().empty());
  EXPECT_EQ(db_->Params().ConfigName, Win("Новая_конфигурация"));
  form_->close();
  EXPECT_NE(Config(path, "Новая_конфигурация"), "");
  EXPECT_EQ(Config(path, "Пустая"), "");
  EXPECT_EQ(StoredConfigName(path), "Обыкновенный поиск");
  EXPECT_NE(Config(path, "Обыкновенный поиск").find("Фамилия"), std::string::npos);
}

// When the file has an entry "Пустая", a new configuration starts as a copy of its layout, here
// aligned to the top with one label. The current name is still the reserved one, so later saving
// does not go to the template.
TEST_F(ConfigurationTest, NewStartsFromAStoredEmptyConfiguration) {
  std::string path = MakeDatabase("base.alz", kRows);
  Store(path, "Пустая", "[Панель]\nвыравнивание=1\n[s_0]\nтип=TFLabel\n");
  OpenThroughMenu(path);
  Trigger("N28");
  EXPECT_EQ(form_->PanelAlignment(), TMainForm::kAlignTop);
  EXPECT_EQ(Panel()->Components().size(), 1u);
  EXPECT_EQ(db_->Params().ConfigName, Win("Новая_конфигурация"));
}

// Nothing is stored beforehand, so the window starts from its defaults and the entry found after
// closing was written by the close itself, under the default name.
TEST_F(ConfigurationTest, CloseSavesTheLayoutUnderItsName) {
  std::string path = MakeDatabase("a.alz", kRows);
  OpenThroughMenu(path);
  Panel()->CreateControl(TScins::kLabel);
  form_->resize(500, 400);
  form_->close();
  const std::string saved = Config(path, "Обыкновенный поиск");
  EXPECT_NE(saved.find("тип=TFLabel\nнадпись=Новый_0\n"), std::string::npos);
  EXPECT_NE(saved.find("ширина=500\n"), std::string::npos);
}

// Closing the database, or opening another, keeps the layout as the
// program's end does.
TEST_F(ConfigurationTest, ClosingTheDatabaseKeepsTheLayout) {
  for (const char* command : {"N5", "N2"}) {
    std::string path = MakeDatabase("a.alz", kRows);
    std::string other = MakeDatabase("b.alz", kRows);
    OpenThroughMenu(path);
    // The insertion point is static, shared by the panels, and is read when a control is created,
    // so it is set first. The label made at (24, 16) must then appear in the file with X=24 and
    // Y=16.
    TScins::SetInsertionPoint({24, 16});
    Panel()->CreateControl(TScins::kLabel);
    dialogs_.files.push_back(QString::fromStdString(other));
    Trigger(command);
    // Read before the explicit Close below, so the layout found here was saved by the command.
    const std::string saved = Config(path, "Обыкновенный поиск");
    EXPECT_NE(saved.find("X=24\nY=16\nтип=TFLabel\nнадпись=Новый_0\n"), std::string::npos) << command << saved;
    db_->Close();
  }
}

// The three queued answers are used in order: a cancelled dialog, a name of blanks only, and a
// name with blanks around it. The first two must store nothing, which the empty list shows; the
// third is stored as "Моя", becomes current and is recorded in the file. The first prompt shows
// that the current name is offered as the initial text.
TEST_F(ConfigurationTest, SaveAsTakesTheTrimmedNameOrNothing) {
  std::string path = MakeDatabase("a.alz", kRows);
  OpenThroughMenu(path);
  dialogs_.inputs = {std::nullopt, U("   "), U("  Моя  ")};
  Trigger("N26");  // cancelled
  Trigger("N26");  // blank
  EXPECT_EQ(Listed().size(), 0u);
  Trigger("N26");
  EXPECT_EQ(dialogs_.prompts.front(), U("Сохранение конфигурации|Введите имя:|Обыкновенный поиск"));
  EXPECT_EQ(db_->Params().ConfigName, Win("Моя"));
  EXPECT_EQ(StoredConfigName(path), "Моя");
  EXPECT_NE(Config(path, "Моя"), "");
  EXPECT_EQ(form_->windowTitle(), U("Новая  [Моя]"));
}

// Starts from kWindowKeys because its colours differ from the defaults checked at the end. Cancel
// must leave the panel at 255; only Ok resets panel, list, status bar and menu bar together.
TEST_F(ConfigurationTest, ResetColoursAsksFirst) {
  std::string path = MakeDatabase("a.alz", kRows);
  Store(path, "Обыкновенный поиск", kWindowKeys);
  OpenThroughMenu(path);
  dialogs_.answers = {MessageAnswer::Cancel, MessageAnswer::Ok};
  Trigger("nResetColor");
  EXPECT_EQ(form_->Scins1()->Color(), 255u);
  EXPECT_EQ(dialogs_.messages.back(), U("Вы уверены, что хотите сбросить цвета по умолчанию?"));
  Trigger("nResetColor");
  EXPECT_EQ(form_->Scins1()->Color(), kClBtnFace);
  EXPECT_EQ(form_->lb1()->BackgroundColor(), kClWindow);
  EXPECT_EQ(TWindowConfiguration::PartColor(form_->statusBar(), 0), kClBtnFace);
  EXPECT_EQ(TWindowConfiguration::PartColor(form_->Bar(0), 0), kClMenuText);
}

TEST_F(ConfigurationTest, DesignMenusSetColoursAlignmentAndAddControls) {
  std::string path = MakeDatabase("a.alz", kRows);
  OpenThroughMenu(path);
  Panel()->SetEditMode(true);
  // Used one per colour command, in order. The first cancels and must leave the default; the
  // others go to menu background, menu font and status bar, and are saved in decimal: 0x0000FF as
  // 255, 0x00FF00 as 65280 and 0xFF0000 as 16711680.
  dialogs_.colors = {std::nullopt, 0x0000FFu, 0x00FF00u, 0xFF0000u};
  Trigger("nBarColor");  // cancelled
  EXPECT_EQ(TWindowConfiguration::PartColor(form_->cb1(), 0), kClBtnFace);
  Trigger("nBarColor");
  Trigger("nMenuFontColor");
  Trigger("nStatusColor");
  Trigger("nAlTop");
  Trigger("nPanel3D");
  TScins::SetInsertionPoint({10, 20});
  Trigger("nAddEdit");
  Trigger("nAddMemo");
  Trigger("nAddLabel");
  EXPECT_EQ(Panel()->Components().size(), 3u);
  form_->SaveConfiguration("t");
  const std::string saved = Config(path, "t");
  EXPECT_NE(saved.find("[Меню]\nфон=255\nшрифт_цвет=65280\n"), std::string::npos);
  EXPECT_NE(saved.find("[Status]\nфон=16711680\n"), std::string::npos);
  EXPECT_NE(saved.find("3D=1\nвыравнивание=1\n"), std::string::npos);
  // The submenu is opened before its ticks are read, as with the other menus whose state is
  // refreshed on opening.
  PopUp(form_->ScinsMenu()->findChild<QMenu*>("PanelSetup"));
  EXPECT_TRUE(form_->Command("nAlTop")->isChecked());
  EXPECT_TRUE(form_->Command("nPanel3D")->isChecked());
}

// A database without fields yet offers every type of the catalogue; one
// whose every type is searched already adds no input line.
TEST_F(ConfigurationTest, NewInputLinesTakeAnyTypeUntilEveryUsedOneIsSearched) {
  OpenThroughMenu(MakeDatabase("empty.alz", {}));
  Panel()->SetEditMode(true);
  Trigger("nAddEdit");
  Trigger("nAddMemo");
  EXPECT_EQ(Panel()->Components().size(), 2u);
  EXPECT_TRUE(dialogs_.messages.isEmpty());

  // Opening the second database replaces the layout of the first: the panel then holds one new
  // control, not three. Its only field type is '"', so once the line's mask is set to that type,
  // no used type is left unsearched and the next command adds nothing.
  OpenThroughMenu(MakeDatabase("one.alz", {{{'"', "x"}}}));
  Panel()->SetEditMode(true);
  Trigger("nAddEdit");
  ASSERT_EQ(Panel()->Components().size(), 1u);
  static_cast<TFeditEx*>(Panel()->Components()[0])->SetMask("\"");
  Trigger("nAddEdit");
  EXPECT_EQ(Panel()->Components().size(), 1u);
}

// Whatever cannot be read takes its default; the database opens and the
// readable controls load.
// The note field writes back into the row it was shown. When the base
// editor renumbers the rows, that index may name another row or none: the
// field lets go of it, so what is typed there reaches no other row.
TEST_F(ConfigurationTest, AfterTheEditorRenumbersTheRowsTheNoteFieldWritesIntoNoOtherRow) {
  TFmemoEx* note = NoteShowingTheFirstRow();
  ASSERT_EQ(note->EditIndex(), 0);

  Trigger("AddTB");
  auto* editor = form_->findChild<TEditor*>();
  ASSERT_NE(editor, nullptr);
  // The editor must show row 0 before the delete command, which acts on the row being edited. The
  // confirmation is queued before the trigger.
  editor->EditRow(0);
  dialogs_.answers = {MessageAnswer::Yes};
  editor->findChild<QAction*>("stDelete")->trigger();  // Иванов goes, Сидорова is row 0 now
  ASSERT_EQ(db_->Rows()->RowCount(), 2);
  // -1 means that the field is tied to no row. The two remaining rows never had a note, so a count
  // above 0 after the click would reveal a write that went astray.
  EXPECT_EQ(note->EditIndex(), -1);
  EXPECT_TRUE(note->toPlainText().isEmpty());

  note->setPlainText(U("для Иванова"));
  QTest::mouseClick(note->EditLabel(), Qt::LeftButton);  // the caption writes back
  EXPECT_EQ(db_->Rows()->CountFields(0, '0'), 0);
  EXPECT_EQ(db_->Rows()->CountFields(1, '0'), 0);
  editor->close();
}

// The caption's click is the user's command: what the store refuses is
// shown in the window's error box, and the row keeps its note.
TEST_F(ConfigurationTest, ANoteTheStoreRefusesIsShownInTheErrorBox) {
  TFmemoEx* note = NoteShowingTheFirstRow();
  // The character U+001F makes the store refuse the value as BadValue. The comparison with a
  // one-element list also checks that the error is shown just once.
  note->setPlainText(U("первая") + QChar(0x1F));
  QTest::mouseClick(note->EditLabel(), Qt::LeftButton);
  EXPECT_EQ(dialogs_.errors, QStringList{ToQString(RefusalText(EditResult::BadValue))});
  EXPECT_EQ(db_->Rows()->FieldValues(0, '0', false), Win("первая\r\nвторая\r\n"));
}

TEST_F(ConfigurationTest, DamagedConfigurationsStillOpen) {
  // One damaged text and the number of controls that must still be created from it. For "unknown
  // type" that is 1: [s_0] is passed over and [s_1] is loaded all the same. The other checks in
  // the loop are shared by the cases.
  struct Case {
    const char* name;
    std::string text;
    std::size_t controls;
  } cases[] = {
      {"no ini text", "\x01\x02 мусор = без [секций\n=\n]]", 0},
      {"huge numbers",
       "[Окно]\nвысота=99999999999\nширина=-4\n[Панель]\nвысота=1000000\nвыравнивание=77\n"
       "[s_0]\nтип=TFeditEx\nX=999999999\nполе_ширина=-1\n",
       1},
      {"unknown type", "[s_0]\nтип=TButton\n[s_1]\nтип=TFLabel\n", 1},
      {"no colour", "[Панель]\nфон=12abc\n[показ]\nфон=536870911\n[Меню]\nфон=x\n[s_0]\nтип=TFmemoEx\nполе_цвет=-5\n", 1},
      {"script not hex", "[mainform.lb1]\ndubleclickscript=zz\n[s_0]\nтип=TFLabel\nScript=GG12\n", 1},
      {"bad fonts", "[показ]\nшрифт_размер=0\nшрифт_стиль=abc\n[s_0]\nтип=TFLabel\nшрифт_размер=99999\n", 1},
  };
  for (const Case& c : cases) {
    std::string path = MakeDatabase("a.alz", kRows);
    Store(path, "Обыкновенный поиск", c.text);
    OpenThroughMenu(path);
    QApplication::processEvents();
    EXPECT_TRUE(dialogs_.errors.isEmpty()) << c.name;
    ASSERT_TRUE(db_->Rows() && db_->Rows()->Loaded()) << c.name;
    EXPECT_EQ(Panel()->Components().size(), c.controls) << c.name;
    // In the "script not hex" case zz is dropped in favour of the default script; in the others
    // the key is absent, with the same result.
    EXPECT_EQ(form_->lb1()->DubleClickScript(), TDataListBox::DefaultDubleClickScript()) << c.name;
    // A number must be readable as a whole: фон=12abc gives the default colour, not 12.
    EXPECT_EQ(form_->Scins1()->Color(), kClBtnFace) << c.name;
    EXPECT_GE(form_->lb1()->font().pointSize(), 1) << c.name;
    db_->Close();
  }
}

}  // namespace
}  // namespace dorvanel::test
