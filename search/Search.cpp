#include "Search.h"

namespace dorvanel {
namespace {

const char kFound[] = "\xCD\xE0\xE9\xE4\xE5\xED\xEE\x20";  // "Найдено "
const char kMaskFault[] = "\xCE\xF8\xE8\xE1\xEA\xE0\x20\xE2\x20\xEC\xE0\xF1\xEA\xE5";  // "Ошибка в маске"

}  // namespace

std::optional<SearchResult> SearchRows(const TTelBase* base, const MaskList& criteria) {
  if (base == nullptr || !base->Loaded()) return std::nullopt;
  SearchResult result;
  try {
    for (int row = 0; row < base->RowCount(); ++row)
      if (RowMatches(criteria, *base, row)) result.Rows.push_back(row);
    result.Status = kFound + std::to_string(result.Rows.size());
  } catch (const EMaskError&) {
    result.MaskError = true;
    result.Status = kMaskFault;
  }
  return result;
}

}  // namespace dorvanel
