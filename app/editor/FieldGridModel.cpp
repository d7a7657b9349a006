/*
 * Presents the working copy to the table view without holding any field itself: data reads copy_
 * and looks up type names in types_ on each request. Whoever changes the copy must therefore call
 * Update afterwards, and both referenced objects must outlive the model.
 */
#include "FieldGridModel.h"

#include "ListVar.h"
#include "OneLine.h"
#include "QtText.h"
#include "WorkingCopy.h"

#include <QColor>

namespace dorvanel {
namespace {

constexpr int kEmptyRows = 9;
const QColor kSkyBlue(166, 202, 240);

}  // namespace

TFieldGridModel::TFieldGridModel(const TWorkingCopy& copy, const ListVar& types, QObject* parent)
    : TResizedRows(parent), copy_(copy), types_(types) {
  ResizeRows(WantedRows());
}

int TFieldGridModel::WantedRows() const { return copy_.Empty() ? kEmptyRows : copy_.Count(); }

// Resizing announces only rows gained or lost at the end, so changed contents need dataChanged as
// well. WantedRows is never 0, so the last index is valid.
void TFieldGridModel::Update() {
  ResizeRows(WantedRows());
  emit dataChanged(index(0, 0), index(ShownRows() - 1, kColumnCount - 1));
}

// Both the old and the new marker cell are repainted; -1, meaning no marker, and rows beyond the
// grid are skipped.
void TFieldGridModel::SetMarkerRow(int row) {
  const int old = marker_;
  marker_ = row;
  for (int r : {old, row})
    if (r >= 0 && r < ShownRows()) emit dataChanged(index(r, kMarker), index(r, kMarker));
}

int TFieldGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ShownRows(); }

int TFieldGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant TFieldGridModel::data(const QModelIndex& index, int role) const {
  const int row = index.row();
  // Also guards the moment when the copy has shrunk and Update has not yet run.
  if (row >= copy_.Count()) return {};  // rows beyond the working copy stay empty
  const EditField& field = copy_.Fields()[static_cast<std::size_t>(row)];
  switch (index.column()) {
    case kMarker:
      return role == Qt::BackgroundRole && row == marker_ ? QVariant(kSkyBlue) : QVariant();
    case kTypeName:
      return role == Qt::DisplayRole ? QVariant(ToQString(types_.NameOf(field.code))) : QVariant();
    default:
      return role == Qt::DisplayRole ? QVariant(OneLine(field.value)) : QVariant();
  }
}

// The header row has no captions.
QVariant TFieldGridModel::headerData(int, Qt::Orientation, int role) const {
  return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
}

// The marker column is no place to click into: it only shows the current row.
Qt::ItemFlags TFieldGridModel::flags(const QModelIndex& index) const {
  if (index.column() == kMarker) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace dorvanel
