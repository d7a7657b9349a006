/*
 * Edits one input-output field through a modal dialog with a sample text box, and writes to the
 * field when the dialog is accepted. The type names are read from the catalogue once, at
 * construction, and the same string is split again wherever a radio button has to be matched with
 * a type, so an index means the same name throughout. Building comes before filling, which relies
 * on the widgets and on the connection that copies the caption to the label above the sample. The
 * background is settled last, on accept, as either the panel's colour or the field's own.
 */
#include "SetMemoForm.h"

#include "ColorSwatch.h"
#include "ColorValue.h"
#include "Cp1251Literal.h"
#include "DialogParts.h"
#include "FmemoEx.h"
#include "PanelArea.h"
#include "QtText.h"
#include "SetupDialogs.h"
#include "TelBase.h"
#include "UserMessages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dorvanel {

// Must be initialised before Build runs, since the radio buttons are made from these names. A
// field without rows gets an empty string.
TSetMemoForm::TSetMemoForm(TFmemoEx& memo, TSetupDialogs& dialogs)
    : QDialog(&memo), memo_(memo), dialogs_(dialogs), typeNames_(RowsOf(memo) ? RowsOf(memo)->Types().NamesOfGroup('2') : "") {
  setObjectName("SetMemoForm");
  setWindowTitle(U("Настройка"));
  Build();
  Fill();
  resize(511, 267);
}

void TSetMemoForm::Setup(TFmemoEx& memo, TSetupDialogs& dialogs) {
  const TTelBase* rows = RowsOf(memo);
  // Also stops when the field has no rows at all. Past this point there is at least one type name,
  // which gives Fill a button to select by default.
  if (!rows || rows->Types().NamesOfGroup('2').empty()) {
    // Without a message service the refusal is silent, but the dialog is still not opened.
    if (UserMessages* messages = GetUserMessages())
      messages->MessageBox("В базе данных нет полей которые можно вывести в поле ввода-вывода"_cp,
                           "Невозможно дабавление"_cp, MessageButtons::Ok);
    return;
  }
  TSetMemoForm dialog(memo, dialogs);
  dialogs.Exec(dialog);
}

void TSetMemoForm::Build() {
  auto* caption = new QGroupBox(U("Надпись:"), this);
  ed_ = MakeEdit("Надпись", caption);
  ed_->setObjectName("ed");
  captionColor_ = new TColorSwatch(0, caption);
  QPushButton* captionColor = MakeButton("Цвет текста", caption);
  captionColor->setObjectName("CaptionColor");
  connect(captionColor, &QPushButton::clicked, this, [this] { captionColor_->Choose(dialogs_); });
  auto* captionRow = new QHBoxLayout(caption);
  captionRow->addWidget(ed_, 1);
  captionRow->addWidget(captionColor_);
  captionRow->addWidget(captionColor);

  auto* field = new QGroupBox(U("Поле ввода"), this);
  lcap_ = new QLabel(field);
  lcap_->setObjectName("lcap");
  QFont underlined = lcap_->font();
  underlined.setUnderline(true);
  lcap_->setFont(underlined);
  // The colour value keeps blue in its high byte and red in its low one, so 0xFF0000 is blue and
  // 0x0000FF would be red.
  SetPaletteColor(lcap_, QPalette::WindowText, 0xFF0000);  // blue
  // Connected before Fill sets the caption, so the label receives the initial text by the same
  // route as later typing.
  connect(ed_, &QLineEdit::textChanged, lcap_, &QLabel::setText);
  fieldColor_ = new TColorSwatch(0, field);
  fontColor_ = new TColorSwatch(0, field);
  QPushButton* fieldColor = MakeButton("Цвет поля", field);
  QPushButton* fontColor = MakeButton("Цвет текста", field);
  fontColor->setObjectName("FontColor");
  memo1_ = new QPlainTextEdit(field);
  memo1_->setObjectName("Memo1");
  memo1_->setAccessibleName(U("Образец"));
  memo1_->setPlainText(U("Проверим"));
  readOnly_ = MakeCheck("Только для чтения.", field, "Если выбрать, то изменить содержимое невозможно");
  ctl3D_ = MakeCheck("3D", field);
  parentColor_ = MakeCheck("Цвет фона", field, "Цвет поля станет равным цвету фона");
  QPushButton* restore = MakeButton("Восстановить цвета", field);
  connect(fieldColor, &QPushButton::clicked, this, [this] {
    if (fieldColor_->Choose(dialogs_)) SetPaletteColor(memo1_, QPalette::Base, fieldColor_->Color());
  });
  connect(fontColor, &QPushButton::clicked, this, [this] {
    if (fontColor_->Choose(dialogs_)) SetPaletteColor(memo1_, QPalette::Text, fontColor_->Color());
  });
  // The box switches between two frame shapes and never removes the frame. Fill sets the shape
  // itself as well, because toggled is not emitted when the state stays the same.
  connect(ctl3D_, &QCheckBox::toggled, this,
          [this](bool on) { memo1_->setFrameShape(on ? QFrame::StyledPanel : QFrame::Box); });
  connect(restore, &QPushButton::clicked, this, &TSetMemoForm::RestoreColours);

  auto* sides = new QGroupBox(U("Фиксировать сторону "), field);
  sides->setAccessibleName(sides->title());
  auto* sidesLayout = new QGridLayout(sides);
  const char* sideNames[] = {"Левую", "Верхнию", "Правую", "Нижнию"};
  // The index is also the bit number in the field's anchors, so the order of the names matters:
  // left 1, top 2, right 4, bottom 8. The boxes fill two columns; i = 2 lands in row 1, column 0.
  for (int i = 0; i < 4; ++i) {
    anchors_[i] = MakeCheck(sideNames[i], sides);
    sidesLayout->addWidget(anchors_[i], i / 2, i % 2);
  }

  auto* fieldGrid = new QGridLayout(field);
  fieldGrid->addWidget(lcap_, 0, 0, 1, 2);
  fieldGrid->addWidget(fieldColor_, 1, 0);
  fieldGrid->addWidget(fieldColor, 1, 1);
  fieldGrid->addWidget(fontColor_, 2, 0);
  fieldGrid->addWidget(fontColor, 2, 1);
  fieldGrid->addWidget(memo1_, 0, 2, 3, 1);
  fieldGrid->addWidget(readOnly_, 3, 0, 1, 2);
  fieldGrid->addWidget(ctl3D_, 4, 0, 1, 2);
  fieldGrid->addWidget(parentColor_, 3, 2);
  fieldGrid->addWidget(restore, 4, 2);
  fieldGrid->addWidget(sides, 5, 0, 1, 3);

  auto* types = new QGroupBox(U("Изменяем и показываем:"), this);
  types_ = MakeRadioGroup(types, NameLines(typeNames_));

  auto* grid = new QGridLayout(this);
  grid->addWidget(caption, 0, 0);
  grid->addWidget(field, 1, 0);
  grid->addWidget(types, 0, 1, 2, 1);
  grid->addWidget(MakeOkCancel(this), 2, 0, 1, 2);
}

