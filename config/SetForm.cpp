/*
 * Edits one input line through dialog widgets that hold a working copy of its settings. The
 * constructor builds the widgets and then fills them from the line, in that order, because filling
 * writes through the pointers that building sets. Until the dialog is accepted, the swatches,
 * radio groups, check box and list are the only place where changes live, and the sample line is
 * redrawn from them. On accept the ticked rows are turned back into one-byte type codes, so the
 * order of the list becomes the order of the line's mask.
 */
#include "SetForm.h"

#include "ColorSwatch.h"
#include "ColorValue.h"
#include "DialogParts.h"
#include "FeditEx.h"
#include "QtText.h"
#include "Scins.h"
#include "SetupDialogs.h"
#include "PanelArea.h"
#include "TelBase.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtMath>

namespace dorvanel {
namespace {

// The toolkit's "money green".
constexpr std::uint32_t kClMoneyGreen = 0xC0DCC0;

// Giving the list to the item's constructor appends the row and makes the list its owner, so the
// order of calls is the order of rows.
QListWidgetItem* AddType(QListWidget* list, const QString& name, bool ticked) {
  auto* item = new QListWidgetItem(name, list);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  return item;
}

QPlainTextEdit* MaskHelp(QWidget* parent) {
  auto* help = new QPlainTextEdit(parent);
  help->setReadOnly(true);
  help->setAccessibleName(U("Соглашение о маске"));
  help->setPlainText(U("При использовании маски принято соглашение:\n\n"
                       "?\tЛюбой один символ\n"
                       "*\tЛюбое количество символов\n"
                       "[АБВ]\tСимвол А или Б или В\n"
                       "[!АБВ]\tЛюбой символ кроме А и Б и В\n"
                       "[А-Е]\tЛюбой символ от А до Е"));
  SetPaletteColor(help, QPalette::Base, kClMoneyGreen);
  // Tall enough for every line (and the partial one a text box always keeps
  // room for): the convention is read at a glance.
  const int margins = 2 * (help->frameWidth() + qCeil(help->document()->documentMargin()));
  // The text has seven blocks, counting the empty one after the heading, so the height is eight
  // line spacings plus the frame and document margins at top and bottom.
  help->setMinimumHeight((help->blockCount() + 1) * help->fontMetrics().lineSpacing() + margins);
  return help;
}

}  // namespace

TSetForm::TSetForm(TFeditEx& edit, TSetupDialogs& dialogs) : QDialog(&edit), edit_(edit), dialogs_(dialogs) {
  setObjectName("SetForm");
  setWindowTitle(U("Настройка"));
  setWindowFlag(Qt::Tool);
  Build();
  Fill();
  resize(391, 346);
}

void TSetForm::Setup(TFeditEx& edit, TSetupDialogs& dialogs) {
  TSetForm dialog(edit, dialogs);
  // The result needs no check here: accept has already written the values to the line, and any
  // other way of closing leaves it untouched.
  dialogs.Exec(dialog);
}

// Creates the widgets without any values of the line. Those that Fill, ShowSample or accept need
// again are kept in members; the colour buttons stay local because their connections are all that
// uses them.
void TSetForm::Build() {
  auto* caption = new QGroupBox(U("Надпись:"), this);
  ed_ = MakeEdit("Надпись", caption);
  ed_->setObjectName("ed");
  auto* position = new QGroupBox(U("Положение"), caption);
  // The order of the captions is the numbering: Fill and accept exchange the index with the line's
  // LabelPosition directly, so reordering them would change what stored positions mean.
  position_ = MakeRadioGroup(position, {U("Сверху"), U("Снизу"), U("Слева"), U("Справа")});
  captionColor_ = new TColorSwatch(0, caption);
  QPushButton* captionColor = MakeButton("Цвет текста...", caption);
  captionColor->setObjectName("CaptionColor");
  // The caption colour is not part of the sample, so nothing is redrawn after the choice.
  connect(captionColor, &QPushButton::clicked, this, [this] { captionColor_->Choose(dialogs_); });
  auto* captionGrid = new QGridLayout(caption);
  captionGrid->addWidget(ed_, 0, 0, 1, 2);
  captionGrid->addWidget(position, 1, 0, 2, 1);
  captionGrid->addWidget(captionColor_, 1, 1, Qt::AlignRight);
  captionGrid->addWidget(captionColor, 2, 1);

  auto* field = new QGroupBox(U("Поле ввода"), this);
  e1_ = MakeEdit("Образец", field);
  e1_->setObjectName("e1");
  e1_->setReadOnly(true);
  e1_->setText(U("Проверим"));
  fieldColor_ = new TColorSwatch(0, field);
  fontColor_ = new TColorSwatch(0, field);
  QPushButton* fieldColor = MakeButton("Цвет фона...", field);
  QPushButton* fontColor = MakeButton("Цвет текста...", field);
  fontColor->setObjectName("FontColor");
  ctl3D_ = MakeCheck("3D", field);
  connect(fieldColor, &QPushButton::clicked, this, [this] {
    if (fieldColor_->Choose(dialogs_)) ShowSample();
  });
  connect(fontColor, &QPushButton::clicked, this, [this] {
    if (fontColor_->Choose(dialogs_)) ShowSample();
  });
  // Fill sets the colours before it ticks this box, so a redraw set off by that tick already sees
  // the right swatches.
  connect(ctl3D_, &QCheckBox::toggled, this, &TSetForm::ShowSample);
  auto* fieldGrid = new QGridLayout(field);
  fieldGrid->addWidget(e1_, 0, 0, 1, 2);
  fieldGrid->addWidget(fieldColor_, 1, 0);
  fieldGrid->addWidget(fieldColor, 1, 1);
  fieldGrid->addWidget(fontColor_, 2, 0);
  fieldGrid->addWidget(fontColor, 2, 1);
  fieldGrid->addWidget(ctl3D_, 3, 0, 1, 2);

  auto* search = new QGroupBox(U("Поиск"), this);
  auto* where = new QGroupBox(U("Искать в:"), search);
  lb_ = new QListWidget(where);
  lb_->setObjectName("lb");
  lb_->setAccessibleName(where->title());
  (new QVBoxLayout(where))->addWidget(lb_);
  auto* words = new QGroupBox(U("Искать слова"), search);
  // As with the position, the index of the button is the search mode itself, so the order must
  // stay as it is.
  searchMode_ = MakeRadioGroup(words, {U("Начинающиеся с введённых символов"), U("Содержащие введённые символы"),
                                       U("По маске")});
  auto* searchLayout = new QVBoxLayout(search);
  searchLayout->addWidget(where, 1);
  searchLayout->addWidget(words);

  auto* grid = new QGridLayout(this);
  grid->addWidget(caption, 0, 0);
  grid->addWidget(field, 1, 0);
  grid->addWidget(search, 0, 1, 2, 1);
  grid->addWidget(MaskHelp(this), 2, 0, 1, 2);
  grid->addWidget(MakeOkCancel(this), 3, 0, 1, 2);
}

// Its own types ticked, in Mask order, then the types no input line searches.
void TSetForm::Fill() {
  ed_->setText(ToQString(edit_.Caption()));
  SetItemIndex(position_, edit_.LabelPosition());
  captionColor_->SetColor(edit_.CaptionColor());
  fontColor_->SetColor(edit_.FontColor());
  fieldColor_->SetColor(edit_.FieldColor());
  ctl3D_->setChecked(edit_.Ctl3D());
  SetItemIndex(searchMode_, edit_.SearchMode());
  // A code for which the catalogue returns an empty name gets no row. The cast keeps codes above
  // 127 positive where char is signed: byte 0xE0 is passed as 224, not -32.
  if (const TTelBase* rows = RowsOf(edit_))
    for (char code : edit_.Mask())
      if (std::string name = rows->Types().NameOf(static_cast<unsigned char>(code)); !name.empty())
        AddType(lb_, ToQString(name), true);
  // When the parent is another kind of widget the cast gives null, and the list holds just the
  // line's own types.
  if (auto* panel = qobject_cast<TScins*>(edit_.parentWidget())) {
    for (const QString& name : NameLines(panel->SpaceTyps())) AddType(lb_, name, false);
  }
  // Needed even after setChecked above: toggled is emitted only on a change, so a line without 3D
  // would otherwise leave the sample unpainted.
  ShowSample();
}

void TSetForm::ShowSample() {
  SetPaletteColor(e1_, QPalette::Base, fieldColor_->Color());
  SetPaletteColor(e1_, QPalette::Text, fontColor_->Color());
  e1_->setFrame(ctl3D_->isChecked());
}

// Copies every setting to the line and closes the dialog last, when the line is already complete.
void TSetForm::accept() {
  edit_.SetCaption(FromQString(ed_->text()));
  // Rebuilt from the top row down. If the line had mask "CA" and the free type B is ticked as
  // well, the rows C, A, B give "CAB"; unticking C gives "AB". A name that yields code 0 is
  // skipped, so no zero byte gets into the mask.
  std::string mask;
  if (const TTelBase* rows = RowsOf(edit_))
    for (int i = 0; i < lb_->count(); ++i)
      if (lb_->item(i)->checkState() == Qt::Checked)
        if (unsigned char code = rows->Types().CodeOfName(FromQString(lb_->item(i)->text())))
          mask += static_cast<char>(code);
  edit_.SetMask(mask);
  // A negative index means no button is chosen, and the line then keeps its mode. Without the
  // test, -1 would be cast to 255.
  if (ItemIndex(searchMode_) >= 0) edit_.SetSearchMode(static_cast<std::uint8_t>(ItemIndex(searchMode_)));
  if (ItemIndex(position_) >= 0) edit_.SetLabelPosition(ItemIndex(position_));
  edit_.SetCaptionColor(captionColor_->Color());
  edit_.SetFontColor(fontColor_->Color());
  edit_.SetFieldColor(fieldColor_->Color());
  edit_.SetCtl3D(ctl3D_->isChecked());
  QDialog::accept();
}

}  // namespace dorvanel
