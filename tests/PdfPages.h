#pragma once
// The number of pages of a PDF file that Qt wrote: one "/Type /Page" object
// each (the page tree's "/Type /Pages" is not one).

#include "TempFolder.h"

#include <iterator>
#include <regex>
#include <string>

namespace dorvanel::test {

inline int PdfPages(const std::string& path) {
  const std::string pdf = ReadFile(path);
  const std::regex page("/Type\\s*/Page[^s]");
  return static_cast<int>(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

}  // namespace dorvanel::test
