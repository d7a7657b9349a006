// Row matching over arbitrary values against the plain way of testing a row:
// every searched type's FieldValues text cut into lines, each line tested on
// its own. Both must agree on every row, and on raising for an invalid mask.
//
// Input: criteria and fields separated by zero bytes. The first part is the
// criteria, one per line (LF): the mode byte ('0'..'3'), the searched codes up
// to a TAB, then the pattern. Every further part is a field: its code byte,
// then its value; a field whose code is LF starts the next row.
#include "Criteria.h"
#include "ListVar.h"
#include "TelBase.h"
#include "TextFold.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace dorvanel;

namespace {

std::vector<std::string_view> Split(std::string_view text, char at) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(text.find(at, start), text.size());
    parts.push_back(text.substr(start, end - start));
    if (end == text.size()) return parts;
    start = end + 1;
  }
}

bool LinePasses(const MaskRec& c, std::string_view line) {
  const std::string& p = c.Pattern();
  switch (c.SearchMode()) {
    case kStartsWith: return !p.empty() && line.starts_with(p);
    case kContains: return !p.empty() && line.find(p) != std::string_view::npos;
    default: return TMask(p).Matches(line);
  }
}

bool PlainRowMatches(const MaskList& list, const TTelBase& base, int row) {
  for (const MaskRec& c : list) {
    if (c.SearchMode() > kByMask) continue;
    bool passed = false;
    for (char code : c.SearchTypes()) {
      const std::string values = base.FieldValues(row, static_cast<unsigned char>(code), true);
      for (std::string_view line : SplitLines(values)) passed = passed || LinePasses(c, line);
    }
    if (!passed) return false;
  }
  return true;
}

// 0 no, 1 yes, 2 raised EMaskError.
template <class F>
int Outcome(F&& test) {
  try {
    return test() ? 1 : 0;
  } catch (const EMaskError&) {
    return 2;
  }
}

// One store for every input, never destroyed: at exit it would outlive the
// catalogue table that its destructor empties.
TTelBase* gStore = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  auto lv = std::filesystem::temp_directory_path() / ("dorvanel-fuzz-search-LV-" + std::to_string(::getpid()));
  std::ofstream(lv, std::ios::binary) << EncodeTypeRecord({'A', "Alpha", "a", '1'});
  SetCatalogPath(lv.string());
  gStore = new TTelBase;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::vector<std::string_view> parts = Split({reinterpret_cast<const char*>(data), size}, '\0');
  MaskList list;
  for (std::string_view line : Split(parts[0], '\n')) {
    if (line.empty()) continue;
    const std::size_t tab = std::min(line.find('\t'), line.size());
    const std::string_view codes = line.substr(1, tab - std::min<std::size_t>(tab, 1));
    const std::string_view pattern = tab < line.size() ? line.substr(tab + 1) : std::string_view();
    list.emplace_back(std::string(pattern), std::string(codes), static_cast<std::uint8_t>((line[0] - '0') & 3));
  }
  TTelBase& store = *gStore;
  store.SetRowCount(0);
  int row = store.AddRow();
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (parts[i].empty()) continue;
    if (parts[i][0] == '\n') {
      row = store.AddRow();
      continue;
    }
    const auto code = static_cast<unsigned char>(parts[i][0]);
    if (CheckField(code, parts[i].substr(1)) == FieldFault::None) store.AddField(row, code, parts[i].substr(1));
  }
  for (int r = 0; r < store.RowCount(); ++r)
    if (Outcome([&] { return RowMatches(list, store, r); }) != Outcome([&] { return PlainRowMatches(list, store, r); }))
      std::abort();
  return 0;
}
