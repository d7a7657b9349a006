#pragma once
// "Настройка" of an input-output field: its caption and the caption's
// colour, the field's colours (shown on a sample), whether it follows the
// panel's colour, its read-only state, border and anchored sides, and the
// one multi-line field type it shows. Applied to the field on "ОК" only.

#include <QDialog>

#include <cstdint>
#include <string>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace dorvanel {

class TColorSwatch;
class TFmemoEx;
class TSetupDialogs;

class TSetMemoForm : public QDialog {
  Q_OBJECT

 public:
  TSetMemoForm(TFmemoEx& memo, TSetupDialogs& dialogs);

  // Refuses with a message box when the catalogue has no multi-line types;
  // otherwise creates the dialog (the field owns it while it lives), shows
  // it modally, and destroys it.
  static void Setup(TFmemoEx& memo, TSetupDialogs& dialogs);

  QLineEdit* ed() const { return ed_; }
  QLabel* lcap() const { return lcap_; }
  QPlainTextEdit* Memo1() const { return memo1_; }
  QButtonGroup* Types() const { return types_; }

  void accept() override;

 private:
  void Build();
  void Fill();
  void RestoreColours();

  TFmemoEx& memo_;
  TSetupDialogs& dialogs_;
  std::string typeNames_;  // the multi-line types, each followed by CR LF
  QLineEdit* ed_;
  TColorSwatch* captionColor_;
  QLabel* lcap_;
  TColorSwatch* fieldColor_;
  TColorSwatch* fontColor_;
  QPlainTextEdit* memo1_;
  QCheckBox* readOnly_;
  QCheckBox* ctl3D_;
  QCheckBox* parentColor_;
  QCheckBox* anchors_[4] = {};  // left, top, right, bottom
  QButtonGroup* types_;
};

}  // namespace dorvanel
