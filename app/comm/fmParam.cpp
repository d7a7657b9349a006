/*
 * Builds the parameters dialog of the open database and carries values both ways. The Build
 * methods create the groups, LoadControls fills them from the database's parameters and the main
 * window, and btOKClick writes them back, saves and renews the trust. The browse buttons only fill
 * an edit, so their choice waits for OK. Icon, opening picture and file association act at once,
 * and Cancel does not take them back. Handlers of buttons made by NewButton run inside the main
 * form's Guarded.
 */
#include "comm/fmParam.h"

#include "OpenDatabase.h"
#include "BaseParams.h"
#include "Dialogs.h"
#include "Errors.h"
#include "MainForm.h"
#include "TrustGate.h"
#include "PanelArea.h"
#include "ProgramIcon.h"
#include "QtText.h"
#include "WindowConfiguration.h"
#include "comm/FileAssociation.h"
#include "comm/HelpCommands.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <QWhatsThis>

namespace dorvanel {
namespace {

constexpr int kWidth = 760;

// A hint "short|long": the short part is the tool tip, the long part the
// status tip. A dialog has no status bar, so a hint with only a long part
// shows that as its tool tip.
void SetHint(QWidget* widget, const char* hint) {
  // Without a bar both parts are the whole text. With "|long" the bar is at 0, the short part is
  // empty and the tool tip falls back to the long part.
  const QString text = U(hint);
  const qsizetype bar = text.indexOf(u'|');
  const QString shortPart = bar < 0 ? text : text.left(bar), longPart = bar < 0 ? text : text.mid(bar + 1);
  widget->setToolTip(shortPart.isEmpty() ? longPart : shortPart);
  widget->setStatusTip(longPart);
}

QLabel* Note(const char* text) {
  auto* label = new QLabel(U(text));
  // Wrapping lets a long note grow downwards instead of widening its column.
  label->setWordWrap(true);
  label->setStyleSheet("color: #800000");  // maroon
  return label;
}

QCheckBox* NewCheck(const char* name, const char* caption) {
  auto* check = new QCheckBox(U(caption));
  check->setObjectName(name);
  check->setAccessibleName(check->text());
  return check;
}

// A radio group: its buttons have the ids 0, 1, ... in item order, filling
// `columns` columns from top to bottom.
QGroupBox* NewRadioGroup(const char* name, const char* caption, std::initializer_list<const char*> items,
                         int columns, QButtonGroup*& group) {
  auto* box = new QGroupBox(U(caption));
  box->setObjectName(name);
  box->setAccessibleName(box->title());
  // The group belongs to the box and goes with it; the caller's pointer is only for reading and
  // setting the choice.
  group = new QButtonGroup(box);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(4, 2, 4, 2);
  grid->setVerticalSpacing(0);
  // Rounds up, so the last column may be shorter. Six items in two columns give (6 + 2 - 1) / 2 =
  // 3 per column, and id 4 lands in row 1, column 1.
  const int perColumn = (static_cast<int>(items.size()) + columns - 1) / columns;
  int id = 0;
  for (const char* item : items) {
    auto* radio = new QRadioButton(U(item));
    radio->setAccessibleName(radio->text());
    group->addButton(radio, id);
    grid->addWidget(radio, id % perColumn, id / perColumn);
    ++id;
  }
  return box;
}

QGroupBox* NewGroup(const char* caption, QLayout* content) {
  auto* box = new QGroupBox(U(caption));
  box->setAccessibleName(box->title());
  content->setContentsMargins(6, 2, 6, 4);
  content->setSpacing(2);
  // The box takes over the layout and becomes the parent of the widgets in it, which were created
  // without one.
  box->setLayout(content);
  return box;
}

QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
  auto* row = new QHBoxLayout;
  row->setSpacing(2);
  for (QWidget* widget : widgets) row->addWidget(widget);
  return row;
}

void Check(QButtonGroup* group, int id) {
  // An id that has no button leaves the group as it is.
  if (QAbstractButton* button = group->button(id)) button->setChecked(true);
}

// Reads the whole file into memory. A file that cannot be opened throws, so a caller never
// mistakes it for an empty one.
std::string ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw EInOutError(FromQString(U("Не удалось прочитать файл ") + path + ": " + file.errorString()));
  return file.readAll().toStdString();
}

}  // namespace

