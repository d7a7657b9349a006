#pragma once
// Merging a group of duplicates into one row without losing a value.
//
// The merged row holds every distinct value of the rows once, in the stored
// order of the first row and then of the others; values that RowKeys.h
// compares alike (phones equal as numbers, e-mail addresses without case,
// names folded) are one, in the spelling met first. Multi-line values that
// differ at all are all kept.

#include "RowKeys.h"
#include "TelBase.h"

#include <vector>

namespace dorvanel::dedup {

DataArray MergedFields(const std::vector<DataArray>& rows, TRowKeyReader& reader);

struct TMerge {
  std::vector<int> rows;  // the first one takes the fields, the others go
  DataArray fields;
};

// Writes each merge's fields into its first row and deletes its other rows,
// in time linear in the store whatever their number; the rows of different
// merges are different. Returns the deleted rows, ascending.
std::vector<int> ApplyMerges(TTelBase& store, const std::vector<TMerge>& merges);

}  // namespace dorvanel::dedup
