#pragma once
// Paints one item of the results list: the row's visible fields side by
// side, each value after its short type name, in the colours of its type.
// Only items the view asks for are painted, so no text exists for rows
// that are not on screen.

#include "ListDisplay.h"

#include <QStyledItemDelegate>

namespace dorvanel {

class TRowIndexModel;

class TDataItemDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  TDataItemDelegate(const TRowIndexModel& model, const TListDisplay& display, QObject* parent);

  void SetItemHeight(int height) { itemHeight_ = height; }
  int ItemHeight() const { return itemHeight_; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  const TRowIndexModel& model_;
  const TListDisplay& display_;
  int itemHeight_ = 16;
};

}  // namespace dorvanel