TfmParam::TfmParam(TMainForm& form, TDialogs& dialogs) : QDialog(&form), form_(form), dialogs_(dialogs) {
  setObjectName("fmParam");
  setWindowTitle(U("Параметры"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, true);
  // The hint of an edit follows its text whenever the pointer comes onto
  // it; the caption bar's help button enters "What's this?" mode.
  qApp->installEventFilter(this);

  auto* columns = new QHBoxLayout;
  columns->setSpacing(6);
  auto* first = new QVBoxLayout;
  first->addWidget(BuildPrinting());
  first->addWidget(BuildAssociation());
  first->addStretch();
  auto* third = new QVBoxLayout;
  third->addWidget(BuildMail());
  third->addWidget(BuildSearch());
  third->addStretch();
  columns->addLayout(first, 1);
  columns->addWidget(BuildPrograms(), 1, Qt::AlignTop);
  columns->addLayout(third, 1);

  QPushButton* ok = NewButton("btOK", "OK", &TfmParam::btOKClick);
  SetHint(ok, "Применить изменёные параметры.");
  // Enter presses this button unless another button that may become the default has the focus;
  // NewButton turns that ability off for the rest.
  ok->setDefault(true);
  auto* cancel = new QPushButton(U("Отмена"));
  cancel->setObjectName("btCancel");
  cancel->setAccessibleName(cancel->text());
  SetHint(cancel, "Не применять изменение в параметрах.");
  // Goes straight to reject: the parameters are not touched before OK, so there is nothing to
  // restore.
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 6);
  layout->setSpacing(4);
  layout->addLayout(columns);
  layout->addWidget(BuildOthers());
  layout->addStretch();
  layout->addLayout(buttons);
  // Comes last because it writes to controls from every Build method and shows or hides the group
  // made by BuildOthers.
  LoadControls();
}

TfmParam::~TfmParam() = default;

QLineEdit* TfmParam::NewEdit(const char* name, const char* label) {
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  edit->setAccessibleName(U(label));
  return edit;
}

QPushButton* TfmParam::NewButton(const char* name, const char* caption, void (TfmParam::*handler)()) {
  auto* button = new QPushButton(U(caption));
  button->setObjectName(name);
  button->setAccessibleName(button->text());
  // In a QDialog push buttons are auto-default, so a focused "..." button would take Enter in
  // place of OK.
  button->setAutoDefault(false);
  // The handler pointer is copied into the connection, while the inner lambda refers to it only
  // for the length of the Guarded call.
  connect(button, &QPushButton::clicked, this, [this, handler] { form_.Guarded([&] { (this->*handler)(); }); });
  return button;
}

QWidget* TfmParam::BuildPrinting() {
  C1_ = NewCheck("C1", "В начале страницы \"-->\"");
  cbDubCol_ = NewCheck("cbDubCol", "Печатать в две колонки");
  auto* content = new QVBoxLayout;
  content->addWidget(C1_);
  content->addWidget(Note("Некоторые принтеры неправельно печатают первую строку страницы. "
                          "Установка значка решает эту проблему."));
  content->addWidget(cbDubCol_);
  return NewGroup("Печать", content);
}

