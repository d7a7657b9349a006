/*
 * Builds a modal window, loads it with the current list settings and writes them back on
 * confirmation. Setup constructs the dialog, whose constructor runs Build and then Fill, and hands
 * it to TSetupDialogs. Until confirmation, choices wait in the widgets, script_ and font_; accept
 * is the one place that moves them into look_ and list_. Colours of a single type bypass this path
 * and go straight into the database's TypeColors. The referenced objects are not owned and have to
 * outlive the dialog.
 */
#include "SetOut.h"

#include "OpenDatabase.h"
#include "ColorValue.h"
#include "DataColor.h"
#include "DialogParts.h"
#include "FontStyle.h"
#include "QtText.h"
#include "TelBase.h"
#include "fmEditScript.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace dorvanel {
namespace {

// A size limit of the list as its box shows it: 0 is "no limit".
int ShownLimit(int value) { return value >= QWIDGETSIZE_MAX ? 0 : value; }
// Inverse of ShownLimit: 0 in the box becomes QWIDGETSIZE_MAX, Qt's value for an unlimited widget,
// and 300 stays 300. Negative input also means no limit.
int MaximumOf(int shown) { return shown <= 0 ? QWIDGETSIZE_MAX : shown; }

}  // namespace

// Build has to run before Fill, because the widget pointers have no value until Build creates them
// and Fill writes through them.
TSetOut::TSetOut(TOpenDatabase& db, TWindowConfig& look, QWidget& list, TSetupDialogs& dialogs,
                 TfmEditScript& editor, QWidget* parent)
    : QDialog(parent), db_(db), look_(look), list_(list), dialogs_(dialogs), editor_(editor) {
  setObjectName("SetOut");
  setWindowTitle(U("Укажите выводимые данные"));
  setWindowFlag(Qt::Tool);
  Build();
  Fill();
  resize(328, 400);
}

// The answer comes from the dialog's own result, not from what Exec returns. Closing in any way
// other than accept gives false and leaves look and list as they were.
bool TSetOut::Setup(TOpenDatabase& db, TWindowConfig& look, QWidget& list, TSetupDialogs& dialogs,
                    TfmEditScript& editor, QWidget* parent) {
  TSetOut dialog(db, look, list, dialogs, editor, parent);
  dialogs.Exec(dialog);
  return dialog.result() == QDialog::Accepted;
}

