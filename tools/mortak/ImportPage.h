#pragma once
// The import itself, as the page opens: the rows are added with the progress
// shown, the file is written once at the end, and the summary says what was
// added and what was left out and why. When the import fails, "< Назад"
// leads back to the choice of the database, so another one can be tried.

#include "ImportJob.h"

#include <QWizardPage>

class QLabel;
class QProgressBar;

namespace dorvanel {
class TSettingsFile;
}

namespace dorvanel::mortak {

class TImportPage : public QWizardPage {
  Q_OBJECT

 public:
  // `settings` give the archive password; they outlive the page.
  TImportPage(TImportJob& job, const TSettingsFile& settings);
  void initializePage() override;
  void cleanupPage() override;
  bool Succeeded() const { return succeeded_; }

 private:
  TImportJob& job_;
  const TSettingsFile& settings_;
  QProgressBar* progress_;
  QLabel* summary_;
  bool succeeded_ = false;

  void OfferBack(bool offer);
};

}  // namespace dorvanel::mortak
