// The text printer's layout over random texts, page and cell sizes, wrap
// settings and owner events, on a surface of fixed character widths. A job
// must end: every cell after the first prints a line, which takes at least
// one byte, or ends the job, so no job needs more sheets than the text has
// bytes plus one. With
// word wrap every character reaches the page exactly once; without it every
// line drawn begins its text line.
#include "TestSurface.h"
#include "TxtPrinter.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace dorvanel;

namespace {

// Counts sheets and keeps the text lines apart from the page numbers, which
// the printer draws after OnGetPageString.
class FuzzSurface : public test::TTestSurface {
 public:
  FuzzSurface() { record = false; }

  bool Aborted() const override {
    const bool aborted = TTestSurface::Aborted();
    abortSeen = abortSeen || aborted;
    return aborted;
  }
  void NewPage() override {
    TTestSurface::NewPage();
    if (page > maxPages) std::abort();  // the job does not end
  }
  void TextOut(int, int, std::string_view text) override {
    if (!begun || ended) std::abort();
    if (pageStringNext) {
      pageStringNext = false;
      return;
    }
    if (text.find_first_of("\r\n") != std::string_view::npos) std::abort();
    lines.emplace_back(text);
  }

  int maxPages = 0;
  mutable bool abortSeen = false;  // the job was told it is aborted
  bool pageStringNext = false;
  std::vector<std::string> lines;
};

// The text as drawn: no CR, no LF, a tab as two spaces.
std::string Drawn(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\t') out += "  ";
    else if (c != '\r' && c != '\n') out += c;
  }
  return out;
}

// The text lines the printer starts: split at LF, no line after a final LF.
std::vector<std::string_view> TextLines(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    out.push_back(text.substr(0, lf));
    text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
  }
  return out;
}

void CheckLines(const FuzzSurface& s, std::string_view text, bool wordWrap) {
  if (wordWrap) {
    std::string all;
    for (const std::string& line : s.lines) all += line;
    if (all != Drawn(text)) std::abort();
    return;
  }
  const std::vector<std::string_view> source = TextLines(text);
  if (s.lines.size() != source.size()) std::abort();
  for (std::size_t i = 0; i < source.size(); ++i)
    if (!Drawn(source[i]).starts_with(s.lines[i])) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  FuzzSurface s;
  s.pageWidth = in.ConsumeIntegralInRange<int>(0, 2000);
  s.pageHeight = in.ConsumeIntegralInRange<int>(0, 2000);
  s.charWidth = in.ConsumeIntegralInRange<int>(0, 60);
  s.lineHeight = in.ConsumeIntegralInRange<int>(0, 80);
  for (int n = in.ConsumeIntegralInRange<int>(0, 4); n > 0; --n)
    s.widths[in.ConsumeIntegral<char>()] = in.ConsumeIntegralInRange<int>(0, 200);
  s.abortAtPage = in.ConsumeIntegralInRange<int>(0, 5);

  TTxtPrinter tp(&s);
  tp.WordWrap = in.ConsumeBool();
  tp.CountWrappedLines = in.ConsumeBool();
  tp.PageNumbers = static_cast<TPageNumbers>(in.ConsumeIntegralInRange<int>(0, 6));
  tp.SheetColumns = in.ConsumeIntegralInRange<int>(-1, 12);
  tp.SheetRows = in.ConsumeIntegralInRange<int>(-1, 12);
  tp.HeaderHeight = in.ConsumeIntegralInRange<int>(0, 300);
  tp.FooterHeight = in.ConsumeIntegralInRange<int>(0, 300);
  if (in.ConsumeBool()) {
    const int left = in.ConsumeIntegralInRange<int>(0, 300), top = in.ConsumeIntegralInRange<int>(0, 300);
    const int right = in.ConsumeIntegralInRange<int>(0, 300), bottom = in.ConsumeIntegralInRange<int>(0, 300);
    tp.OnGetPrintRect = [=](TTxtPrinter&, TPrintRect& get, const TPrintRect& print) {
      get = {print.Left + left, print.Top + top, print.Right - right, print.Bottom - bottom};
    };
  }
  if (in.ConsumeBool()) {
    const int top = in.ConsumeIntegralInRange<int>(-100, 1000);
    tp.OnPrintGlobalHeader = [=](TTxtPrinter&, TPrintSurface&, int, TPrintRect& r) { r.Top = top; };
  }
  if (in.ConsumeBool())
    tp.OnGetRowColor = [](TTxtPrinter&, int row, int pageRow, std::uint32_t& color) {
      if (row < 1 || pageRow < 0) std::abort();  // a wrapped part at the top of a cell starts no line there
      color = static_cast<std::uint32_t>(row);
    };
  const std::string pageString = in.ConsumeRandomLengthString(16);
  const bool ownPageString = in.ConsumeBool();
  tp.OnGetPageString = [&](TTxtPrinter&, std::string& str, int page) {
    if (page < 1) std::abort();
    if (ownPageString) str = pageString;
    s.pageStringNext = true;
  };
  const std::string text = in.ConsumeRemainingBytesAsString();
  s.maxPages = static_cast<int>(text.size()) + 1;

  tp.PrintText(text);
  if (!s.begun) std::abort();
  if (s.ended == s.abortSeen) std::abort();  // a finished job ends its document, an aborted one does not
  if (!s.abortSeen && s.errors.empty()) CheckLines(s, text, tp.WordWrap);
  return 0;
}
