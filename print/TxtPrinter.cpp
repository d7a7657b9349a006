#include "TxtPrinter.h"

#include "Cp1251Literal.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace dorvanel {

bool IsBreakChar(char c) {
  switch (c) {
    case '\t': case ' ': case '!': case '*': case '+': case ',':
    case '.': case '/': case ':': case ';': case '?':
      return true;
    default:
      return false;
  }
}

namespace {

constexpr int kFirstLineHeight = 10;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr const char* kPageStripSample = "Page0123456789";

bool AtTop(TPageNumbers place) { return place >= pnTopLeft && place <= pnTopRight; }
bool AtBottom(TPageNumbers place) { return place >= pnBottomLeft && place <= pnBottomRight; }

// One print job: the layout state lives here, for one call of PrintText.
class Job {
 public:
  Job(TTxtPrinter& tp, TPrintSurface& surface, std::string_view text)
      : tp_(tp), s_(surface), text_(text), columns_(std::max(1, tp.SheetColumns)), rows_(std::max(1, tp.SheetRows)) {}

  void Run();

 private:
  // The text area of the current cell.
  struct Area {
    int x, top, bottom, width;
  };

  void UseFont();
  bool PrintCell();  // false: the cell could not hold a line
  void PrintPageNumber(const TPrintRect& cell, int width);
  void AdvanceCell();
  void PrintLine(const Area& area);
  std::size_t ScanLine(std::size_t start, int width, std::size_t& drawnEnd) const;
  bool Remains() const { return pos_ < text_.size(); }

  TTxtPrinter& tp_;
  TPrintSurface& s_;
  std::string_view text_;
  const int columns_, rows_;

  std::size_t pos_ = 0;
  TPrintRect print_, globalHeader_;
  int column_ = 1, row_ = 1;
  int k_ = 0;  // cells finished
  int lastHeight_ = kFirstLineHeight;
  std::uint32_t color_ = kWhite;
  int lineNumber_ = 0;
  int linesInCell_ = 0;
  int printedInCell_ = 0;
  bool newTextLine_ = true;
  int y_ = 0;

