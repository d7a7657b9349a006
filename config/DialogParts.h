#pragma once
// The pieces every settings dialog is made of: buttons, check boxes and
// text boxes named for screen readers by their captions, and the "ОК" /
// "Отмена" row.

#include <QString>

class QCheckBox;
class QDialog;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace dorvanel {

// The captions are UTF-8; a hint becomes the tool tip.
QPushButton* MakeButton(const char* caption, QWidget* parent, const char* hint = nullptr);
QCheckBox* MakeCheck(const char* caption, QWidget* parent, const char* hint = nullptr);
QLineEdit* MakeEdit(const char* accessibleName, QWidget* parent);
// "ОК" accepts, "Отмена" rejects.
QDialogButtonBox* MakeOkCancel(QDialog* dialog);

}  // namespace dorvanel
