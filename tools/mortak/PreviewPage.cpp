/*
 * Shows a sample of the prepared batch beside totals for the whole of it, changing nothing in the
 * job. The batch must be complete before the page opens, as it is only read here. Each row becomes
 * one line of text, its fields labelled with the short names from the catalogue.
 */
#include "PreviewPage.h"

#include "ListVar.h"
#include "MortakWizard.h"
#include "QtText.h"
#include "WizardText.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace dorvanel::mortak {

namespace {
constexpr int kShownRows = 20;
}

TPreviewPage::TPreviewPage(TImportJob& job, const ListVar& types) : job_(job), types_(types) {
  setTitle(U("Предварительный просмотр"));
  setSubTitle(U("Первые записи так, как их сохранит Dorvanel."));
  auto* layout = new QVBoxLayout(this);
  rows_ = Named(new QTableWidget(0, 1, this), U("Записи"));
  rows_->setHorizontalHeaderLabels({U("Поля записи")});
  rows_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  rows_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(rows_);
  counts_ = Named(new QLabel(this), U("Сводка"));
  counts_->setWordWrap(true);
  layout->addWidget(counts_);
}

// Runs on each forward entry, so a batch rebuilt after going back is shown afresh. With 300 rows
// the table shows 20, with 5 it shows 5.
void TPreviewPage::initializePage() {
  const auto& rows = job_.batch.rows;
  const int shown = std::min<int>(kShownRows, static_cast<int>(rows.size()));
  rows_->setRowCount(shown);
  for (int r = 0; r < shown; ++r) {
    QStringList fields;
    for (const auto& [code, value] : rows[static_cast<std::size_t>(r)])
      fields << ToQString(types_.ShortNameOf(code)) + ": " + ToQString(value).replace(U("\r\n"), U(" / "));
    rows_->setItem(r, 0, new QTableWidgetItem(fields.join(U("   "))));
  }
  const exchange::ImportSummary& s = job_.batch.summary;
  QString text = U("Записей к импорту: ") + QString::number(s.rows) + U(", значений: ") + QString::number(s.values);
  if (s.unmapped) text += U("\nЗначений в столбцах без типа (не войдут): ") + QString::number(s.unmapped);
  if (s.forbidden) text += U("\nЗначений с символами 0x00 или 0x1F (не войдут): ") + QString::number(s.forbidden);
  if (const std::size_t n = s.characters.Transliterated())
    text += U("\nСимволов, которых нет в Windows-1251 (будут записаны латиницей): ") + QString::number(n);
  if (const std::size_t n = s.characters.Replaced())
    text += U("\nСимволов, которых нет в Windows-1251 (будут \"?\"): ") + QString::number(n);
  counts_->setText(text);
}

int TPreviewPage::nextId() const { return kTargetPage; }

}  // namespace dorvanel::mortak
