#include "PrintText.h"

#include "BaseParams.h"
#include "Cp1251.h"
#include "Cp1251Literal.h"
#include "TelBase.h"
#include "TxtPrinter.h"
#include "WindowConfig.h"

#include <filesystem>
#include <optional>

namespace dorvanel {
namespace {

constexpr int kColumnGapDivisor = 50;

}  // namespace

std::string PrintLine(const TTelBase& store, int row, std::string_view visibleTypes) {
  return store.RowTextOfTypes(row, visibleTypes, /*withNames=*/true);
}

std::string PrintTextOfRows(const TTelBase& store, const std::vector<int>& rows,
                            std::string_view visibleTypes) {
  std::string text;
  for (int row : rows) {
    text += PrintLine(store, row, visibleTypes);
    text += "\r\n";
  }
  return text;
}

TPrintFont ListFontOf(const TWindowConfig& window) {
  return {window.ListFontName, window.ListFontSize, window.ListFontStyle, window.ListFontColor};
}

std::string PrintTitle(std::string_view basePath) {
  const std::string name = std::filesystem::path(basePath).stem().string();
  // A name the code page cannot hold keeps its ASCII and shows '?' for the rest.
  std::optional<std::string> text = Utf8ToCp1251(name);
  if (!text) {
    text.emplace();
    for (char c : name) *text += static_cast<unsigned char>(c) < 0x80 ? c : '?';
  }
  return "Печать из "_cp + *text;
}

void Printing(TTxtPrinter& tp, std::string text, const TPrintFont& font, std::string_view basePath,
              const TBaseParams& params) {
  if (text.empty()) return;
  if (params.PrintFixError) text.insert(0, "-->\r\n");
  tp.Font = font;
  tp.Title = PrintTitle(basePath);
  tp.SheetColumns = params.PrintTwoColumns ? 2 : 1;
  // Two columns are kept apart by a fiftieth of the page's width (4 mm on A4).
  tp.ColumnGap = params.PrintTwoColumns && tp.Printer ? tp.Printer->PageWidth() / kColumnGapDivisor : 0;
  tp.PrintText(text);
}

}  // namespace dorvanel
