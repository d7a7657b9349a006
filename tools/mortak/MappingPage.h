#pragma once
// The type of each column (vCard property or CSV column): proposed from its
// name, changeable, "пропустить" to leave it out.

#include "ImportJob.h"

#include <QWizardPage>

class QComboBox;
class QTableWidget;

namespace dorvanel {
class ListVar;
}

namespace dorvanel::mortak {

class TMappingPage : public QWizardPage {
  Q_OBJECT

 public:
  TMappingPage(TImportJob& job, const ListVar& types);
  void initializePage() override;
  bool validatePage() override;
  int nextId() const override;

  // The choice of a column, for tests and screen readers: its combo box is
  // named "Тип: " and the column's name.
  QComboBox* ChoiceOf(int column) const;

 private:
  QComboBox* MakeChoice(const QString& column, unsigned char proposed);

  TImportJob& job_;
  const ListVar& types_;
  QTableWidget* columns_;
};

}  // namespace dorvanel::mortak
