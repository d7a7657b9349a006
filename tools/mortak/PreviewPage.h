#pragma once
// The first rows as the database will hold them, and what will be left out.

#include "ImportJob.h"

#include <QWizardPage>

class QLabel;
class QTableWidget;

namespace dorvanel {
class ListVar;
}

namespace dorvanel::mortak {

class TPreviewPage : public QWizardPage {
  Q_OBJECT

 public:
  TPreviewPage(TImportJob& job, const ListVar& types);
  void initializePage() override;
  int nextId() const override;

 private:
  TImportJob& job_;
  const ListVar& types_;
  QTableWidget* rows_;
  QLabel* counts_;
};

}  // namespace dorvanel::mortak
