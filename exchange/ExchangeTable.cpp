#include "ExchangeTable.h"

namespace dorvanel::exchange {

std::size_t ExchangeTable::ColumnOf(std::string_view key) {
  if (indexed_ > columns.size()) index_.clear(), indexed_ = 0;  // the columns were replaced
  for (; indexed_ < columns.size(); ++indexed_) index_.emplace(columns[indexed_], indexed_);
  auto [it, added] = index_.emplace(std::string(key), columns.size());
  if (added) columns.emplace_back(key), ++indexed_;
  return it->second;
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
