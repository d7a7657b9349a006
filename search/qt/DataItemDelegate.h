#pragma once
// Paints one item of the results list: the row's visible fields side by
// side, each value after its short type name, in the colours of its type.
// Only items the view asks for are painted, so no text exists for rows
// that are not on screen. Which types show, and in which colours, are the
// base parameters of the open configuration.

#include <QStyledItemDelegate>

namespace dorvanel {

struct TBaseParams;
class TOpenDatabase;
class TRowIndexModel;
class TTelBase;

class TDataItemDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  TDataItemDelegate(const TRowIndexModel& model, QObject* parent);

  // The database whose rows the items name (TDataListBox::SetDatabase).
  void SetDatabase(const TOpenDatabase* db) { db_ = db; }

  void SetShowTypeNames(bool on) { showTypeNames_ = on; }
  bool ShowTypeNames() const { return showTypeNames_; }

  void SetItemHeight(int height) { itemHeight_ = height; }
  int ItemHeight() const { return itemHeight_; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  void PaintFields(QPainter& painter, const QStyleOptionViewItem& option, const TTelBase& base, int row,
                   const TBaseParams& params) const;

  const TRowIndexModel& model_;
  const TOpenDatabase* db_ = nullptr;
  bool showTypeNames_ = true;
  int itemHeight_ = 16;
};

}  // namespace dorvanel
