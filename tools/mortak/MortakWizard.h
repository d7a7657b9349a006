#pragma once
// Mortak, the import wizard: a vCard or CSV file becomes rows of a new or an
// existing database. The steps: the file; for CSV its encoding, separator
// and header; the type of each column; a preview of the rows; the target
// database; the import with its progress and summary.

#include "ImportJob.h"

#include <QWizard>

#include <memory>
#include <string>

namespace dorvanel {
class ListVar;
class TSettingsFile;
}

namespace dorvanel::mortak {

enum PageId { kFilePage, kCsvPage, kMappingPage, kPreviewPage, kTargetPage, kImportPage };

class TMortakWizard : public QWizard {
  Q_OBJECT

 public:
  // `base`: the database proposed as the target (the one the main window
  // has open), or empty; `settings` (the program's, for the archive
  // password) outlive the wizard. Loads the catalogue; throws as ListVar does.
  TMortakWizard(const TSettingsFile& settings, const std::string& base, QWidget* parent = nullptr);
  ~TMortakWizard() override;

  TImportJob& Job() { return job_; }
  const ListVar& Types() const { return *types_; }

 private:
  std::unique_ptr<ListVar> types_;
  TImportJob job_;
};

}  // namespace dorvanel::mortak