QWidget* TfmParam::BuildPrograms() {
  edFone_ = NewEdit("edFone", "набора телефоного номера:");
  edFax_ = NewEdit("edFax", "отправки факса:");
  QPushButton* s1 = NewButton("s1", "...", &TfmParam::s1Click);
  QPushButton* s2 = NewButton("s2", "...", &TfmParam::s2Click);
  s1->setAccessibleName(U("Указать путь к программе набора номера"));
  s2->setAccessibleName(U("Указать путь к программе работы с факсами"));
  for (QPushButton* browse : {s1, s2}) {
    SetHint(browse, "Указать путь к программе.");
    browse->setFixedWidth(28);
  }
  c3_ = NewCheck("c3", "Это программа VentaVax");
  // The leading bar means there is no short part, so SetHint shows this text as the tool tip.
  SetHint(c3_, "|Если установить, то справочник будет пытаться взаимодействовать с VentaFax");
  auto* content = new QVBoxLayout;
  // The visible label reuses the accessible name given to NewEdit, so the two cannot drift apart.
  content->addWidget(new QLabel(edFone_->accessibleName()));
  content->addLayout(Row({edFone_, s1}));
  content->addWidget(new QLabel(edFax_->accessibleName()));
  content->addLayout(Row({edFax_, s2}));
  content->addWidget(c3_);
  return NewGroup("Путь к программе для...", content);
}

QWidget* TfmParam::BuildMail() {
  // The file chosen here ends up in the "attach" field of the address that tbEmailClick builds; a
  // single address picked from the e-mail menu goes without it.
  edMail_ = NewEdit("edMail", "Автоматически присоеденять к сообщению файл:");
  QPushButton* s3 = NewButton("s3", "...", &TfmParam::s3Click);
  SetHint(s3, "Указать путь к программе.");
  s3->setAccessibleName(U("Указать путь к присоединяемому файлу"));
  s3->setFixedWidth(28);
  auto* content = new QVBoxLayout;
  content->addWidget(new QLabel(edMail_->accessibleName()));
  content->addLayout(Row({edMail_, s3}));
  content->addWidget(Note("Outlook Express данную функцию не поддерживает. "
                          "Присоединить можно через сам Outlook Express."));
  return NewGroup("e-mail", content);
}

QWidget* TfmParam::BuildOthers() {
  edName_ = NewEdit("edName", "Название БД");
  edWWWfile_ = NewEdit("edWWWfile", "Адрес файла в интернете");
  cbSleep_ = NewCheck("cbSleep", "Показывать заставку 2 секунды");
  SetHint(cbSleep_, "|Принудительно показывать заставку две секунды");
  auto* names = new QVBoxLayout;
  names->setSpacing(1);
  for (QLineEdit* edit : {edName_, edWWWfile_}) {
    names->addWidget(new QLabel(edit->accessibleName()));
    names->addWidget(edit);
  }
  names->addWidget(cbSleep_);

  auto* pictures = new QVBoxLayout;
  pictures->setSpacing(1);
  pictures->addWidget(new QLabel(U("Значёк этой БД (*.ico)")));
  pictures->addLayout(Row({NewButton("SpeedButton1", "Указать путь...", &TfmParam::SpeedButton1Click),
                           NewButton("SpeedButton2", "Восстановить начальный", &TfmParam::SpeedButton2Click)}));
  pictures->addWidget(new QLabel(U("Заставка при загрузки:")));
  pictures->addLayout(Row({NewButton("SpeedButton3", "Указать путь...", &TfmParam::SpeedButton3Click),
                           NewButton("SpeedButton4", "Удалить заставку", &TfmParam::SpeedButton4Click)}));
  pictures->addStretch();

  // The item order fixes the ids, None = 0 to SizeToolWin = 5, and these are the numbers exchanged
  // with FormBorderStyle and SetFormBorderStyle. Reordering the items would change the meaning of
  // a choice.
  QGroupBox* border = NewRadioGroup("rgBorderStyle", "Стиль формы",
                                    {"None", "Single", "Sizeable", "Dialog", "ToolWindow", "SizeToolWin"}, 2,
                                    rgBorderStyle_);
  auto* content = new QHBoxLayout;
  content->addLayout(names, 1);
  content->addLayout(pictures);
  content->addWidget(border, 0, Qt::AlignTop);
  // Kept in a member because LoadControls hides the whole group outside edit mode.
  others_ = NewGroup("Другие", content);
  others_->setObjectName("Others");
  return others_;
}

