#pragma once
// The parameters dialog "Параметры": the base parameters of the open
// database (printing, the phone and fax programs, VentaFax, the e-mail
// attachment, search options and, in design mode, the database's name, web
// address, icon and splash picture), the main window's border style, and the
// registration of database files with the desktop.
//
// Everything is applied by OK, in a fixed order, except the icon and splash
// picture buttons, which act at once and are not undone by "Отмена".

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace dorvanel {

class TDialogs;
class TMainForm;

class TfmParam : public QDialog {
  Q_OBJECT

 public:
  // Taller than the form it was drawn after (278 and 403), so that the
  // search group holds "Показывать все записи при открытии" and its radio
  // buttons whole.
  static constexpr int kHeightWithOthers = 439;
  static constexpr int kHeight = 314;

  TfmParam(TMainForm& form, TDialogs& dialogs);
  ~TfmParam() override;

  // Fills every control from the base parameters and the window, and shows
  // the group "Другие" only in design mode. Runs whenever the dialog shows.
  void LoadControls();

  QLineEdit* edFone() const { return edFone_; }
  QLineEdit* edFax() const { return edFax_; }
  QLineEdit* edMail() const { return edMail_; }
  QLineEdit* edName() const { return edName_; }
  QLineEdit* edWWWfile() const { return edWWWfile_; }
  QGroupBox* Others() const { return others_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;  // F1: the help page
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildPrinting();
  QWidget* BuildPrograms();
  QWidget* BuildMail();
  QWidget* BuildOthers();
  QWidget* BuildSearch();
  QWidget* BuildAssociation();
  QLineEdit* NewEdit(const char* name, const char* label);
  QPushButton* NewButton(const char* name, const char* caption, void (TfmParam::*handler)());
  void Browse(QLineEdit* edit, const char* filter);

  void s1Click();
  void s2Click();
  void s3Click();
  void SpeedButton1Click();
  void SpeedButton2Click();
  void SpeedButton3Click();
  void SpeedButton4Click();
  void Button1Click();
  void btOKClick();
  void ShowHelp();

  TMainForm& form_;
  TDialogs& dialogs_;
  QCheckBox* C1_ = nullptr;
  QCheckBox* cbDubCol_ = nullptr;
  QLineEdit* edFone_ = nullptr;
  QLineEdit* edFax_ = nullptr;
  QCheckBox* c3_ = nullptr;
  QLineEdit* edMail_ = nullptr;
  QGroupBox* others_ = nullptr;
  QLineEdit* edName_ = nullptr;
  QLineEdit* edWWWfile_ = nullptr;
  QCheckBox* cbSleep_ = nullptr;
  QButtonGroup* rgBorderStyle_ = nullptr;
  QCheckBox* cbNoc_ = nullptr;
  QCheckBox* cbShowAll_ = nullptr;
  QButtonGroup* rgKeyFind_ = nullptr;
};

// Creates the dialog, shows it modally and destroys it.
void ShowParameters(TMainForm& form, TDialogs& dialogs);

}  // namespace dorvanel
