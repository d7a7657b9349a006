#pragma once
// "Настройка" of an active label: its caption and font, whether it is
// active (the link look) and runs its script when clicked, and the script,
// edited in the script editor. Applied to the label on "ОК" only; the font
// is applied after the link look, so the chosen colour and style win.

#include "SetupDialogs.h"

#include <QDialog>

#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace dorvanel {

class TFLabel;
class TfmEditScript;

class TSetLabel : public QDialog {
  Q_OBJECT

 public:
  TSetLabel(TFLabel& label, TSetupDialogs& dialogs, TfmEditScript& editor);

  // Creates the dialog (the label owns it while it lives), shows it
  // modally, and destroys it.
  static void Setup(TFLabel& label, TSetupDialogs& dialogs, TfmEditScript& editor);

  QLineEdit* ed() const { return ed_; }

  void accept() override;

 private:
  void Build();
  void Fill();
  void ChooseFont();

  TFLabel& label_;
  TSetupDialogs& dialogs_;
  TfmEditScript& editor_;
  TFontChoice font_;
  std::string script_;
  QLineEdit* ed_;
  QCheckBox* link_;
  QCheckBox* scriptRun_;
  QPushButton* editScript_;
};

}  // namespace dorvanel
