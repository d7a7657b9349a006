#pragma once
// The types of the catalogue being edited, as a table of four columns: code,
// long name, short name, group. A type that breaks a rule is tinted and its
// reason is its tool tip; a type with a fixed code is bold and says its role.

#include "CatalogDraft.h"

#include <QAbstractTableModel>

#include <vector>

namespace dorvanel::fenwaldrix {

class TTypeTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TTypeTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  const std::vector<TypeDraft>& Types() const { return types_; }
  void SetTypes(std::vector<TypeDraft> types);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Every row may change its look: a code or name typed in one row can make
  // or mend a clash with another.
  void SetField(int row, DraftField field, const QString& text);
  int Add();  // the new row
  void Remove(int row);
  void Move(int row, int to);

  // The reason the row breaks a rule; empty when it keeps them all.
  QString Reason(int row) const;

 private:
  void ChangedAll();

  std::vector<TypeDraft> types_;
};

}  // namespace dorvanel::fenwaldrix
