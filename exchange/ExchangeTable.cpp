#include "ExchangeTable.h"

#include <algorithm>

namespace dorvanel::exchange {

std::size_t ExchangeTable::ColumnOf(std::string_view key) {
  auto it = std::find(columns.begin(), columns.end(), key);
  if (it != columns.end()) return static_cast<std::size_t>(it - columns.begin());
  columns.emplace_back(key);
  return columns.size() - 1;
}

std::vector<std::string> ExchangeTable::Samples(std::size_t column, std::size_t count) const {
  std::vector<std::string> samples;
  for (const ExchangeRecord& record : records)
    for (const ExchangeCell& cell : record) {
      if (samples.size() == count) return samples;
      if (cell.column == column) samples.push_back(cell.text);
    }
  return samples;
}

}  // namespace dorvanel::exchange
