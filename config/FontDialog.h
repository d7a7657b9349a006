#pragma once
// The font dialog with effects: the desktop's font chooser (family, style,
// size, underline, strike-out; only fonts that exist) and the text colour
// chosen from the sixteen basic colours, as a colour value.

#include "SetupDialogs.h"

#include <QDialog>

class QComboBox;
class QFontDialog;

namespace dorvanel {

class TFontDialog : public QDialog {
  Q_OBJECT

 public:
  TFontDialog(const TFontChoice& start, QWidget* parent = nullptr);

  TFontChoice Choice() const;

 private:
  QFontDialog* fonts_;
  QComboBox* color_;
};

}  // namespace dorvanel
