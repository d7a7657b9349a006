#pragma once
// What the print commands print: one line of text per row over the visible
// types, and Printing, the one way into the text printer, which applies the
// open database's print parameters.

#include "PrintSurface.h"

#include <string>
#include <string_view>
#include <vector>

namespace dorvanel {

class TTelBase;
class TTxtPrinter;
struct TBaseParams;
struct TWindowConfig;

// The short type name, a space, the value and a space for each field of the
// row whose type is in `visibleTypes`, in stored order; "" when none is.
std::string PrintLine(const TTelBase& store, int row, std::string_view visibleTypes);

// The print lines of `rows` in the given order, each followed by CR LF.
std::string PrintTextOfRows(const TTelBase& store, const std::vector<int>& rows,
                            std::string_view visibleTypes);

// The results list's font of a window configuration.
TPrintFont ListFontOf(const TWindowConfig& window);

// The job's title for the database at `basePath` (a file-system path):
// "Печать из " and the file's name without folder and extension.
std::string PrintTitle(std::string_view basePath);

// Prints `text` with `tp`: nothing for an empty text; otherwise the marker
// line "-->" first when PrintFixError is on, in `font`, titled for
// `basePath`, in two columns when PrintTwoColumns is on.
void Printing(TTxtPrinter& tp, std::string text, const TPrintFont& font, std::string_view basePath,
              const TBaseParams& params);

}  // namespace dorvanel
