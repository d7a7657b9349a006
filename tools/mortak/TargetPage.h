#pragma once
// The database the rows go to: a new file, or an existing one whose rows are
// kept. The step before the import: past it there is no way back.

#include "ImportJob.h"

#include <QWizardPage>

#include <string>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace dorvanel::mortak {

class TTargetPage : public QWizardPage {
  Q_OBJECT

 public:
  TTargetPage(TImportJob& job, const std::string& base);
  bool validatePage() override;
  int nextId() const override;

 private:
  void Browse();

  TImportJob& job_;
  QRadioButton* existing_;
  QRadioButton* fresh_;
  QLineEdit* path_;
  QLabel* error_;
};

}  // namespace dorvanel::mortak
