#pragma once
// What the settings dialogs of the panel's controls and of the results list
// ask of the desktop: to show a window modally and the standard colour and
// font dialogs. The main window's TDialogs answers them for real; the widget
// tests answer in place of the user.

#include <QFont>

#include <cstdint>

class QDialog;
class QWidget;

namespace dorvanel {

// A font as the font dialog with effects gives it: family, size and style
// in Font, its colour as a colour value (ColorValue.h).
struct TFontChoice {
  QFont Font;
  std::uint32_t Color = 0;
};

class TSetupDialogs {
 public:
  virtual ~TSetupDialogs() = default;
  // A modal window of the program; its result (QDialog::Accepted or Rejected).
  virtual int Exec(QDialog& dialog) = 0;
  // The colour dialog starting from `color` (a colour value, ColorValue.h);
  // on OK true with the chosen plain colour in `color`.
  virtual bool ChooseColor(QWidget* parent, std::uint32_t& color) = 0;
  // The font dialog with effects (colour, underline, strike-out) offering
  // the desktop's fonts, starting from `font`; on OK true with the choice.
  virtual bool ChooseFont(QWidget* parent, TFontChoice& font) = 0;
};

}  // namespace dorvanel
