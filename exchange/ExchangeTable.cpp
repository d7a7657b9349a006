/*
 * Stores cell texts in blocks that stay put, and finds or adds columns through an index that
 * catches up with the column vector on each look-up.
 */
#include "ExchangeTable.h"

#include <algorithm>
#include <cstring>

namespace dorvanel::exchange {

std::string_view TextStore::Keep(std::string_view text) {
  constexpr std::size_t kBlock = 1 << 20;
  if (text.empty()) return {};
  if (text.size() > room_ - used_) {
    // A text over 1 MiB (1 << 20) gets a block of exactly its size; what was free in the block
    // before stays unused.
    room_ = std::max(kBlock, text.size());
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(room_));
    used_ = 0;
  }
  char* at = blocks_.back().get() + used_;
  std::memcpy(at, text.data(), text.size());
  used_ += text.size();
  return {at, text.size()};
}

std::size_t ExchangeTable::ColumnOf(std::string_view key) {
  if (indexed_ > columns.size()) index_.clear(), indexed_ = 0;  // the columns were replaced
  for (; indexed_ < columns.size(); ++indexed_) index_.emplace(columns[indexed_], indexed_);
  if (auto it = index_.find(key); it != index_.end()) return it->second;
  index_.emplace(std::string(key), columns.size());
  columns.emplace_back(key);
  // The new name is already in the index, so the count moves with it and the loop above does not
  // take it again.
  ++indexed_;
  return columns.size() - 1;
}

// The other's blocks go before this one's last, which stays the one filled.
void TextStore::Adopt(TextStore&& other) {
  blocks_.insert(blocks_.begin(), std::make_move_iterator(other.blocks_.begin()),
                 std::make_move_iterator(other.blocks_.end()));
  other.blocks_.clear();
  // With no room on record, a later Keep on the emptied store starts a new block.
  other.used_ = other.room_ = 0;
}

std::vector<std::string> ExchangeTable::Samples(std::size_t column, std::size_t count) const {
  std::vector<std::string> samples;
  for (const ExchangeRecord& record : records)
    for (const ExchangeCell& cell : record) {
      if (samples.size() == count) return samples;
      if (cell.column == column) samples.emplace_back(cell.text);
    }
  return samples;
}

}  // namespace dorvanel::exchange
