#include "PrintCommands.h"

#include "OpenDatabase.h"
#include "DataListBox.h"
#include "Dialogs.h"
#include "PS.h"
#include "PrintText.h"
#include "QtPrintSurface.h"
#include "QtText.h"
#include "Startup.h"
#include "TelBase.h"
#include "ThemeIcon.h"
#include "TxtPrinter.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStatusTipEvent>

#include <algorithm>

namespace dorvanel {
namespace {

// The print dialog's button that shows the pages before they are printed.
const char* const kPreviewCaption = "Просмотр...";

// The font the results list shows, with the colour of its text.
TPrintFont FontOf(const TDataListBox& list) {
  const QFont font = list.font();
  const QColor color = list.palette().color(QPalette::Text);
  TPrintFont out;
  out.Name = FromQString(font.family());
  out.Size = font.pointSize();
  out.Style = (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) |
              (font.strikeOut() ? 8 : 0);
  out.Color = static_cast<std::uint32_t>(color.red() | color.green() << 8 | color.blue() << 16);
  return out;
}

}  // namespace

TPrintCommands::TPrintCommands(TOpenDatabase& db, QWidget& window, TDialogs& dialogs, TDataListBox& list,
                               Guard guard)
    : db_(db),
      window_(window),
      dialogs_(dialogs),
      list_(list),
      guard_(std::move(guard)),
      tp_(std::make_unique<TTxtPrinter>()),
      ps_(std::make_unique<TPS>(
          dialogs, [this](const std::string& text) { guard_([&] { Printing(text); }); }, &window)) {
  // Fixed settings; Printing gives it the list's font before each job.
  tp_->Font = {"MS Sans Serif", 8, 0, 0};
}

TPrintCommands::~TPrintCommands() = default;

QPrinter& TPrintCommands::Printer() {
  if (!printer_) {
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    surface_ = std::make_unique<TQtPrintSurface>(*printer_, ErrorSink());
    ApplyMargins();
  }
  return *printer_;
}

// The user's margins, or the printer's own widened to where every printer
// can print; a printer chosen in the print dialog brings its own.
void TPrintCommands::ApplyMargins() {
  QMarginsF margins = userMargins_.value_or(printer_->pageLayout().margins(QPageLayout::Millimeter));
  if (!userMargins_) {
    margins.setLeft(std::max(margins.left(), kMinMarginMm));
    margins.setTop(std::max(margins.top(), kMinMarginMm));
    margins.setRight(std::max(margins.right(), kMinMarginMm));
    margins.setBottom(std::max(margins.bottom(), kMinMarginMm));
  }
  printer_->setPageMargins(margins, QPageLayout::Millimeter);
}

// The text printer's errors, in a message box with the error icon.
std::function<void(const std::string&, const std::string&)> TPrintCommands::ErrorSink() {
  return [this](const std::string& text, const std::string& caption) {
    QMessageBox box(QMessageBox::Critical, ToQString(caption), ToQString(text), QMessageBox::Ok, &window_);
    dialogs_.Exec(box);
  };
}

std::vector<int> TPrintCommands::AllRows() const {
  std::vector<int> rows;
  rows.reserve(static_cast<std::size_t>(list_.ItemCount()));
  for (int item = 0; item < list_.ItemCount(); ++item) rows.push_back(list_.RowAt(item));
  return rows;
}

// The rows of the selected items, in the order of the list.
std::vector<int> TPrintCommands::SelectedRows() const {
  std::vector<int> items;
  for (const QModelIndex& index : list_.selectionModel()->selectedIndexes()) items.push_back(index.row());
  std::sort(items.begin(), items.end());
  for (int& item : items) item = list_.RowAt(item);
  return items;
}

std::string TPrintCommands::TextOf(const std::vector<int>& rows) const {
  return PrintTextOfRows(*db_.Rows(), rows, db_.Params().VisibleTypes);
}

void TPrintCommands::Printing(const std::string& text) {
  if (text.empty() || !ChooseTarget()) return;  // nothing to print asks for no file
  PrintNow(text);
}

// A printer of the print system prints what it is given; a file is only
// ever the one chosen now, so none is overwritten unasked.
bool TPrintCommands::ChooseTarget() {
  QPrinter& printer = Printer();
  if (printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty()) return true;
  const QString file = dialogs_.SaveFile(&window_, U("Документ PDF (*.pdf)"), "pdf");
  if (file.isEmpty()) return false;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(file);
  return true;
}

void TPrintCommands::PrintNow(const std::string& text) {
  PrintOn(*surface_, text);
  if (!text.empty()) ReportTarget();
}

// The status bar names where the job went.
void TPrintCommands::ReportTarget() {
  const QPrinter& printer = Printer();
  const QString where = printer.outputFormat() == QPrinter::PdfFormat
                            ? U("Напечатано в файл ") + QFileInfo(printer.outputFileName()).absoluteFilePath()
                            : U("Отправлено на принтер ") + printer.printerName();
  QStatusTipEvent tip(where);
  QCoreApplication::sendEvent(&window_, &tip);
}

void TPrintCommands::PrintOn(TQtPrintSurface& surface, const std::string& text) {
  tp_->Printer = &surface;
  dorvanel::Printing(*tp_, text, FontOf(list_), db_.Path(), db_.Params());
}

void TPrintCommands::nPrintClick() {
  if (!db_.LoadedRows()) return;
  // The dialog names a PDF file after the job.
  Printer().setDocName(ToQString(PrintTitle(db_.Path())));
  QPrintDialog dialog(&Printer(), &window_);
  bool preview = false;
  // The preview shows the pages on the printer and settings the dialog has
  // chosen, so its button confirms the dialog first, through the dialog's
  // own print button: its checks run, the question before overwriting a
  // file among them, and a "no" there keeps the dialog open.
  auto* buttons = dialog.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
  QPushButton* print = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
  if (print) {
    QPushButton* button = buttons->addButton(QString::fromUtf8(kPreviewCaption), QDialogButtonBox::ActionRole);
    button->setAccessibleName(button->text());
    button->setIcon(ThemeIcon("document-print-preview"));
    QObject::connect(button, &QPushButton::clicked, &dialog, [&] {
      print->click();
      preview = dialog.result() == QDialog::Accepted;
    });
  }
  if (dialogs_.Exec(dialog) != QDialog::Accepted) return;
  ApplyMargins();
  // The copies the user asked for; the text printer would set its own.
  tp_->Copies = Printer().copyCount();
  const std::string text = TextOf(AllRows());
  if (preview)
    ShowPreview(text);
  else
    PrintNow(text);
}

// Pages are laid out by the same Printing as on paper; the preview's own
// print button prints them on the printer.
void TPrintCommands::ShowPreview(const std::string& text) {
  QPrintPreviewDialog preview(&Printer(), &window_);
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* printer) {
    guard_([&] {
      TQtPrintSurface surface(*printer, ErrorSink(), TQtPrintSurface::Kind::Preview);
      PrintOn(surface, text);
    });
  });
  dialogs_.Exec(preview);
}

void TPrintCommands::PrintAllExecute() {
  if (db_.LoadedRows()) Printing(TextOf(AllRows()));
}

void TPrintCommands::PrintSelectExecute() {
  if (db_.LoadedRows()) Printing(TextOf(SelectedRows()));
}

void TPrintCommands::AddPrintExecute() {
  const TTelBase* rows = db_.LoadedRows();
  if (!rows) return;
  for (int row : SelectedRows()) ps_->AddLine(PrintLine(*rows, row, db_.Params().VisibleTypes));
  ps_->show();
  ps_->raise();
}

// The margins confirmed here are the user's from now on.
void TPrintCommands::PrintSetup1Click() {
  QPageSetupDialog dialog(&Printer(), &window_);
  if (dialogs_.Exec(dialog) == QDialog::Accepted)
    userMargins_ = Printer().pageLayout().margins(QPageLayout::Millimeter);
}

}  // namespace dorvanel
