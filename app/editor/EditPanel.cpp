#include "EditPanel.h"

#include "LinkLabel.h"
#include "ListVar.h"
#include "QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace dorvanel {
namespace {

const QColor kCream(255, 251, 240);

// Values keep CR LF line ends; the multi-line box works with LF.
QString ToBox(std::string_view value) { return ToQString(value).replace(QLatin1String("\r\n"), QLatin1String("\n")); }
// Expects the bare LF ends that toPlainText gives: "a\nb" becomes "a\r\nb". Text that already had
// CR LF would get a second CR.
std::string FromBox(QString text) { return FromQString(text.replace(u'\n', QLatin1String("\r\n"))); }

// Returns the widget in its own type, so that it can be named right inside the constructor's
// initializer list.
template <class W>
W* Named(W* widget, const char* name, const QString& accessibleName) {
  widget->setObjectName(name);
  widget->setAccessibleName(accessibleName);
  return widget;
}

}  // namespace

TEditPanel::TEditPanel(const ListVar& types, QWidget* parent)
    : QFrame(parent),
      types_(types),
      cb_(Named(new QComboBox, "cb", U("Тип поля"))),
      e3_(Named(new QLineEdit, "e3", U("Значение"))),
      e1_(Named(new QPlainTextEdit, "e1", U("Значение из нескольких строк"))),
      btBrouse_(Named(new QPushButton(U("Обзор...")), "btBrouse", U("Обзор..."))),
      sbPaste_(Named(new QToolButton, "sbPaste", U("Вставить из буфера обмена"))),
      cbUpgateAdd_(Named(new QCheckBox(U("После обновлении добавить строку в БД")), "cbUpgateAdd",
                         U("После обновлении добавить строку в БД"))),
      cbUpgateHome_(Named(new QCheckBox(U("И перейти на начало таблицы")), "cbUpgateHome",
                          U("И перейти на начало таблицы"))),
      add_(new TLinkLabel(U("^ ^ Добавить^ ^"), "lAdd")),
      replace_(new TLinkLabel(U("^ ^ Заменить ^ ^"), "lReplace")),
      delete_(new TLinkLabel(U("^ ^ Удалить ^ ^"), "lDelete")),
      update_(new TLinkLabel(U("<<<   Обновить"), "lUpdate")) {
  setObjectName("EditPanel");
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, kCream);
  setPalette(p);

  cb_->setEditable(true);
  // Enter in the editable box must not add the typed text to the list, which is to hold only the
  // catalogue's types.
  cb_->setInsertPolicy(QComboBox::NoInsert);
  // Whichever of the two takes the focus when the box is entered.
  cb_->installEventFilter(this);
  cb_->lineEdit()->installEventFilter(this);
  e1_->setLineWrapMode(QPlainTextEdit::NoWrap);
  e1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  e1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  e1_->installEventFilter(this);
  sbPaste_->setIcon(QIcon::fromTheme("edit-paste", style()->standardIcon(QStyle::SP_FileDialogContentsView)));
  sbPaste_->setToolTip(U("Заменить на буфер обмена и вставить в верхнию таблицу"));
  BuildLayout();
  // A Tab from the type box reaches the value box that is shown: hidden
  // widgets are left out of the chain.
  setTabOrder(cb_, e1_);
  setTabOrder(e1_, e3_);
  setTabOrder(e3_, btBrouse_);

  // Listens to the text and not to the chosen index, so a typed name switches the value controls
  // just as a picked one does.
  connect(cb_, &QComboBox::editTextChanged, this, [this] { ShowValueControl(); });
  // Enter adds the field and returns to the type box, ready for the next one. The signal goes
  // first, so directly connected receivers run before the focus moves.
  connect(e3_, &QLineEdit::returnPressed, this, [this] {
    emit AddField();
    FocusTypeBox();
  });
  connect(btBrouse_, &QPushButton::clicked, this, &TEditPanel::Browse);
  connect(sbPaste_, &QToolButton::clicked, this, &TEditPanel::Paste);
  connect(add_, &TLinkLabel::clicked, this, &TEditPanel::AddField);
  connect(replace_, &TLinkLabel::clicked, this, &TEditPanel::ReplaceField);
  connect(delete_, &TLinkLabel::clicked, this, &TEditPanel::DeleteField);
  connect(update_, &TLinkLabel::clicked, this, &TEditPanel::WriteBack);
  // The box is still empty and has sent no change, so the first state of the value controls is set
  // by hand.
  ShowValueControl();
}