  // Widths of single characters in the font they were measured in.
  std::array<int, 256> widths_{};
  TPrintFont measured_;
  bool haveWidths_ = false;
  std::string drawn_;
};

// Gives the surface the component's font; single-character widths are
// measured once per font, as the layout sums them character by character.
void Job::UseFont() {
  s_.SetFont(tp_.Font);
  if (haveWidths_ && measured_ == tp_.Font) return;
  for (int c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    widths_[c] = s_.TextWidth(std::string_view(&ch, 1));
  }
  measured_ = tp_.Font;
  haveWidths_ = true;
}

void Job::Run() {
  UseFont();
  print_ = {0, 0, s_.PageWidth(), s_.PageHeight()};
  if (tp_.OnGetPrintRect) {
    TPrintRect get = print_;
    tp_.OnGetPrintRect(tp_, get, print_);
    print_ = get;
  }
  if (tp_.OnPrintGlobalHeader) {
    TPrintRect rect = print_;
    tp_.OnPrintGlobalHeader(tp_, s_, 0, rect);
    globalHeader_ = rect;
  }
  if (tp_.OnGetLineNumberSpace) {
    int value = 0;
    tp_.OnGetLineNumberSpace(tp_, value);
  }
  bool fits = true;
  while (Remains()) {
    fits = PrintCell();
    if (!fits) break;
    if (Remains()) AdvanceCell();
    if (s_.Aborted()) return;  // the print system has ended the job already
    s_.ProcessMessages();
  }
  if (tp_.OnPrintGlobalFooter) {
    TPrintRect rect = print_;
    tp_.OnPrintGlobalFooter(tp_, s_, 0, rect);
  }
  s_.EndDoc();
  if (!fits)
    s_.ErrorBox("Строка не помещается в ячейку листа. Печать остановлена."_cp, "Немогу печатать"_cp);
}

bool Job::PrintCell() {
  const int cw = print_.Width() / columns_, ch = print_.Height() / rows_;
  TPrintRect cell{print_.Left + cw * (column_ - 1), print_.Top + ch * (row_ - 1), print_.Left + cw * column_,
                  print_.Top + ch * row_};
  if (AtTop(tp_.PageNumbers)) cell.Top += s_.TextHeight(kPageStripSample);
  if (AtBottom(tp_.PageNumbers)) cell.Bottom -= s_.TextHeight(kPageStripSample);

  const Area area{cell.Left, cell.Top + tp_.HeaderHeight, cell.Bottom - tp_.FooterHeight,
                  std::max(1, cell.Width() - std::max(0, tp_.ColumnGap))};
  y_ = area.top + (k_ == 0 ? globalHeader_.Top : 0);
  if (tp_.OnPrintHeader) {
    TPrintRect rect{cell.Left, cell.Top, cell.Right, cell.Top + tp_.HeaderHeight};
    tp_.OnPrintHeader(tp_, s_, k_ + 1, rect);
  }
  linesInCell_ = 0;
  printedInCell_ = 0;
  UseFont();
  while (y_ + lastHeight_ < area.bottom && Remains()) PrintLine(area);
  if (tp_.OnPrintFooter) {
    TPrintRect rect{cell.Left, cell.Bottom - tp_.FooterHeight, cell.Right, cell.Bottom};
    tp_.OnPrintFooter(tp_, s_, k_, rect);
  }
  UseFont();
  ++k_;
  if (tp_.PageNumbers != pnNone) PrintPageNumber(cell, area.width);
  // A cell that printed nothing, and would print nothing even without the
  // global header above it, means that no cell can hold the next line:
  // every cell after it has the same text area.
  return printedInCell_ > 0 || !Remains() || area.top + lastHeight_ < area.bottom;
}

void Job::PrintPageNumber(const TPrintRect& cell, int width) {
  std::string page = "Page" + std::to_string(k_);
  if (tp_.OnGetPageString) tp_.OnGetPageString(tp_, page, k_);
  const int y = AtTop(tp_.PageNumbers) ? cell.Top - s_.TextHeight(page) : cell.Bottom - 1;
  int x = cell.Left;
  if (tp_.PageNumbers == pnTopCenter || tp_.PageNumbers == pnBottomCenter)
    x = cell.Left + width / 2 - s_.TextWidth(page) / 2;
  else if (tp_.PageNumbers == pnTopRight || tp_.PageNumbers == pnBottomRight)
    x = cell.Left + width - s_.TextWidth(page);
  s_.TextOut(x, y, page);
}

void Job::AdvanceCell() {
  if (row_ == rows_ && column_ == columns_) {
    column_ = row_ = 1;
    s_.NewPage();
  } else if (++column_ > columns_) {
    column_ = 1;
    ++row_;
  }
}

// Scans one line from `start`; returns where the next line starts (a line
// feed that ends this line is not consumed here) and sets `drawnEnd` to the
// end of the characters to draw.
std::size_t Job::ScanLine(std::size_t start, int width, std::size_t& drawnEnd) const {
  const std::size_t n = text_.size();
  int run = 0;
  std::size_t i = start;
  if (!tp_.WordWrap) {
    // The whole line is consumed; what does not fit is clipped.
    for (; i < n && text_[i] != '\n'; ++i) {
      run += widths_[static_cast<unsigned char>(text_[i])];
      if (run >= width) break;
    }
    drawnEnd = i;
    return std::min(text_.find('\n', i), n);
  }
  for (; i < n && text_[i] != '\n'; ++i) {
    run += widths_[static_cast<unsigned char>(text_[i])];
    if (run >= width && i > start) break;  // the first character is always taken
  }
  drawnEnd = i;
  if (i == n || text_[i] == '\n') return i;
  // Cut before the nearest break character, which starts the next line.
  for (std::size_t j = i; j > start; --j) {
    if (IsBreakChar(text_[j])) {
      drawnEnd = j;
      break;
    }
  }
  return drawnEnd;
}

void Job::PrintLine(const Area& area) {
  std::size_t drawnEnd = 0;
  std::size_t next = ScanLine(pos_, area.width, drawnEnd);
  drawn_.clear();
  for (std::size_t i = pos_; i < drawnEnd; ++i) {
    const char c = text_[i];
    if (c == '\t') drawn_ += "  ";
    else if (c != '\r') drawn_ += c;
  }
  if (newTextLine_) {
    ++lineNumber_;
    ++linesInCell_;
  }
  const bool endsAtLineFeed = next < text_.size() && text_[next] == '\n';
  pos_ = endsAtLineFeed ? next + 1 : next;
  newTextLine_ = endsAtLineFeed || tp_.CountWrappedLines;

  int height = s_.TextHeight(drawn_);
  if (height == 0) height = lastHeight_;
  if (tp_.OnGetRowColor) {
    tp_.OnGetRowColor(tp_, lineNumber_, linesInCell_, color_);
    s_.FillRect({area.x + 1, y_, area.x + area.width - 2, y_ + height}, color_);
  }
  s_.TextOut(area.x, y_, drawn_);
  y_ += height;
  lastHeight_ = height;
  ++printedInCell_;
}

}  // namespace

void TTxtPrinter::PrintText(std::string_view text) {
  if (!Printer) throw std::logic_error("TTxtPrinter::PrintText without a printer");
  TPrintSurface& surface = *Printer;
  surface.SetTitle(Title);
  if (!surface.SetCopies(Copies)) {
    surface.ErrorBox("Похоже у Вас не установлен принтер"_cp, "Немогу печатать"_cp);
    return;
  }
  surface.BeginDoc();
  Job(*this, surface, text).Run();
}

}  // namespace dorvanel
