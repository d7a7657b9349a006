#include "Search.h"
#include "Cp1251Literal.h"

namespace dorvanel {
namespace {

constexpr const char* kFound = "Найдено "_cp;
constexpr const char* kMaskFault = "Ошибка в маске"_cp;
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