void TSetOut::Build() {
  lb_ = new QListWidget(this);
  lb_->setObjectName("lb");
  lb_->setAccessibleName(U("Выводимые данные"));
  connect(lb_, &QListWidget::itemSelectionChanged, this, &TSetOut::ShowTypeColors);

  // The two type swatches keep this start colour until a type is selected; the background swatch
  // gets its real colour in Fill.
  nameSwatch_ = new TColorSwatch(kClWindowText, this);
  valueSwatch_ = new TColorSwatch(kClWindowText, this);
  background_ = new TColorSwatch(kClWindow, this);
  QPushButton* nameColor = MakeButton("Цвет подписи...", this);
  QPushButton* valueColor = MakeButton("Цвет текста...", this);
  QPushButton* reset = MakeButton("Сбросить цвета", this);
  QPushButton* backColor = MakeButton("Цвет фона...", this);
  QPushButton* font = MakeButton("Шрифт...", this);
  connect(nameColor, &QPushButton::clicked, this, [this] { ChooseTypeColor(true); });
  connect(valueColor, &QPushButton::clicked, this, [this] { ChooseTypeColor(false); });
  connect(reset, &QPushButton::clicked, this, [this] {
    if (db_.Params().TypeColors) db_.Params().TypeColors->ResetColors();
  });
  // The swatch itself holds the chosen background until accept reads it, just as font_ holds the
  // font chosen by the next button.
  connect(backColor, &QPushButton::clicked, this, [this] { background_->Choose(dialogs_); });
  connect(font, &QPushButton::clicked, this, [this] { dialogs_.ChooseFont(this, font_); });

  border3D_ = MakeCheck("3D", this);
  showNames_ = MakeCheck("Показывать подписи", this);
  smallCaptions_ = MakeCheck("Подписи на 2 пункта меньше", this);
  hintConst_ = MakeCheck("Всплывающая подсказка постоянна", this);
  hintAll_ = MakeCheck("В подсказке показывать всё", this);
  // The clicked signal comes from the user's action and not from setChecked, so Fill has to set
  // the enabled state of smallCaptions_ itself.
  connect(showNames_, &QCheckBox::clicked, smallCaptions_, &QWidget::setEnabled);

  auto* colors = new QGridLayout;
  colors->addWidget(new QLabel(U("Цвета для выбраного пункта"), this), 0, 0, 1, 2);
  colors->addWidget(nameSwatch_, 1, 0);
  colors->addWidget(nameColor, 1, 1);
  colors->addWidget(valueSwatch_, 2, 0);
  colors->addWidget(valueColor, 2, 1);
  colors->addWidget(reset, 3, 1);
  colors->addWidget(new QLabel(U("Эти элементы без отмены"), this), 4, 0, 1, 2);
  colors->addWidget(background_, 5, 0);
  colors->addWidget(backColor, 5, 1);
  colors->addWidget(font, 6, 1);
  // The empty last row takes the spare height, which keeps the rows above it together.
  colors->setRowStretch(7, 1);

  auto* size = new QGroupBox(U("Размер"), this);
  auto* sizeForm = new QFormLayout(size);
  // The order is a contract: sizes_, the limits array in Fill and the indices 0 to 3 in accept all
  // follow it.
  const char* sizeCaptions[] = {"Макс. ширина", "Макс. высота", "Мин. ширина", "Мин. высота"};
  for (int i = 0; i < 4; ++i) {
    sizes_[i] = SizeBox(sizeCaptions[i]);
    sizeForm->addRow(U(sizeCaptions[i]), sizes_[i]);
  }
  // Disabling the group also disables its four boxes for the user. Fill still writes their text
  // and accept still reads it, so an unlimited maximum passes through as 0 and comes back as
  // QWIDGETSIZE_MAX.
  size->setEnabled(false);

  auto* script = new QGroupBox(U("Сценарий"), this);
  QPushButton* editScript = MakeButton(">>>", script, "Изменить сценарий");
  editScript->setAccessibleName(U("Двойной клик мышкой"));
  // The editor's returned text replaces script_ even if nothing was changed there; look_ receives
  // it only in accept.
  connect(editScript, &QPushButton::clicked, this, [this] { script_ = editor_.Edit(script_, dialogs_); });
  edDubleClickName_ = MakeEdit("Название этого действия", script);
  edDubleClickName_->setObjectName("edDubleClickName");
  edDubleClickName_->setText(U("Показать подробней..."));
  QCheckBox* hover = MakeCheck("Наведение указателя", script);
  QPushButton* hoverScript = MakeButton(">>>", script);
  hoverScript->setAccessibleName(hover->text());
  hover->setEnabled(false);
  hoverScript->setEnabled(false);
  auto* scriptForm = new QFormLayout(script);
  scriptForm->addRow(U("Двойной клик мышкой"), editScript);
  scriptForm->addRow(U("Название этого действия"), edDubleClickName_);
  scriptForm->addRow(hover, hoverScript);

  lb_->setMinimumWidth(120);
  auto* top = new QHBoxLayout;
  top->addWidget(lb_, 1);
  top->addLayout(colors);
  auto* boxes = new QVBoxLayout;
  for (QCheckBox* box : {border3D_, showNames_, smallCaptions_, hintConst_, hintAll_}) boxes->addWidget(box);
  boxes->addStretch(1);
  auto* middle = new QHBoxLayout;
  middle->addLayout(boxes, 1);
  middle->addWidget(size);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(middle);
  layout->addWidget(script);
  layout->addWidget(MakeOkCancel(this));
}

// Makes a box of at most four characters, wide enough for five digits plus a margin, whose text
// always parses as an integer.
QLineEdit* TSetOut::SizeBox(const char* caption) {
  QLineEdit* box = MakeEdit(caption, this);
  box->setMaxLength(4);
  box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
  box->setText("0");
  // Empty or non-numeric text such as "12a" turns into "0". The inner setText emits textChanged
  // once more, but "0" parses, so the recursion stops there. With the box as context object, the
  // connection ends when the box is destroyed.
  connect(box, &QLineEdit::textChanged, box, [box](const QString& text) {
    bool number = false;
    text.toInt(&number);
    if (!number) box->setText("0");
  });
  return box;
}

