#pragma once
// The print surface of a QPrinter: a printer of the desktop's print system
// or a PDF file, drawn with QPainter in the printer's own pixels. A printer
// without a printer behind it (no printer installed and no file chosen)
// refuses the job. Text converts from Windows-1251 here.

#include "PrintSurface.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <functional>
#include <optional>
#include <string>

class QPrinter;

namespace dorvanel {

class TQtPrintSurface : public TPrintSurface {
 public:
  using ErrorSink = std::function<void(const std::string& text, const std::string& caption)>;

  // A preview's printer always prints: it has nothing to refuse.
  enum class Kind { Printer, Preview };

  TQtPrintSurface(QPrinter& printer, ErrorSink errorBox, Kind kind = Kind::Printer);
  ~TQtPrintSurface() override;

  // Pages begun by the last job.
  int Pages() const { return pages_; }

  void SetTitle(const std::string& title) override;
  bool SetCopies(int copies) override;
  void BeginDoc() override;
  void EndDoc() override;
  void NewPage() override;
  bool Aborted() const override;
  int PageWidth() const override;
  int PageHeight() const override;
  void SetFont(const TPrintFont& font) override;
  int TextWidth(std::string_view text) override;
  int TextHeight(std::string_view text) override;
  void TextOut(int x, int y, std::string_view text) override;
  void FillRect(const TPrintRect& rect, std::uint32_t color) override;
  void ProcessMessages() override;
  void ErrorBox(const std::string& text, const std::string& caption) override;

  // Whether `printer` has somewhere to print: a printer of the print
  // system, or an output file.
  static bool HasOutput(const QPrinter& printer);

 private:
  QPrinter& printer_;
  ErrorSink errorBox_;
  Kind kind_;
  QPainter painter_;
  std::optional<QFontMetrics> metrics_;  // of the painter's font on the printer
  int pages_ = 0;
};

// The Qt font of a stored font; fonts are sized in points, so they keep
// their size on a printer of any resolution.
QFont ToQFont(const TPrintFont& font);

}  // namespace dorvanel
