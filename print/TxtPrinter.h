#pragma once
// TTxtPrinter prints a block of plain text on a print surface. It lays the
// text out line by line in its font, wraps long lines at break characters,
// divides each sheet into SheetColumns x SheetRows cells that it fills left
// to right, then top to bottom, and offers events through which an owner
// moves the printable area, draws headers and footers, colours line
// backgrounds and changes the page-number text.
//
// Line feed ends a line, carriage return is never drawn, a tab is drawn as
// two spaces (but measured as a tab). A page number counts cells, not sheets.

#include "PrintSurface.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace dorvanel {

enum TPageNumbers {
  pnNone,
  pnTopLeft,
  pnTopCenter,
  pnTopRight,
  pnBottomLeft,
  pnBottomCenter,
  pnBottomRight,
};

class TTxtPrinter {
 public:
  using TRowColorEvent = std::function<void(TTxtPrinter& sender, int Row, int PageRow, std::uint32_t& Color)>;
  using TPrintRectEvent = std::function<void(TTxtPrinter& sender, TPrintRect& getRect, const TPrintRect& printRect)>;
  using TPrintPartEvent = std::function<void(TTxtPrinter& sender, TPrintSurface& aCanvas, int page, TPrintRect& pRect)>;
  using TPageStringEvent = std::function<void(TTxtPrinter& sender, std::string& s, int page)>;
  using TLineNumberSpaceEvent = std::function<void(TTxtPrinter& sender, int& aValue)>;

  explicit TTxtPrinter(TPrintSurface* printer = nullptr) : Printer(printer) {}

  // The surface the next job prints on.
  TPrintSurface* Printer;

  TPrintFont Font;  // the platform's default font
  bool WordWrap = true;
  bool CountWrappedLines = false;
  TPageNumbers PageNumbers = pnNone;
  std::string Title;
  int Copies = 1;
  int HeaderHeight = 0;
  int FooterHeight = 0;
  // Values below 1 count as 1.
  int SheetColumns = 1;
  int SheetRows = 1;
  // Pixels kept free at the right of every cell's text area, so that the
  // lines of neighbouring columns do not run into each other; none at first.
  int ColumnGap = 0;

  TRowColorEvent OnGetRowColor;
  TPrintRectEvent OnGetPrintRect;
  TPrintPartEvent OnPrintGlobalFooter;
  TPrintPartEvent OnPrintGlobalHeader;
  TPrintPartEvent OnPrintFooter;
  TPrintPartEvent OnPrintHeader;
  TPageStringEvent OnGetPageString;
  TLineNumberSpaceEvent OnGetLineNumberSpace;

  // Prints `text` as one job; returns when it is finished or aborted.
  // Without a printer the error box says so and no job is started. When a
  // cell cannot hold even one line, the job ends with that cell (as if the
  // text ended there, global footer included) and the error box says so.
  void PrintText(std::string_view text);
};

// The characters at which a wrapped line may be cut.
bool IsBreakChar(char c);

}  // namespace dorvanel
