/*
 * Shows one colour value as a small framed square. Construction and a confirmed choice both go
 * through SetColor, which keeps the stored value and the palette in step.
 */
#include "ColorSwatch.h"

#include "DialogParts.h"
#include "SetupDialogs.h"

namespace dorvanel {

TColorSwatch::TColorSwatch(std::uint32_t color, QWidget* parent) : QFrame(parent), color_(color) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setFixedSize(21, 21);
  // Qt then fills the square with the palette's Window colour.
  setAutoFillBackground(true);
  SetColor(color);
}

void TColorSwatch::SetColor(std::uint32_t color) {
  color_ = color;
  SetPaletteColor(this, QPalette::Window, color);
}

bool TColorSwatch::Choose(TSetupDialogs& dialogs) {
  std::uint32_t color = color_;
  if (!dialogs.ChooseColor(window(), color)) return false;
  SetColor(color);
  return true;
}

}  // namespace dorvanel
