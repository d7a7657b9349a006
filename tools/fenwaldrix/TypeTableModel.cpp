/*
 * Serves the vector of types to the table view and reports each change to it. Tints, tool tips and
 * bold type are worked out from the current vector whenever the view asks, with nothing cached.
 * Each change therefore ends by having the view ask again for every cell, or by a full reset in
 * the case of SetTypes. Apart from the target of Move, row numbers are not checked here, so
 * callers must pass existing rows.
 */
#include "TypeTableModel.h"

#include "QtText.h"

#include <QBrush>
#include <QColor>
#include <QFont>

namespace dorvanel::fenwaldrix {

namespace {

std::string& FieldOf(TypeDraft& type, DraftField field) {
  switch (field) {
    case DraftField::Code: return type.code;
    case DraftField::Name: return type.name;
    case DraftField::ShortName: return type.shortName;
    case DraftField::Group: break;
  }
  // Group is returned after the switch so that every path through the function returns a
  // reference.
  return type.group;
}

}  // namespace

// The reset makes attached views drop their current index and selection, so a row has to be
// selected anew afterwards.
void TTypeTableModel::SetTypes(std::vector<TypeDraft> types) {
  beginResetModel();
  types_ = std::move(types);
  endResetModel();
}

// Zero under a valid parent tells Qt that cells have no children: this is a flat table, not a
// tree.
int TTypeTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(types_.size());
}

int TTypeTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

QVariant TTypeTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const auto row = static_cast<std::size_t>(index.row());
  const TypeDraft& type = types_[row];
  const bool fixed = IsProtected(types_, row);
  switch (role) {
    case Qt::DisplayRole: {
      // The order here must match kTitles in headerData, since both are indexed by column.
      const std::string* texts[] = {&type.code, &type.name, &type.shortName, &type.group};
      return QString::fromStdString(*texts[index.column()]);
    }
    case Qt::ToolTipRole: {
      // A broken rule takes precedence over the role, so a type with a fixed code and a bad name
      // shows what is wrong with it.
      QString reason = Reason(index.row());
      if (!reason.isEmpty()) return reason;
      if (fixed) return QString::fromUtf8("Постоянный код: ") + ToQString(FixedRoleOf(*CodeOfText(type.code)));
      return {};
    }
    case Qt::BackgroundRole:
      return ProblemOf(types_, row) ? QVariant(QBrush(QColor(255, 210, 210))) : QVariant();
    case Qt::FontRole: {
      if (!fixed) return {};
      QFont font;
      font.setBold(true);
      return font;
    }
    default: return {};
  }
}

QVariant TTypeTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  static const char* const kTitles[] = {"Код", "Название", "Краткое название", "Группа"};
  return QString::fromUtf8(kTitles[section]);
}

void TTypeTableModel::SetField(int row, DraftField field, const QString& text) {
  FieldOf(types_[static_cast<std::size_t>(row)], field) = text.toStdString();
  ChangedAll();
}

int TTypeTableModel::Add() {
  const int row = rowCount();
  beginInsertRows({}, row, row);
  // NewType sees the vector before the new type joins it, so the code it picks is compared with
  // the existing types only.
  types_.push_back(NewType(types_));
  endInsertRows();
  ChangedAll();
  return row;
}

void TTypeTableModel::Remove(int row) {
  beginRemoveRows({}, row, row);
  types_.erase(types_.begin() + row);
  endRemoveRows();
  ChangedAll();
}

// Exchanges the two types; any rows between them would stay in place, so only a step of one row
// acts as a plain move. No row is inserted or removed, hence no begin and end calls, and the
// view's current index stays on its old row.
void TTypeTableModel::Move(int row, int to) {
  if (to < 0 || to >= rowCount() || to == row) return;
  std::swap(types_[static_cast<std::size_t>(row)], types_[static_cast<std::size_t>(to)]);
  ChangedAll();
}

QString TTypeTableModel::Reason(int row) const {
  std::optional<DraftProblem> problem = ProblemOf(types_, static_cast<std::size_t>(row));
  return problem ? ToQString(problem->reason) : QString();
}

void TTypeTableModel::ChangedAll() {
  // An empty table is left out because its last row would be -1, which gives no valid index.
  if (!types_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, 3));
}

}  // namespace dorvanel::fenwaldrix
