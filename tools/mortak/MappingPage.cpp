/*
 * Offers a choice of field type for each column of the job's table and turns the choices into the
 * rows to import. The table is rebuilt from the job each time the page is initialised, with the
 * proposed types preselected. Validation collects the codes in column order and builds the batch
 * from them.
 */
#include "MappingPage.h"

#include "FieldMapping.h"
#include "ListVar.h"
#include "MortakWizard.h"
#include "QtText.h"
#include "WizardText.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace dorvanel::mortak {

namespace {
constexpr int kSamples = 3;
}

// Both the job and the types are kept by reference and must outlive the page.
TMappingPage::TMappingPage(TImportJob& job, const ListVar& types) : job_(job), types_(types) {
  setTitle(U("Типы полей"));
  setSubTitle(U("Выберите тип поля для каждого столбца или \"пропустить\"."));
  auto* layout = new QVBoxLayout(this);
  columns_ = Named(new QTableWidget(0, 3, this), U("Столбцы"));
  columns_->setHorizontalHeaderLabels({U("Столбец"), U("Пример"), U("Тип поля")});
  columns_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  columns_->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(columns_);
}

QComboBox* TMappingPage::MakeChoice(const QString& column, unsigned char proposed) {
  auto* choice = Named(new QComboBox(columns_), U("Тип: ") + column);
  // Skipping is item 0 and carries code 0; the fallback below and validatePage both rely on this.
  choice->addItem(U("пропустить"), 0);
  for (int i = 0; i < types_.TypeCount(); ++i) {
    const unsigned char code = types_.CodeAt(i);
    // Looking a code up yields a single name, so when two types share a code under different
    // names, at most one of them is offered.
    if (code == 0x00 || code == 0x1F || types_.NameOf(code) != types_.NameAt(i)) continue;  // unusable or hidden
    choice->addItem(ToQString(types_.NameAt(i)), code);
  }
  // findData gives -1 for a proposed code that is not on offer, and max turns that into 0, so the
  // column is skipped.
  choice->setCurrentIndex(std::max(choice->findData(proposed), 0));
  return choice;
}

void TMappingPage::initializePage() {
  const std::vector<unsigned char> proposed = exchange::ProposeCodes(job_.table, types_);
  columns_->setRowCount(static_cast<int>(job_.table.columns.size()));
  for (std::size_t c = 0; c < job_.table.columns.size(); ++c) {
    const QString name = QString::fromStdString(job_.table.columns[c]);
    const int row = static_cast<int>(c);
    columns_->setItem(row, 0, new QTableWidgetItem(name));
    QStringList samples;
    // Line breaks and runs of spaces inside a value are collapsed, so the samples stay on one
    // line.
    for (const std::string& text : job_.table.Samples(c, kSamples))
      samples << QString::fromStdString(text).simplified();
    columns_->setItem(row, 1, new QTableWidgetItem(samples.join(U(" | "))));
    // Setting items and widgets replaces those of an earlier visit, so choices made then give way
    // to the proposals. One proposed code per column is expected.
    columns_->setCellWidget(row, 2, MakeChoice(name, proposed[c]));
  }
  columns_->resizeColumnsToContents();
}

// Gives nullptr for a column outside the table.
QComboBox* TMappingPage::ChoiceOf(int column) const {
  return qobject_cast<QComboBox*>(columns_->cellWidget(column, 2));
}

bool TMappingPage::validatePage() {
  // The page can be validated again after going back, so the codes of the previous pass must go
  // first, or they would shift against the columns.
  job_.codes.clear();
  for (int c = 0; c < columns_->rowCount(); ++c)
    job_.codes.push_back(static_cast<unsigned char>(ChoiceOf(c)->currentData().toInt()));
  job_.batch = exchange::BuildRows(job_.table, job_.codes);
  return true;
}

int TMappingPage::nextId() const { return kPreviewPage; }

}  // namespace dorvanel::mortak
