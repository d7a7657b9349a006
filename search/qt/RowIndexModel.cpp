/*
 * Keeps the collected row indexes apart from the number the view was told of, which changes only
 * inside a model reset.
 */
#include "RowIndexModel.h"

namespace dorvanel {

void TRowIndexModel::AddIndex(int row) {
  if (count_ == Capacity()) rows_.resize(rows_.size() + 8);
  rows_[static_cast<std::size_t>(count_++)] = row;
}

void TRowIndexModel::ApplyCount() {
  beginResetModel();
  shown_ = count_;
  endResetModel();
}

void TRowIndexModel::SetCapacity(int capacity) {
  rows_.resize(static_cast<std::size_t>(capacity < 0 ? 0 : capacity));
  if (count_ > Capacity()) count_ = Capacity();
  // Cutting below the shown count must reset the view: with 20 shown, a capacity of 5 leaves items
  // 5 to 19 without entries.
  if (shown_ > count_) ApplyCount();
}

void TRowIndexModel::Clear() {
  count_ = 0;
  ApplyCount();
}

int TRowIndexModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : shown_;
}

QVariant TRowIndexModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::AccessibleTextRole || !accessibleText_ || index.row() < 0 || index.row() >= shown_)
    return {};
  return accessibleText_(RowAt(index.row()));
}

}  // namespace dorvanel
