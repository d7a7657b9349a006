/*
 * Asks which database receives the rows and records the answer in the shared job. The radio
 * buttons steer both the file dialog and the checks. The job's target and newTarget are written
 * only after every check passes, so a refused choice leaves them as they were.
 */
#include "TargetPage.h"

#include "MortakWizard.h"
#include "WizardText.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace dorvanel::mortak {

TTargetPage::TTargetPage(TImportJob& job, const std::string& base) : job_(job) {
  setTitle(U("База данных"));
  setSubTitle(U("Куда добавить записи. В существующей базе её записи сохраняются."));
  // Qt shows the Commit button here in place of Next, and disables Back on the page that follows.
  setCommitPage(true);
  auto* layout = new QVBoxLayout(this);
  existing_ = Named(new QRadioButton(U("Существующая база данных"), this), U("Существующая база данных"));
  fresh_ = Named(new QRadioButton(U("Новая база данных"), this), U("Новая база данных"));
  layout->addWidget(existing_);
  layout->addWidget(fresh_);
  const FileRow file = AddFileRow(this, layout, U("Файл базы данных"), QString::fromStdString(base));
  path_ = file.path;
  error_ = AddErrorLabel(this, layout);
  layout->addStretch();
  (base.empty() ? fresh_ : existing_)->setChecked(true);
  connect(file.browse, &QPushButton::clicked, this, &TTargetPage::Browse);
}

void TTargetPage::Browse() {
  const QString filter = U("Файл БД (*.alz)");
  // The save dialog accepts a name that doesn't exist yet; the open dialog wants an existing file.
  // Cancelling either returns an empty string, which keeps the typed path.
  const QString file = fresh_->isChecked() ? QFileDialog::getSaveFileName(this, U("Новая база данных"), path_->text(), filter)
                                           : QFileDialog::getOpenFileName(this, U("База данных"), path_->text(), filter);
  if (!file.isEmpty()) path_->setText(file);
}

bool TTargetPage::validatePage() {
  QString path = path_->text().trimmed();
  // For a new database "contacts" becomes "contacts.alz", while "contacts.db" stays. This precedes
  // the existence check so that the final name is the one tested.
  if (fresh_->isChecked() && !path.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += ".alz";
  const bool exists = QFileInfo::exists(path);
  QString problem;
  if (path.isEmpty())
    problem = U("Укажите файл базы данных.");
  else if (fresh_->isChecked() && exists)
    problem = U("Файл ") + path + U(" уже есть. Выберите \"Существующая база данных\", чтобы добавить записи в него.");
  else if (existing_->isChecked() && !QFileInfo(path).isFile())
    problem = U("Нет файла базы данных ") + path;
  // Set even when empty, to clear the message of an earlier attempt.
  error_->setText(problem);
  if (!problem.isEmpty()) return false;
  job_.target = path.toStdString();
  job_.newTarget = fresh_->isChecked();
  return true;
}

int TTargetPage::nextId() const { return kImportPage; }

}  // namespace dorvanel::mortak
