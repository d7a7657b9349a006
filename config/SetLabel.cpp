/*
 * A modal dialog that edits a label through private copies of its values. Fill takes the copies,
 * the script button replaces script_ with what the editor returns, ChooseFont updates font_, and
 * accept() writes everything to the label. The script and the full font have no widget that holds
 * them, so these two members carry them from Fill to accept().
 */
#include "SetLabel.h"

#include "DialogParts.h"
#include "FLabel.h"
#include "FontStyle.h"
#include "QtText.h"
#include "fmEditScript.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dorvanel {

TSetLabel::TSetLabel(TFLabel& label, TSetupDialogs& dialogs, TfmEditScript& editor)
    : QDialog(&label), label_(label), dialogs_(dialogs), editor_(editor) {
  setObjectName("SetLabel");
  setWindowTitle(QString::fromUtf8("Настройка"));
  setWindowFlag(Qt::Tool);
  Build();
  Fill();
  resize(320, 144);
}

void TSetLabel::Setup(TFLabel& label, TSetupDialogs& dialogs, TfmEditScript& editor) {
  TSetLabel dialog(label, dialogs, editor);
  dialogs.Exec(dialog);
}

void TSetLabel::Build() {
  auto* caption = new QGroupBox(QString::fromUtf8("Надпись:"), this);
  ed_ = MakeEdit("Надпись", caption);
  ed_->setObjectName("ed");
  QPushButton* font = MakeButton("Шрифт...", caption);
  connect(font, &QPushButton::clicked, this, &TSetLabel::ChooseFont);
  auto* captionRow = new QHBoxLayout(caption);
  captionRow->addWidget(ed_, 1);
  captionRow->addWidget(font);

  auto* more = new QGroupBox(QString::fromUtf8("Дополнительно:"), this);
  link_ = MakeCheck("Активная надпись", more);
  scriptRun_ = MakeCheck("Выполнить сценарий", more);
  editScript_ = MakeButton(">>> Изменить сценарий", more, "Изменить сценарий");
  // Uses clicked, which setChecked does not emit, so this runs for the user's clicks and not while
  // Fill loads the box.
  connect(link_, &QCheckBox::clicked, this, [this](bool on) {
    scriptRun_->setEnabled(on);
    editScript_->setEnabled(on);
  });
  // The result is also the next starting text, so opening the editor again continues from the last
  // edit although the label still has its old script.
  connect(editScript_, &QPushButton::clicked, this, [this] { script_ = editor_.Edit(script_, dialogs_); });
  auto* moreLayout = new QVBoxLayout(more);
  moreLayout->addWidget(link_);
  moreLayout->addWidget(scriptRun_);
  moreLayout->addWidget(editScript_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(caption);
  layout->addWidget(more);
  layout->addWidget(MakeOkCancel(this));
}

// An inactive label opens with its script editable but "Выполнить сценарий"
// disabled, until "Активная надпись" is first clicked.
void TSetLabel::Fill() {
  ed_->setText(ToQString(label_.Caption()));
  link_->setChecked(label_.Link());
  scriptRun_->setChecked(label_.ScriptRun());
  scriptRun_->setEnabled(label_.Link());
  script_ = label_.Script();
  // A QFont carries no colour, so the two travel together as one choice.
  font_ = {label_.font(), label_.FontColor()};
}

// Only the chosen font's name is shown on the caption box.
void TSetLabel::ChooseFont() {
  // A declined choice leaves the sample alone. Below, just the family is copied, so a 40-point
  // font doesn't stretch the caption box.
  if (!dialogs_.ChooseFont(this, font_)) return;
  QFont sample = ed_->font();
  sample.setFamily(font_.Font.family());
  ed_->setFont(sample);
}

void TSetLabel::accept() {
  label_.SetCaption(FromQString(ed_->text()));
  label_.SetLink(link_->isChecked());
  // The tick is stored even while its box is disabled, so an inactive label keeps the choice for
  // when it becomes active.
  label_.SetScriptRun(scriptRun_->isChecked());
  label_.SetScript(script_);
  label_.SetFontName(FromQString(font_.Font.family()));
  // pointSize() is -1 for a font whose size was set in pixels; the label then keeps its size.
  if (font_.Font.pointSize() > 0) label_.SetFontSize(font_.Font.pointSize());
  label_.SetFontStyle(StyleBits(font_.Font));
  label_.SetFontColor(font_.Color);
  QDialog::accept();
}

}  // namespace dorvanel
