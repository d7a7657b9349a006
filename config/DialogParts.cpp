#include "DialogParts.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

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

}  // namespace dorvanel