QWidget* TfmParam::BuildSearch() {
  cbNoc_ = NewCheck("cbNoc", "Не различать е-ё и-й и т.д.");
  auto* content = new QVBoxLayout;
  content->addWidget(Note("Нужнен перезапуск программы"));
  content->addWidget(cbNoc_);
  cbShowAll_ = NewCheck("cbShowAll", "Показывать все записи при открытии");
  content->addWidget(cbShowAll_);
  // Id 0 is ENTER and id 1 any key; LoadControls and btOKClick both depend on this order.
  content->addWidget(NewRadioGroup("rgKeyFind", "Начать поиск по нажатию",
                                   {"ENTER", "Любой клавиши (для быстрых PC)"}, 1, rgKeyFind_));
  return NewGroup("Поиск", content);
}

QWidget* TfmParam::BuildAssociation() {
  auto* content = new QHBoxLayout;
  content->addWidget(NewButton("Button1", "Расширение ALZ", &TfmParam::Button1Click));
  content->addStretch();
  return NewGroup("Ассоциировать с KVELT", content);
}

// Copies the current state into the controls and drops whatever they held. A new parameter needs a
// line here and its counterpart in btOKClick, or OK would store the control's initial state.
void TfmParam::LoadControls() {
  const TBaseParams& p = form_.Database().Params();
  C1_->setChecked(p.PrintFixError);
  cbDubCol_->setChecked(p.PrintTwoColumns);
  edFone_->setText(ToQString(p.PhoneProgram));
  edFax_->setText(ToQString(p.FaxProgram));
  c3_->setChecked(p.UseVentaFax);
  edMail_->setText(ToQString(p.MailAttachment));
  edName_->setText(ToQString(p.vBaseName));
  edWWWfile_->setText(ToQString(p.vWWWFile));
  cbSleep_->setChecked(p.SplashDelay);
  cbNoc_->setChecked(p.Noc);
  cbShowAll_->setChecked(p.ShowAllOnOpen);
  Check(rgKeyFind_, p.KeyFind ? 1 : 0);
  // The border style is taken from the main window, not from the parameters.
  Check(rgBorderStyle_, form_.FormBorderStyle());
  const bool design = form_.Scins1()->EditMode();
  others_->setVisible(design);
  // The size is fixed, so the height has to follow the visibility of the group just set.
  setFixedSize(kWidth, design ? kHeightWithOthers : kHeight);
}

void TfmParam::showEvent(QShowEvent* event) {
  // Refreshes the controls before the dialog appears, in case the parameters changed after it was
  // built.
  LoadControls();
  QDialog::showEvent(event);
}

// Installed on the application, this sees the events of every object in it. The cast and the
// window test pick out this dialog's own edits, and the help mode counts only when it is entered
// for the dialog itself; other events go on unchanged.
bool TfmParam::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Enter) {
    // A long path can be read in full in the hint.
    if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && edit->window() == this)
      edit->setToolTip(edit->text());
  } else if (event->type() == QEvent::EnterWhatsThisMode && watched == this) {
    // Ends the mode at once; otherwise the pointer would keep waiting for a click on a widget to
    // explain.
    QWhatsThis::leaveWhatsThisMode();
    form_.Guarded([this] { ShowHelp(); });
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TfmParam::keyPressEvent(QKeyEvent* event) {
  // Other keys must reach QDialog, which handles Enter and Escape.
  if (event->key() == Qt::Key_F1) form_.Guarded([this] { ShowHelp(); });
  else QDialog::keyPressEvent(event);
}

void TfmParam::Browse(QLineEdit* edit, const char* filter) {
  const QString path = dialogs_.OpenFile(this, U(filter), QString());
  // An empty path means that no file was chosen, so the typed text stays.
  if (!path.isEmpty()) edit->setText(path);
}

void TfmParam::s1Click() { Browse(edFone_, "Программы (*)"); }
void TfmParam::s2Click() { Browse(edFax_, "Программы (*)"); }
void TfmParam::s3Click() { Browse(edMail_, "Все файлы (*)"); }

void TfmParam::SpeedButton1Click() {
  const QString path = dialogs_.OpenFile(this, U("Значки (*.ico)"), QString());
  if (path.isEmpty()) return;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;  // not an icon: ignored
  const QByteArray bytes = file.readAll();
  // Both tests must pass, the check of the bytes and a trial decoding by Qt; otherwise the present
  // icon stays and no message appears. The pixmap is thrown away, since the file's own bytes are
  // what gets stored.
  if (!IsIconFile(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))) ||
      !QPixmap().loadFromData(bytes, "ICO"))
    return;
  form_.Database().SetIcon(bytes.toStdString());
  // The database holds the new icon by now; this brings the running program into line with it.
  form_.ApplyIcon();
}

