#pragma once
// The first step: the file to import, a vCard or a CSV file told by its content.

#include "ImportJob.h"

#include <QWizardPage>

class QLabel;
class QLineEdit;

namespace dorvanel::mortak {

class TFilePage : public QWizardPage {
  Q_OBJECT

 public:
  explicit TFilePage(TImportJob& job);
  bool validatePage() override;
  int nextId() const override;

 private:
  TImportJob& job_;
  QLineEdit* path_;
  QLabel* error_;
};

}  // namespace dorvanel::mortak
