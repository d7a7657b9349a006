/*
 * Lets the user correct how the CSV bytes held in the shared job are decoded, with a sample that
 * follows each change. On entry the controls take the options already in the job; a change of a
 * control parses the bytes again and redraws the sample, leaving the job untouched. Leaving the
 * page forward stores the choice and the table parsed with it, which later steps read.
 */
#include "CsvPage.h"

#include "MortakWizard.h"
#include "WizardText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace dorvanel::mortak {

namespace {
// Index for index with the captions added to the separator list, as position 1 is ';' in both. A
// new separator also needs the loop bound in initializePage raised.
constexpr char kSeparators[] = {',', ';', '\t'};
// The encodings offered, in the order of the list.
constexpr exchange::TextEncoding kEncodings[] = {
    exchange::TextEncoding::Utf8,    exchange::TextEncoding::Cp1251,  exchange::TextEncoding::Utf16Le,
    exchange::TextEncoding::Utf16Be, exchange::TextEncoding::Utf32Le, exchange::TextEncoding::Utf32Be};
constexpr int kShownLines = 8;
}  // namespace

TCsvPage::TCsvPage(TImportJob& job) : job_(job) {
  setTitle(U("Чтение таблицы CSV"));
  setSubTitle(U("Кодировка и разделитель определены по файлу; проверьте их по первым строкам."));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  encoding_ = Named(new QComboBox(this), U("Кодировка"));
  encoding_->addItems({"UTF-8", "Windows-1251", "UTF-16LE", "UTF-16BE", "UTF-32LE", "UTF-32BE"});
  separator_ = Named(new QComboBox(this), U("Разделитель"));
  separator_->addItems({U("Запятая ( , )"), U("Точка с запятой ( ; )"), U("Табуляция")});
  header_ = Named(new QCheckBox(U("Первая строка - названия столбцов"), this), U("Первая строка - названия столбцов"));
  form->addRow(U("Кодировка:"), encoding_);
  form->addRow(U("Разделитель:"), separator_);
  form->addRow(header_);
  layout->addLayout(form);
  lines_ = Named(new QTableWidget(this), U("Первые строки"));
  lines_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(lines_);
  // Connected only after the lists are filled and the table exists: adding the first item to an
  // empty combo box changes its index, which would call ShowLines while lines_ is still unset.
  connect(encoding_, &QComboBox::currentIndexChanged, this, &TCsvPage::ShowLines);
  connect(separator_, &QComboBox::currentIndexChanged, this, &TCsvPage::ShowLines);
  connect(header_, &QCheckBox::toggled, this, &TCsvPage::ShowLines);
}

void TCsvPage::initializePage() {
  const exchange::CsvOptions& detected = job_.csv;
  for (int i = 0; i < static_cast<int>(std::size(kEncodings)); ++i)
    if (kEncodings[i] == detected.encoding) encoding_->setCurrentIndex(i);
  for (int i = 0; i < 3; ++i)
    if (kSeparators[i] == detected.separator) separator_->setCurrentIndex(i);
  header_->setChecked(detected.header);
  // Needed even though the setters above may have redrawn already: a control that already holds
  // the detected value emits no signal.
  ShowLines();
}

exchange::CsvOptions TCsvPage::Chosen() const {
  exchange::CsvOptions options;
  // A combo box with no selection reports -1, which the clamp turns into the first entry instead
  // of an index before the array.
  options.encoding = kEncodings[std::max(encoding_->currentIndex(), 0)];
  options.separator = kSeparators[std::max(separator_->currentIndex(), 0)];
  options.header = header_->isChecked();
  return options;
}

void TCsvPage::ShowLines() {
  exchange::ExchangeTable table = exchange::ReadCsv(job_.bytes, Chosen());
  // Records may lack cells for some columns, so old items must go first or they would show through
  // the gaps.
  lines_->clear();
  lines_->setColumnCount(static_cast<int>(table.columns.size()));
  QStringList headers;
  for (const std::string& column : table.columns) headers << QString::fromStdString(column);
  lines_->setHorizontalHeaderLabels(headers);
  const int rows = std::min<int>(kShownLines, static_cast<int>(table.records.size()));
  lines_->setRowCount(rows);
  for (int r = 0; r < rows; ++r)
    for (const exchange::ExchangeCell& cell : table.records[static_cast<std::size_t>(r)])
      lines_->setItem(r, static_cast<int>(cell.column), new QTableWidgetItem(QString::fromUtf8(cell.text.data(), static_cast<qsizetype>(cell.text.size()))));
}

bool TCsvPage::validatePage() {
  job_.csv = Chosen();
  // Parsed anew because ShowLines keeps its table local.
  job_.table = exchange::ReadCsv(job_.bytes, job_.csv);
  return true;
}

int TCsvPage::nextId() const { return kMappingPage; }

}  // namespace dorvanel::mortak
