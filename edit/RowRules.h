#pragma once
// The base editor's rules for whole rows, apart from its widgets.

namespace dorvanel {

class TTelBase;

// The row to select after row `deleted` was deleted and `rowsLeft` remain:
// the one that moved into its place, else the new last row; -1 when none is left.
int SelectionAfterDelete(int deleted, int rowsLeft);

// Deletes every row without fields, from the last to the first, as saving
// does first; returns how many went.
int RemoveEmptyRows(TTelBase& store);

}  // namespace dorvanel
