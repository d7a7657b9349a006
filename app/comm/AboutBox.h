#pragma once
// "О программе": the program's name, version, what it is for, its maker and
// its licence, under a title naming the database (the open or last one). It
// is never narrower than its title, so the desktop does not cut it.

#include <QDialog>

class QLabel;

namespace dorvanel {

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  // `databaseName`: the file's name without folder and extension; "" for none.
  TAboutBox(const QString& databaseName, QWidget* parent);

  QLabel* Text() const { return text_; }

  // The version the build gives the program.
  static QString Version();

 private:
  QLabel* text_;
};

}  // namespace dorvanel
