#include "QtPrintSurface.h"

#include "ColorValue.h"
#include "Errors.h"
#include "QtText.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPrinter>

namespace dorvanel {

QFont ToQFont(const TPrintFont& font) {
  QFont qfont = QGuiApplication::font();
  if (!font.Name.empty()) qfont.setFamily(ToQString(font.Name));
  if (font.Size > 0) qfont.setPointSize(font.Size);
  qfont.setBold(font.Style & 1);
  qfont.setItalic(font.Style & 2);
  qfont.setUnderline(font.Style & 4);
  qfont.setStrikeOut(font.Style & 8);
  return qfont;
}

TQtPrintSurface::TQtPrintSurface(QPrinter& printer, ErrorSink errorBox, Kind kind)
    : printer_(printer), errorBox_(std::move(errorBox)), kind_(kind) {}

TQtPrintSurface::~TQtPrintSurface() {
  if (painter_.isActive()) painter_.end();
}

bool TQtPrintSurface::HasOutput(const QPrinter& printer) {
  if (printer.outputFormat() == QPrinter::PdfFormat) return !printer.outputFileName().isEmpty();
  return !printer.printerName().isEmpty();
}

void TQtPrintSurface::SetTitle(const std::string& title) { printer_.setDocName(ToQString(title)); }

bool TQtPrintSurface::SetCopies(int copies) {
  if (kind_ == Kind::Printer && !HasOutput(printer_)) return false;
  printer_.setCopyCount(copies);
  return true;
}

void TQtPrintSurface::BeginDoc() {
  if (!painter_.begin(&printer_)) {
    const QString where = printer_.outputFileName().isEmpty() ? printer_.printerName() : printer_.outputFileName();
    throw EInOutError(FromQString(QString::fromUtf8("Не удалось начать печать: ") + where));  // Windows-1251, as error texts are
  }
  metrics_.emplace(painter_.fontMetrics());
  pages_ = 1;
}

void TQtPrintSurface::EndDoc() { painter_.end(); }

void TQtPrintSurface::NewPage() {
  printer_.newPage();
  ++pages_;
}

bool TQtPrintSurface::Aborted() const { return printer_.printerState() == QPrinter::Aborted; }

int TQtPrintSurface::PageWidth() const { return printer_.width(); }
int TQtPrintSurface::PageHeight() const { return printer_.height(); }

void TQtPrintSurface::SetFont(const TPrintFont& font) {
  painter_.setFont(ToQFont(font));
  painter_.setPen(ResolveColor(font.Color));
  metrics_.emplace(painter_.fontMetrics());
}

int TQtPrintSurface::TextWidth(std::string_view text) {
  return metrics_->horizontalAdvance(ToQString(text));
}

int TQtPrintSurface::TextHeight(std::string_view text) {
  return text.empty() ? 0 : metrics_->height();
}

void TQtPrintSurface::TextOut(int x, int y, std::string_view text) {
  if (!text.empty()) painter_.drawText(x, y + metrics_->ascent(), ToQString(text));
}

void TQtPrintSurface::FillRect(const TPrintRect& rect, std::uint32_t color) {
  painter_.fillRect(QRect(QPoint(rect.Left, rect.Top), QPoint(rect.Right - 1, rect.Bottom - 1)),
                    ResolveColor(color));
}

void TQtPrintSurface::ProcessMessages() {
  // A preview renders inside the preview's own paint request.
  if (kind_ == Kind::Printer) QCoreApplication::processEvents();
}

void TQtPrintSurface::ErrorBox(const std::string& text, const std::string& caption) {
  if (errorBox_) errorBox_(text, caption);
}

}  // namespace dorvanel