void TfmParam::SpeedButton2Click() {
  // Restoring means storing the built-in icon as the database's icon, not removing the entry.
  form_.Database().SetIcon(BuiltInIcon());
  form_.ApplyIcon();
}

void TfmParam::SpeedButton3Click() {
  const QString path = dialogs_.OpenFile(this, U("Точечные рисунки (*.bmp);;Все файлы (*)"), QString());
  // ReadFile runs before WriteEntry is called, so a file that cannot be read leaves the stored
  // picture alone.
  if (!path.isEmpty()) form_.Database().WriteEntry(kPictureEntry, ReadFile(path));
}

void TfmParam::SpeedButton4Click() { form_.Database().DeleteEntry(kPictureEntry); }

// The path of the running executable goes into the desktop entry, so after the program is moved
// the registration has to be repeated.
void TfmParam::Button1Click() { RegisterAlzAssociation(QCoreApplication::applicationFilePath()); }

void TfmParam::btOKClick() {
  TOpenDatabase& db = form_.Database();
  // Stands before the first assignment, so a refusal leaves the parameters in memory unchanged
  // too.
  db.RequireWritable();  // the dialog stays open with what was typed
  // A reference to the live parameters: each assignment below takes effect in memory at once, and
  // SaveParams then stores them.
  TBaseParams& p = db.Params();
  p.vBaseName = FromQString(edName_->text());
  p.vWWWFile = FromQString(edWWWfile_->text());
  p.PrintFixError = C1_->isChecked();
  // Decides whether PrepareVentaFax writes "ventafax.ini" and passes "/s", or just names the fax
  // program.
  p.UseVentaFax = c3_->isChecked();
  p.PhoneProgram = FromQString(edFone_->text());
  p.FaxProgram = FromQString(edFax_->text());
  p.MailAttachment = FromQString(edMail_->text());
  p.SplashDelay = cbSleep_->isChecked();
  // The reverse of LoadControls: id 1 gives true, and id 0 or no choice gives false.
  p.KeyFind = rgKeyFind_->checkedId() == 1;
  p.PrintTwoColumns = cbDubCol_->isChecked();
  p.Noc = cbNoc_->isChecked();
  p.ShowAllOnOpen = cbShowAll_->isChecked();
  form_.setWindowTitle(DatabaseCaption(db));
  // Goes to the main window, as the style is not one of the parameters set above.
  form_.SetFormBorderStyle(rgBorderStyle_->checkedId());
  db.SaveParams();
  form_.Trust().Renew();  // the user's own programs keep a trusted database trusted
  // Reached only when nothing above has thrown, so the dialog closes only after the save.
  accept();
}

void TfmParam::ShowHelp() { OpenHelpPage(); }

// Does not tell the caller whether OK or Cancel was chosen. TCommunication holds a reference to
// the same parameters, so it sees a new program path as soon as this returns.
void ShowParameters(TMainForm& form, TDialogs& dialogs) {
  TfmParam dialog(form, dialogs);
  dialogs.Exec(dialog);
}

}  // namespace dorvanel
