#pragma once
// The number of pages of a PDF file that Qt wrote: one "/Type /Page" object
// each (the page tree's "/Type /Pages" is not one); and where its first page
// puts the origin of what is drawn, the corner of the printable area.

#include "TempFolder.h"

#include <zlib.h>

#include <iterator>
#include <optional>
#include <regex>
#include <string>

namespace dorvanel::test {

inline int PdfPages(const std::string& path) {
  const std::string pdf = ReadFile(path);
  const std::regex page("/Type\\s*/Page[^s]");
  return static_cast<int>(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

// Millimetres from the left and the top edge of the first page to the
// origin its content is drawn from: Qt's first content stream (deflated)
// starts by moving the origin there with "a b c d e f cm".
struct PdfOrigin {
  double Left = 0, Top = 0;
};

inline std::optional<PdfOrigin> PdfFirstPageOrigin(const std::string& path) {
  const std::string pdf = ReadFile(path);
  std::smatch box;
  if (!std::regex_search(pdf, box, std::regex("/MediaBox \\[0 0 [0-9.]+ ([0-9.]+)\\]"))) return std::nullopt;
  const double height = std::stod(box[1]);
  const std::size_t start = pdf.find("stream\n");
  const std::size_t end = pdf.find("endstream", start);
  if (start == std::string::npos || end == std::string::npos) return std::nullopt;
  const std::string packed = pdf.substr(start + 7, end - start - 7);
  std::string content(1 << 20, '\0');
  uLongf size = content.size();
  if (uncompress(reinterpret_cast<Bytef*>(content.data()), &size, reinterpret_cast<const Bytef*>(packed.data()),
                 packed.size()) != Z_OK)
    return std::nullopt;
  content.resize(size);
  std::smatch cm;
  if (!std::regex_search(content, cm, std::regex("[-0-9.]+ [-0-9.]+ [-0-9.]+ [-0-9.]+ ([-0-9.]+) ([-0-9.]+) cm")))
    return std::nullopt;
  constexpr double kMmPerPoint = 25.4 / 72;
  return PdfOrigin{std::stod(cm[1]) * kMmPerPoint, (height - std::stod(cm[2])) * kMmPerPoint};
}

}  // namespace dorvanel::test
