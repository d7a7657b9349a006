/*
 * Works out the fields of a merged row and applies finished merges to the store. MergedFields only
 * builds the fields; ApplyMerges writes them, marks the rows that go and closes the gaps in one
 * pass.
 */
#include "RowMerge.h"

#include <algorithm>
#include <unordered_set>

namespace dorvanel::dedup {

namespace {

void WriteRow(TTelBase& store, int row, const DataArray& fields) {
  store.ClearRow(row);
  for (const DataRec& field : fields) store.AddField(row, field.TypeCode, field.Value);
}

}  // namespace

DataArray MergedFields(const std::vector<DataArray>& rows, TRowKeyReader& reader) {
  DataArray merged;
  std::unordered_set<std::string> seen;
  for (const DataArray& row : rows)
    for (const DataRec& field : row)
      if (seen.insert(reader.ValueKey(field.TypeCode, field.Value)).second) merged.push_back(field);
  return merged;
}

std::vector<int> ApplyMerges(TTelBase& store, const std::vector<TMerge>& merges) {
  const int count = store.RowCount();
  std::vector<char> gone(static_cast<std::size_t>(count), 0);
  std::vector<int> deleted;
  for (const TMerge& merge : merges) {
    // Row numbers still hold here, because no row moves until every merge is written. merge.rows
    // must not be empty.
    WriteRow(store, merge.rows.front(), merge.fields);
    for (std::size_t i = 1; i < merge.rows.size(); ++i) {
      gone[static_cast<std::size_t>(merge.rows[i])] = 1;
      deleted.push_back(merge.rows[i]);
    }
  }
  std::sort(deleted.begin(), deleted.end());
  if (deleted.empty()) return deleted;
  // Every row after the first deleted one moves down over the gaps.
  int to = deleted.front();
  // With 6 rows, of which 1 and 3 are deleted, row 2 moves to 1, 4 to 2 and 5 to 3, leaving 4
  // rows. As `to` never passes `from`, no row is overwritten before it is read.
  for (int from = to; from < count; ++from) {
    if (gone[static_cast<std::size_t>(from)]) continue;
    if (from != to) WriteRow(store, to, store.Row(from).Copy());
    ++to;
  }
  store.SetRowCount(to);
  return deleted;
}

}  // namespace dorvanel::dedup
