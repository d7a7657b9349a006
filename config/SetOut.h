#pragma once
// "Укажите выводимые данные": how the results list shows rows. It edits a
// copy of the window's look (the list's part of TWindowConfig), which the
// caller applies when the dialog was confirmed, and the list's size limits,
// set on "ОК". The per-type colours (and their reset) change the database's
// TypeColors at once and stay after "Отмена".

#include "ColorSwatch.h"
#include "SetupDialogs.h"
#include "WindowConfig.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace dorvanel {

class TOpenDatabase;
class TfmEditScript;

class TSetOut : public QDialog {
  Q_OBJECT

 public:
  TSetOut(TOpenDatabase& db, TWindowConfig& look, QWidget& list, TSetupDialogs& dialogs, TfmEditScript& editor,
          QWidget* parent = nullptr);

  // Creates the dialog, shows it modally; true when it was confirmed (the
  // look then holds the new settings).
  static bool Setup(TOpenDatabase& db, TWindowConfig& look, QWidget& list, TSetupDialogs& dialogs,
                    TfmEditScript& editor, QWidget* parent);

  QListWidget* lb() const { return lb_; }
  QLineEdit* edDubleClickName() const { return edDubleClickName_; }

  void accept() override;

 private:
  void Build();
  void Fill();
  QString SelectedName() const;
  void ShowTypeColors();
  void ChooseTypeColor(bool nameColor);
  QLineEdit* SizeBox(const char* caption);

  TOpenDatabase& db_;
  TWindowConfig& look_;
  QWidget& list_;
  TSetupDialogs& dialogs_;
  TfmEditScript& editor_;
  std::string script_;
  TFontChoice font_;

  QListWidget* lb_;
  TColorSwatch* nameSwatch_;
  TColorSwatch* valueSwatch_;
  TColorSwatch* background_;
  QCheckBox* border3D_;
  QCheckBox* showNames_;
  QCheckBox* smallCaptions_;
  QCheckBox* hintConst_;
  QCheckBox* hintAll_;
  QLineEdit* sizes_[4] = {};  // maximum width, maximum height, minimum width, minimum height
  QLineEdit* edDubleClickName_;
};

}  // namespace dorvanel
