#include "ColorSwatch.h"

#include "ColorValue.h"
#include "SetupDialogs.h"

namespace dorvanel {

TColorSwatch::TColorSwatch(std::uint32_t color, QWidget* parent) : QFrame(parent), color_(color) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setFixedSize(21, 21);
  setAutoFillBackground(true);
  SetColor(color);
}

void TColorSwatch::SetColor(std::uint32_t color) {
  color_ = color;
  QPalette p = palette();
  p.setColor(QPalette::Window, ResolveColor(color));
  setPalette(p);
}

bool TColorSwatch::Choose(TSetupDialogs& dialogs) {
  std::uint32_t color = color_;
  if (!dialogs.ChooseColor(window(), color)) return false;
  SetColor(color);
  return true;
}

}  // namespace dorvanel