// The background shown is the one the field shows: the panel's while it
// follows the panel. "Цвет фона" starts unticked whatever the field does.
void TSetMemoForm::Fill() {
  ed_->setText(ToQString(memo_.Caption()));
  captionColor_->SetColor(memo_.CaptionColor());
  fontColor_->SetColor(memo_.FontColor());
  const auto* panel = qobject_cast<const TPanelArea*>(memo_.parentWidget());
  // The condition groups as (ParentColor and panel): a field that follows its parent but does not
  // sit on a TPanelArea shows its own colour.
  fieldColor_->SetColor(memo_.ParentColor() && panel ? panel->Color() : memo_.FieldColor());
  SetPaletteColor(memo1_, QPalette::Base, fieldColor_->Color());
  SetPaletteColor(memo1_, QPalette::Text, fontColor_->Color());
  // The first type is the fallback. The loop below replaces it only when the mask is exactly one
  // byte equal to a type's code; an empty or longer mask matches nothing.
  SetItemIndex(types_, 0);
  const QStringList names = NameLines(typeNames_);
  for (int i = 0; i < names.size(); ++i)
    if (std::string(1, static_cast<char>(RowsOf(memo_)->Types().CodeOfName(FromQString(names[i])))) == memo_.Mask())
      SetItemIndex(types_, i);
  readOnly_->setChecked(memo_.isReadOnly());
  ctl3D_->setChecked(memo_.Ctl3D());
  memo1_->setFrameShape(memo_.Ctl3D() ? QFrame::StyledPanel : QFrame::Box);
  // Each bit ticks one box: anchors of 5 (1 + 4) tick left and right.
  for (int i = 0; i < 4; ++i) anchors_[i]->setChecked(memo_.Anchors() & (1 << i));
}

// The window's colours on the sample and the background swatch; the text
// swatch, and so the colour "ОК" gives the text, stays.
void TSetMemoForm::RestoreColours() {
  // The swatch has to change along with the sample, because accept reads the swatch and not the
  // sample's palette.
  fieldColor_->SetColor(kClWindow);
  SetPaletteColor(memo1_, QPalette::Base, kClWindow);
  SetPaletteColor(memo1_, QPalette::Text, kClWindowText);
  // While this is ticked, accept makes the field follow the panel and ignores the swatch, so the
  // restored background would be lost.
  parentColor_->setChecked(false);
}

void TSetMemoForm::accept() {
  const QStringList names = NameLines(typeNames_);
  const TTelBase* rows = RowsOf(memo_);
  // The chosen index is looked up in the same name list the buttons were made from, and the mask
  // becomes that single code. With no button chosen or no rows the mask stays as it was.
  if (const int type = ItemIndex(types_); type >= 0 && rows)
    memo_.SetMask(std::string(1, static_cast<char>(rows->Types().CodeOfName(FromQString(names[type])))));
  memo_.SetCaption(FromQString(ed_->text()));
  memo_.SetCaptionColor(captionColor_->Color());
  memo_.SetFontColor(fontColor_->Color());
  // Just one of the two is applied. Left unticked, the field is given the swatch's colour as its
  // own, even if that colour was taken from the panel when the dialog opened.
  if (parentColor_->isChecked()) memo_.SetParentColor(true);
  else memo_.SetFieldColor(fieldColor_->Color());
  memo_.setReadOnly(readOnly_->isChecked());
  memo_.SetCtl3D(ctl3D_->isChecked());
  int anchors = 0;
  // The reverse of the loop in Fill: with left, top and right ticked the result is 1 | 2 | 4 = 7,
  // and with nothing ticked it is 0.
  for (int i = 0; i < 4; ++i) anchors |= anchors_[i]->isChecked() ? 1 << i : 0;
  memo_.SetAnchors(anchors);
  QDialog::accept();
}

}  // namespace dorvanel
