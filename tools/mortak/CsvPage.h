#pragma once
// For a CSV file: its encoding, separator and header line, as detected and
// as the user changes them, with the first lines shown as they read.

#include "ImportJob.h"

#include <QWizardPage>

class QCheckBox;
class QComboBox;
class QTableWidget;

namespace dorvanel::mortak {

class TCsvPage : public QWizardPage {
  Q_OBJECT

 public:
  explicit TCsvPage(TImportJob& job);
  void initializePage() override;
  bool validatePage() override;
  int nextId() const override;

 private:
  exchange::CsvOptions Chosen() const;
  void ShowLines();

  TImportJob& job_;
  QComboBox* encoding_;
  QComboBox* separator_;
  QCheckBox* header_;
  QTableWidget* lines_;
};

}  // namespace dorvanel::mortak
