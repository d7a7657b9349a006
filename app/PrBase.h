#pragma once
// The properties window of the open database: one line per field type in
// use, in order of first appearance, with the number of its fields.

#include <QDialog>

class QListWidget;

namespace dorvanel {

class TTelBase;

class TPrBase : public QDialog {
  Q_OBJECT

 public:
  TPrBase(const TTelBase& base, QWidget* parent);

  // "long name" TAB "count" per line, as listed.
  QStringList Lines() const;

 private:
  QListWidget* list_;
};

}  // namespace dorvanel
