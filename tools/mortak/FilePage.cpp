/*
 * Reads the chosen file into the job, recognises its format and picks the next page accordingly.
 * The work is done when the page is validated; a missing or unreadable file shows an error and
 * keeps the user here.
 */
#include "FilePage.h"

#include "MortakWizard.h"
#include "VCardReader.h"
#include "WizardText.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace dorvanel::mortak {

TFilePage::TFilePage(TImportJob& job) : job_(job) {
  setTitle(U("Файл для импорта"));
  setSubTitle(U("Контакты в формате vCard (*.vcf) или таблица CSV (*.csv)."));
  auto* layout = new QVBoxLayout(this);
  const FileRow file = AddFileRow(this, layout, U("Файл"), QString());
  path_ = file.path;
  error_ = AddErrorLabel(this, layout);
  layout->addStretch();
  connect(file.browse, &QPushButton::clicked, this, [this] {
    QString chosen = QFileDialog::getOpenFileName(this, U("Файл для импорта"), path_->text(),
                                                U("Контакты (*.vcf *.vcard *.csv *.txt);;Все файлы (*)"));
    if (!chosen.isEmpty()) path_->setText(chosen);
  });
}

bool TFilePage::validatePage() {
  const QString path = path_->text().trimmed();
  if (path.isEmpty()) {
    error_->setText(U("Укажите файл."));
    return false;
  }
  try {
    // When reading throws, the job still holds the bytes, name and format of the file read before.
    job_.bytes = exchange::ReadWholeFile(path.toStdString());
  } catch (const std::exception&) {
    error_->setText(U("Не удалось прочитать файл ") + path);
    return false;
  }
  job_.file = path.toStdString();
  job_.vcard = exchange::LooksLikeVCard(job_.bytes);
  // Detection runs on every pass, so going back to this page and on again discards options chosen
  // earlier on the CSV page.
  job_.csv = exchange::DetectCsv(job_.bytes);
  // A vCard skips the CSV page, so its table must be filled here; for a CSV file that page does
  // it.
  if (job_.vcard) job_.table = exchange::ReadVCards(job_.bytes);
  error_->clear();
  return true;
}

int TFilePage::nextId() const { return job_.vcard ? kMappingPage : kCsvPage; }

}  // namespace dorvanel::mortak
