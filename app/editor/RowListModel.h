#pragma once
// The items of the base editor's row list: one per row of the store, item
// index = row index. An item's text is the row's short form; the long form
// is its hint. The number of items is set by the editor after each of its
// row operations, and an item past the store's end shows nothing.

#include "ResizedRows.h"

#include <QAbstractListModel>

namespace dorvanel {

class TTelBase;

class TRowListModel : public TResizedRows<QAbstractListModel> {
 public:
  TRowListModel(const TTelBase& base, QObject* parent);

  void SetCount(int count);
  void Repaint();  // the rows' texts may have changed
  QString LongForm(int item) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  bool InStore(int item) const;

  const TTelBase& base_;
};

}  // namespace dorvanel
