#pragma once
// The pieces every settings dialog is made of: buttons, check boxes and
// text boxes named for screen readers by their captions, and the "ОК" /
// "Отмена" row.

#include <QPalette>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>

class QButtonGroup;
class QCheckBox;
class QDialog;
class QDialogButtonBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace dorvanel {

// The captions are UTF-8; a hint becomes the tool tip.
QPushButton* MakeButton(const char* caption, QWidget* parent, const char* hint = nullptr);
QCheckBox* MakeCheck(const char* caption, QWidget* parent, const char* hint = nullptr);
QLineEdit* MakeEdit(const char* accessibleName, QWidget* parent);
// A titled group of radio buttons, one per item, their ids the item indexes;
// the buttons are laid out in the box, one under the other.
QButtonGroup* MakeRadioGroup(QGroupBox* box, const QStringList& items);
// The item index of the checked button, -1 for none; checking an index
// outside the items unchecks them all.
int ItemIndex(const QButtonGroup* group);
void SetItemIndex(QButtonGroup* group, int index);
// "ОК" accepts, "Отмена" rejects.
QDialogButtonBox* MakeOkCancel(QDialog* dialog);

// Names each followed by CR LF (Windows-1251), as the catalogue and the
// row store list them.
QStringList NameLines(const std::string& names);
// Shows a colour value (ColorValue.h) in one role of the widget's palette.
void SetPaletteColor(QWidget* widget, QPalette::ColorRole role, std::uint32_t color);

}  // namespace dorvanel
