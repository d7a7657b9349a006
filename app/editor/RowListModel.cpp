/*
 * Supplies a list view with its texts on demand: nothing is cached, and each request reads the row
 * from the store again. The number of items shown is kept apart from the store's own count, so a
 * change to the store stays unseen until SetCount or Repaint is called. InStore checks an item
 * against both counts, which may differ in between.
 */
#include "RowListModel.h"

#include "OneLine.h"
#include "QtText.h"
#include "TelBase.h"

#include <QSize>

namespace dorvanel {
namespace {

constexpr int kItemHeight = 16;

}  // namespace

TRowListModel::TRowListModel(const TTelBase& base, QObject* parent) : TResizedRows(parent), base_(base) {}

void TRowListModel::SetCount(int count) {
  ResizeRows(std::max(count, 0));
  Repaint();  // rows after a deleted one have moved up
}

void TRowListModel::Repaint() {
  // With no rows, the last index would be row -1, so nothing is emitted.
  if (ShownRows() > 0) emit dataChanged(index(0), index(ShownRows() - 1));
}

bool TRowListModel::InStore(int item) const {
  return item >= 0 && item < ShownRows() && item < base_.RowCount();
}

QString TRowListModel::LongForm(int item) const {
  if (!InStore(item)) return {};
  QString hint = ToQString(base_.RowText(item, true, "-", "\r\n"));
  hint.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  while (hint.endsWith(u'\n')) hint.chop(1);
  return hint;
}

int TRowListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ShownRows(); }

QVariant TRowListModel::data(const QModelIndex& index, int role) const {
  // Answered before the InStore check, so an item past the store's end keeps its height.
  if (role == Qt::SizeHintRole) return QSize(1, kItemHeight);
  if (role != Qt::DisplayRole || !InStore(index.row())) return {};
  return OneLine(base_.RowText(index.row(), false, "", ""));
}

}  // namespace dorvanel
