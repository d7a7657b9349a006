#include "FilePage.h"

#include "MortakWizard.h"
#include "VCardReader.h"
#include "WizardText.h"

#include <QFileDialog>
#include <QHBoxLayout>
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
  auto* row = new QHBoxLayout;
  path_ = Named(new QLineEdit(this), U("Файл"));
  auto* browse = Named(new QPushButton(U("Обзор..."), this), U("Обзор..."));
  row->addWidget(new QLabel(U("Файл:"), this));
  row->addWidget(path_);
  row->addWidget(browse);
  layout->addLayout(row);
  error_ = Named(new QLabel(this), U("Ошибка"));
  error_->setWordWrap(true);
  layout->addWidget(error_);
  layout->addStretch();
  connect(browse, &QPushButton::clicked, this, [this] {
    QString file = QFileDialog::getOpenFileName(this, U("Файл для импорта"), path_->text(),
                                                U("Контакты (*.vcf *.vcard *.csv *.txt);;Все файлы (*)"));
    if (!file.isEmpty()) path_->setText(file);
  });
}

bool TFilePage::validatePage() {
  const QString path = path_->text().trimmed();
  if (path.isEmpty()) {
    error_->setText(U("Укажите файл."));
    return false;
  }
  try {
    job_.bytes = exchange::ReadWholeFile(path.toStdString());
  } catch (const std::exception&) {
    error_->setText(U("Не удалось прочитать файл ") + path);
    return false;
  }
  job_.file = path.toStdString();
  job_.vcard = exchange::LooksLikeVCard(job_.bytes);
  job_.csv = exchange::DetectCsv(job_.bytes);
  if (job_.vcard) job_.table = exchange::ReadVCards(job_.bytes);
  error_->clear();
  return true;
}

int TFilePage::nextId() const { return job_.vcard ? kMappingPage : kCsvPage; }

}  // namespace dorvanel::mortak
