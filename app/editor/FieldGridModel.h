#pragma once
// The base editor's field grid: one grid row per field of the working copy
// in three columns, a marker, the type's name and the value. The marker of
// the grid's current row is sky blue. Until the working copy holds a field
// the grid shows nine empty rows.

#include "ResizedRows.h"

#include <QAbstractTableModel>

namespace dorvanel {

class ListVar;
class TWorkingCopy;

class TFieldGridModel : public TResizedRows<QAbstractTableModel> {
 public:
  enum Column { kMarker, kTypeName, kValue, kColumnCount };

  TFieldGridModel(const TWorkingCopy& copy, const ListVar& types, QObject* parent);

  // The working copy has changed: the rows follow it.
  void Update();
  void SetMarkerRow(int row);
  int MarkerRow() const { return marker_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  int WantedRows() const;

  const TWorkingCopy& copy_;
  const ListVar& types_;
  int marker_ = -1;
};

}  // namespace dorvanel