void TEditPanel::BuildLayout() {
  auto* type = new QHBoxLayout;
  type->addWidget(cb_, 1);
  type->addWidget(sbPaste_);
  auto* line = new QHBoxLayout;
  line->addWidget(e3_, 1);
  line->addWidget(btBrouse_);
  auto* commands = new QHBoxLayout;
  for (TLinkLabel* label : {add_, replace_, delete_}) commands->addWidget(label);
  commands->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(3);
  layout->addLayout(type);
  layout->addLayout(line);
  layout->addWidget(e1_, 1);
  layout->addStretch(0);
  layout->addLayout(commands);
  layout->addWidget(update_);  // with the two boxes that say what it does next
  layout->addWidget(cbUpgateAdd_);
  layout->addWidget(cbUpgateHome_);
}

// Both values are returned, shown or not; which of them counts depends on the type's group.
PanelInput TEditPanel::Input() const {
  return {FromQString(cb_->currentText()), FromQString(e3_->text()), FromBox(e1_->toPlainText())};
}

char TEditPanel::Group() const { return types_.GroupOfName(FromQString(cb_->currentText())); }

void TEditPanel::ShowValueControl() {
  // Group '1' is a single line, '2' several lines and '3' a file; with another group, such as that
  // of an unfinished name, none of the value controls is shown.
  const char group = Group();
  // Files are typed like a single line, or chosen with "Обзор...".
  e3_->setVisible(group == '1' || group == '3');
  e1_->setVisible(group == '2');
  btBrouse_->setVisible(group == '3');
}

void TEditPanel::LoadField(const EditField& field) {
  // Comes before the switch, because Group() reads the type back from this text. Only the box of
  // that group is filled; the other keeps its earlier text.
  cb_->setEditText(ToQString(types_.NameOf(field.code)));
  switch (Group()) {
    case '1': case '3': e3_->setText(ToQString(field.value)); break;
    case '2': e1_->setPlainText(ToBox(field.value)); break;
    default: break;
  }
  // Called directly as well, since setting the same type name again sends no change.
  ShowValueControl();
}

void TEditPanel::FocusTypeBox() { cb_->setFocus(Qt::OtherFocusReason); }

void TEditPanel::SetLine(const QString& text) { e3_->setText(text); }

QString TEditPanel::Line() const { return e3_->text(); }

// Replaces the content of the shown box by the clipboard and then calls `replace`.
// ShowValueControl shows at most one of the two boxes, and with neither shown nothing happens.
// isHidden() looks at the box's own state, so the choice also holds while the panel itself is not
// on screen.
void TEditPanel::PasteIntoShown(const std::function<void()>& replace) {
  if (!e1_->isHidden()) {
    e1_->clear();
    e1_->paste();
    e1_->setFocus(Qt::OtherFocusReason);
    replace();
  }
  if (!e3_->isHidden()) {
    e3_->clear();
    e3_->paste();
    e3_->setFocus(Qt::OtherFocusReason);
    replace();
  }
}

bool TEditPanel::AddRowAfterUpdate() const { return cbUpgateAdd_->isChecked(); }
bool TEditPanel::HomeAfterUpdate() const { return cbUpgateHome_->isChecked(); }

// The type box offers every type of the catalogue, in its order, each time
// it gets the focus; the text typed so far stays.
void TEditPanel::RefillTypes() {
  const QString text = cb_->currentText();
  QStringList names;
  for (int i = 0; i < types_.TypeCount(); ++i) names << ToQString(types_.NameAt(i));
  {
    // Without the blocker, emptying the list would report an empty type and make the value
    // controls vanish for a moment.
    const QSignalBlocker quiet(cb_);
    cb_->clear();
    cb_->addItems(names);
    // Filling an empty list selects its first item; -1 takes that back before the typed text is
    // restored.
    cb_->setCurrentIndex(-1);
  }
  cb_->setEditText(text);
}

bool TEditPanel::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == cb_ || watched == cb_->lineEdit()) && event->type() == QEvent::FocusIn) {
    // Falls through to the base class, so the box still gets its focus event; only the Tab below
    // is swallowed. Shift+Tab arrives as a different key and is not caught there.
    RefillTypes();
  } else if (watched == e1_ && event->type() == QEvent::KeyPress &&
             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab) {
    FocusTypeBox();  // a Tab leaves the lines for the type box instead of going into them
    return true;
  }
  return QFrame::eventFilter(watched, event);
}

}  // namespace dorvanel
