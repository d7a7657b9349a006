#pragma once
// The results list's items: row indexes into the row store, nothing else.
// Indexes are collected with AddIndex and shown with ApplyCount, so a search
// that lists every row touches the view once. The array grows in steps of 8;
// SetCapacity reserves room for a whole database at once.

#include <QAbstractListModel>

#include <cstdint>
#include <functional>
#include <vector>

namespace dorvanel {

class TRowIndexModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  void AddIndex(int row);
  void ApplyCount();  // the view shows the `count` collected indexes
  void SetCapacity(int capacity);
  void Clear();  // count := 0 and the view shows no item
  int RowAt(int item) const { return rows_[static_cast<std::size_t>(item)]; }
  int Count() const { return count_; }
  int Capacity() const { return static_cast<int>(rows_.size()); }

  // What a screen reader reads for the item of `row`.
  void SetAccessibleText(std::function<QString(int row)> text) { accessibleText_ = std::move(text); }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // Items carry no text to paint, nor to search by typing: the delegate
  // paints each visible row from the store. They answer only
  // Qt::AccessibleTextRole, the text screen readers read.
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<std::int32_t> rows_;  // size() is the capacity
  int count_ = 0;                   // valid entries at the front of rows_
  int shown_ = 0;                   // items the view knows of
  std::function<QString(int row)> accessibleText_;
};

}  // namespace dorvanel
