#pragma once
// One whole search over a row store: every row tested against the criteria,
// in order, with the status text the window shows.

#include "Criteria.h"
#include "RowIndex.h"

#include <optional>
#include <string>
#include <vector>

namespace dorvanel {

struct SearchResult {
  std::vector<int> Rows;  // indexes of the matching rows, ascending
  std::string Status;     // "Найдено " and the count, or "Ошибка в маске"
  bool MaskError = false; // the search stopped at an invalid mask; Rows holds
                          // what was found before the row that raised it
};

// Nothing without a store or before it has loaded its rows: the window then
// keeps its list and status as they are. An index of the store's present rows
// makes it faster and changes nothing else; one of other rows is not used.
std::optional<SearchResult> SearchRows(const TTelBase* base, const MaskList& criteria,
                                       const TRowIndex* index = nullptr);

}  // namespace dorvanel
