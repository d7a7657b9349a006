/*
 * Builds the widgets that settings dialogs share and turns stored names and colours into what Qt
 * shows. Each widget is created under the parent passed in, which then owns it. Radio buttons
 * carry their item index as group id, so reading or setting a choice goes through the group alone.
 */
#include "DialogParts.h"

#include "ColorValue.h"
#include "QtText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace dorvanel {
namespace {

template <class T>
T* Named(T* widget, const char* hint) {
  widget->setAccessibleName(widget->text());
  if (hint) widget->setToolTip(QString::fromUtf8(hint));
  return widget;
}

}  // namespace

QPushButton* MakeButton(const char* caption, QWidget* parent, const char* hint) {
  auto* button = Named(new QPushButton(QString::fromUtf8(caption), parent), hint);
  // In a QDialog, push buttons are auto-default, so Enter could press this one instead of the
  // default button.
  button->setAutoDefault(false);
  return button;
}

QCheckBox* MakeCheck(const char* caption, QWidget* parent, const char* hint) {
  return Named(new QCheckBox(QString::fromUtf8(caption), parent), hint);
}

QLineEdit* MakeEdit(const char* accessibleName, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setAccessibleName(QString::fromUtf8(accessibleName));
  return edit;
}

QButtonGroup* MakeRadioGroup(QGroupBox* box, const QStringList& items) {
  box->setAccessibleName(box->title());
  auto* group = new QButtonGroup(box);
  auto* layout = new QVBoxLayout(box);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], box);
    button->setAccessibleName(items[i]);
    // Without an explicit id Qt assigns negative ones from -2 down, which would not match the item
    // indexes.
    group->addButton(button, i);
    layout->addWidget(button);
  }
  return group;
}

int ItemIndex(const QButtonGroup* group) { return group->checkedId(); }

void SetItemIndex(QButtonGroup* group, int index) {
  if (QAbstractButton* button = group->button(index)) {
    button->setChecked(true);
    return;
  }
  // An exclusive group won't let its checked button be unchecked, so exclusivity is lifted while
  // clearing; ItemIndex then returns -1.
  group->setExclusive(false);
  for (QAbstractButton* b : group->buttons()) b->setChecked(false);
  group->setExclusive(true);
}

QDialogButtonBox* MakeOkCancel(QDialog* dialog) {
  auto* box = new QDialogButtonBox(dialog);
  QPushButton* ok = box->addButton(QString::fromUtf8("ОК"), QDialogButtonBox::AcceptRole);
  QPushButton* cancel = box->addButton(QString::fromUtf8("Отмена"), QDialogButtonBox::RejectRole);
  ok->setDefault(true);
  for (QPushButton* b : {ok, cancel}) b->setAccessibleName(b->text());
  QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return box;
}

QStringList NameLines(const std::string& names) {
  QStringList lines;
  // Only text ended by CR LF counts: "A\r\nB\r\nC" gives A and B, and an empty text gives no
  // lines.
  for (std::size_t start = 0, at; (at = names.find("\r\n", start)) != std::string::npos; start = at + 2)
    lines << ToQString(names.substr(start, at - start));
  return lines;
}

void SetPaletteColor(QWidget* widget, QPalette::ColorRole role, std::uint32_t color) {
  // Changes a copy of the current palette, so the widget's other roles keep their colours.
  QPalette p = widget->palette();
  p.setColor(role, ResolveColor(color));
  widget->setPalette(p);
}

}  // namespace dorvanel