void TSetOut::Fill() {
  // Without rows there are no types to list, but the remaining settings are still filled in.
  if (const TTelBase* rows = db_.Rows()) {
    const ListVar& types = rows->Types();
    for (const QString& shownName : NameLines(rows->TypeNamesInUse())) {
      // A type the catalogue no longer has comes without a name: nothing to offer.
      const unsigned char code = types.CodeOfName(FromQString(shownName));
      if (code == 0) continue;
      auto* item = new QListWidgetItem(shownName, lb_);
      // VisibleTypes is a string used as a set, one byte per type code. The ticks are read from
      // the database's parameters, while accept stores the new set in look_.
      const bool shown = db_.Params().VisibleTypes.find(static_cast<char>(code)) != std::string::npos;
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    }
  }
  script_ = look_.DubleClickScript;
  edDubleClickName_->setText(ToQString(look_.DubleClickCaption));
  background_->SetColor(look_.ListColor);
  // The font is taken from the list widget as it is now, but its colour comes from look_, since a
  // QFont carries none.
  font_ = {list_.font(), look_.ListFontColor};
  border3D_->setChecked(look_.List3D);
  showNames_->setChecked(look_.ShowTypeNames);
  smallCaptions_->setEnabled(look_.ShowTypeNames);
  smallCaptions_->setChecked(look_.SmallCaptions);
  hintConst_->setChecked(look_.HintConst);
  hintAll_->setChecked(look_.HintAll);
  // Only maximums need ShownLimit: an unrestricted minimum is already 0 in Qt.
  const int limits[] = {ShownLimit(list_.maximumWidth()), ShownLimit(list_.maximumHeight()), list_.minimumWidth(),
                        list_.minimumHeight()};
  for (int i = 0; i < 4; ++i) sizes_[i]->setText(QString::number(limits[i]));
}

// A list can have a current item that is not selected, so both are checked; an empty string means
// no selection.
QString TSetOut::SelectedName() const {
  const QListWidgetItem* item = lb_->currentItem();
  return item && item->isSelected() ? item->text() : QString();
}

// With nothing selected, or no TypeColors, the swatches keep the colours they last showed.
void TSetOut::ShowTypeColors() {
  const QString name = SelectedName();
  const std::shared_ptr<TDataColor>& typeColors = db_.Params().TypeColors;
  if (name.isEmpty() || !typeColors) return;
  const TArColor colors = typeColors->ColorOfName(FromQString(name));
  nameSwatch_->SetColor(colors.NameColor);
  valueSwatch_->SetColor(colors.ValueColor);
}

// Changes the selected type's colour at once; without a selected name the
// choice is dropped.
void TSetOut::ChooseTypeColor(bool nameColor) {
  TColorSwatch* swatch = nameColor ? nameSwatch_ : valueSwatch_;
  std::uint32_t color = swatch->Color();
  // The name is read before the colour dialog opens, so the choice applies to the type selected at
  // that moment.
  const QString name = SelectedName();
  if (!dialogs_.ChooseColor(this, color) || name.isEmpty()) return;
  swatch->SetColor(color);
  const std::shared_ptr<TDataColor>& typeColors = db_.Params().TypeColors;
  if (!typeColors) return;
  if (nameColor) typeColors->SetNameColor(FromQString(name), color);
  else typeColors->SetValueColor(FromQString(name), color);
}

// Collects every setting before the base class closes the dialog, so look_ is complete when Setup
// returns true.
void TSetOut::accept() {
  std::string visible;
  // Each ticked name is turned back into its one-byte code, in list order: ticked types with codes
  // 3 and 7 give a string of the bytes 3 and 7. Without rows the string stays empty.
  if (const TTelBase* rows = db_.Rows())
    for (int i = 0; i < lb_->count(); ++i)
      if (lb_->item(i)->checkState() == Qt::Checked)
        visible += static_cast<char>(rows->Types().CodeOfName(FromQString(lb_->item(i)->text())));
  look_.VisibleTypes = visible;
  look_.DubleClickScript = script_;
  look_.DubleClickCaption = FromQString(edDubleClickName_->text());
  look_.ListColor = background_->Color();
  look_.List3D = border3D_->isChecked();
  look_.ShowTypeNames = showNames_->isChecked();
  look_.SmallCaptions = smallCaptions_->isChecked();
  look_.HintConst = hintConst_->isChecked();
  look_.HintAll = hintAll_->isChecked();
  look_.ListFontName = FromQString(font_.Font.family());
  look_.ListFontSize = font_.Font.pointSize();
  look_.ListFontStyle = StyleBits(font_.Font);
  look_.ListFontColor = font_.Color;
  list_.setMaximumSize(MaximumOf(sizes_[0]->text().toInt()), MaximumOf(sizes_[1]->text().toInt()));
  // Negative minimums are raised to 0, the lowest size Qt accepts.
  list_.setMinimumSize(std::max(0, sizes_[2]->text().toInt()), std::max(0, sizes_[3]->text().toInt()));
  QDialog::accept();
}

}  // namespace dorvanel
