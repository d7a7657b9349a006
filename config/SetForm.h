#pragma once
// "Настройка" of an input line: its caption and the caption's side and
// colour, the field's colours and border (shown on the sample "Проверим"),
// the field types it searches (its own ticked, then the free ones of its
// panel) and its search mode. Applied to the line on "ОК" only.

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QListWidget;
class QCheckBox;

namespace dorvanel {

class TColorSwatch;
class TFeditEx;
class TSetupDialogs;

class TSetForm : public QDialog {
  Q_OBJECT

 public:
  TSetForm(TFeditEx& edit, TSetupDialogs& dialogs);

  // Creates the dialog (the line owns it while it lives), shows it modally,
  // and destroys it.
  static void Setup(TFeditEx& edit, TSetupDialogs& dialogs);

  QLineEdit* ed() const { return ed_; }
  QLineEdit* e1() const { return e1_; }
  QListWidget* lb() const { return lb_; }

  void accept() override;

 private:
  void Build();
  void Fill();
  void ShowSample();

  TFeditEx& edit_;
  TSetupDialogs& dialogs_;
  QLineEdit* ed_;
  QButtonGroup* position_;
  TColorSwatch* captionColor_;
  QLineEdit* e1_;
  TColorSwatch* fieldColor_;
  TColorSwatch* fontColor_;
  QCheckBox* ctl3D_;
  QListWidget* lb_;
  QButtonGroup* searchMode_;
};

}  // namespace dorvanel
