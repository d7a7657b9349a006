/*
 * Picks the row to select after a deletion and drops rows without fields.
 */
#include "RowRules.h"

#include "TelBase.h"

#include <algorithm>

namespace dorvanel {

int SelectionAfterDelete(int deleted, int rowsLeft) {
  if (rowsLeft <= 0) return -1;
  // With 5 rows left, deleted row 5 gives 4, while deleted row 2 gives 2.
  return std::clamp(deleted, 0, rowsLeft - 1);
}

int RemoveEmptyRows(TTelBase& store) {
  int removed = 0;
  // Going downwards, a deletion shifts only rows already visited.
  for (int row = store.RowCount() - 1; row >= 0; --row) {
    if (store.FieldCount(row) > 0) continue;
    store.DeleteRow(row);
    ++removed;
  }
  return removed;
}

}  // namespace dorvanel
