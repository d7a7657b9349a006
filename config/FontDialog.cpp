/*
 * Joins Qt's font chooser, a colour list and a button row in one dialog. The constructor fills
 * both choosers from the starting choice, and Choice() reads them back directly, with no copy kept
 * in between. Choice() does not tell acceptance from rejection, so the caller has to look at the
 * dialog's result.
 */
#include "FontDialog.h"

#include "ColorValue.h"
#include "DialogParts.h"
#include "QtText.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>

namespace dorvanel {
namespace {

// The basic colours of the desktop's font dialogs, as colour values.
struct BasicColor {
  // Red is the lowest byte: 0x0000FF is red and 0xFF0000 is blue.
  std::uint32_t value;
  const char* name;
};
constexpr BasicColor kBasicColors[] = {
    {0x000000, "Чёрный"},     {0x000080, "Тёмно-красный"}, {0x008000, "Зелёный"},
    {0x008080, "Оливковый"},  {0x800000, "Тёмно-синий"},   {0x800080, "Фиолетовый"},
    {0x808000, "Сине-зелёный"}, {0x808080, "Серый"},       {0xC0C0C0, "Серебряный"},
    {0x0000FF, "Красный"},    {0x00FF00, "Лайм"},          {0x00FFFF, "Жёлтый"},
    {0xFF0000, "Синий"},      {0xFF00FF, "Фуксия"},        {0xFFFF00, "Голубой"},
    {0xFFFFFF, "Белый"},
};

QIcon Swatch(std::uint32_t color) {
  QPixmap square(16, 16);
  square.fill(ResolveColor(color));
  return QIcon(square);
}

}  // namespace

TFontDialog::TFontDialog(const TFontChoice& start, QWidget* parent)
    : QDialog(parent), fonts_(new QFontDialog(this)), color_(new QComboBox(this)) {
  setWindowTitle(U("Шрифт"));
  // The dialog has its own button row, and only Qt's own chooser, not a native one, can be
  // embedded and searched for its sample line.
  fonts_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
  // As a plain widget the chooser sits in this dialog's layout instead of being a window of its
  // own.
  fonts_->setWindowFlags(Qt::Widget);
  fonts_->setCurrentFont(start.Font);

  for (const BasicColor& c : kBasicColors) color_->addItem(Swatch(c.value), U(c.name), QVariant::fromValue(c.value));
  int at = color_->findData(QVariant::fromValue(start.Color));
  if (at < 0) {  // a colour of its own (a system colour, a chosen shade) stays selectable
    color_->addItem(Swatch(start.Color), U("Свой цвет"), QVariant::fromValue(start.Color));
    at = color_->count() - 1;
  }
  color_->setCurrentIndex(at);
  color_->setAccessibleName(U("Цвет:"));
  // The desktop's chooser knows no colour: its sample is shown in ours.
  if (auto* sample = fonts_->findChild<QLineEdit*>("qt_fontDialog_sampleEdit")) {
    auto showColor = [this, sample] {
      SetPaletteColor(sample, QPalette::Text, color_->currentData().value<std::uint32_t>());
    };
    // Called once by hand, because the starting colour was selected before the signal is
    // connected.
    showColor();
    // With the sample as context, the connection ends when the sample is destroyed.
    connect(color_, &QComboBox::currentIndexChanged, sample, showColor);
  }

  QDialogButtonBox* buttons = MakeOkCancel(this);

  auto* colorRow = new QFormLayout;
  colorRow->addRow(U("Цвет:"), color_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fonts_);
  layout->addLayout(colorRow);
  layout->addWidget(buttons);
}

TFontChoice TFontDialog::Choice() const {
  return {fonts_->currentFont(), color_->currentData().value<std::uint32_t>()};
}

}  // namespace dorvanel
