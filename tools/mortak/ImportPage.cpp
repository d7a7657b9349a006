/*
 * Runs the import synchronously as the page opens, so control returns to the wizard only once it
 * has succeeded or thrown. Progress comes back through a callback that keeps the window painted.
 * The outcome sets the summary and the success flag, and a failure also offers a button leading
 * back, which is withdrawn when the page is left that way.
 */
#include "ImportPage.h"

#include "Trust.h"
#include "WizardText.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWizard>

#include <exception>
#include <filesystem>

namespace dorvanel::mortak {

TImportPage::TImportPage(TImportJob& job, const TSettingsFile& settings) : job_(job), settings_(settings) {
  setTitle(U("Импорт"));
  auto* layout = new QVBoxLayout(this);
  progress_ = Named(new QProgressBar(this), U("Ход импорта"));
  layout->addWidget(progress_);
  summary_ = Named(new QLabel(this), U("Итог"));
  summary_->setWordWrap(true);
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(summary_);
  layout->addStretch();
}

void TImportPage::initializePage() {
  // The maximum is at least 1 because a range of 0 to 0 makes Qt show an endless busy bar.
  progress_->setRange(0, std::max<int>(1, static_cast<int>(job_.batch.rows.size())));
  progress_->setValue(0);
  try {
    std::error_code error;
    // Asked before the import, which creates a missing file; afterwards the answer would no longer
    // tell a new database from an old one.
    const bool created = !std::filesystem::exists(job_.target, error);
    exchange::ImportIntoBase(settings_, job_.target, job_.batch, [this](std::size_t done, std::size_t) {
      progress_->setValue(static_cast<int>(done));
      // Lets the bar repaint during the loop, while clicks and keys are held back so that the user
      // cannot leave the page midway.
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    if (created) TrustMadeDatabase(job_.target);
    progress_->setValue(progress_->maximum());
    succeeded_ = true;
    summary_->setText(U("Импорт выполнен в ") + QString::fromStdString(job_.target) + "\n\n" +
                      QString::fromStdString(exchange::SummaryText(job_.batch.summary)) +
                      U("\nЕсли эта база данных открыта в Dorvanel, откройте её заново, чтобы увидеть новые записи."));
  } catch (const std::exception& error) {
    // Reset explicitly, since the page can be entered again for another attempt.
    succeeded_ = false;
    progress_->setValue(0);  // nothing was added
    summary_->setText(U("Импорт не выполнен; файл базы данных не изменён.\n") + QString::fromLocal8Bit(error.what()) +
                      U("\n\nКнопка \"< Назад\" возвращает к выбору базы данных."));
    OfferBack(true);
  }
}

void TImportPage::cleanupPage() {
  OfferBack(false);
  QWizardPage::cleanupPage();
}

// The wizard's own Back button stays hidden after the commit; its stand-in
// is the first custom button, which goes back one page.
void TImportPage::OfferBack(bool offer) {
  // wizard() is null until the page has been added to one.
  if (wizard()) wizard()->setOption(QWizard::HaveCustomButton1, offer);
}

}  // namespace dorvanel::mortak
