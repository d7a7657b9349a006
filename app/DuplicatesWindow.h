#pragma once
// "Сервис" / "Найти дубликаты...": the groups of rows that hold one person
// twice (dedup/DuplicateFinder.h) with their reasons; for the selected group
// its rows side by side, every value with a check box. "Объединить" writes
// the ticked values, each distinct one once, into the group's first row and
// deletes its other rows, in memory only: the file changes when the user
// saves. "Не дубликаты" remembers the group in the database file (DEDUP) so
// it is not proposed again; "Пропустить" passes it over for now.
//
// The groups belong to the rows as they were at the store's generation
// taken after the search or the window's own merge; when anyone else
// changes the rows, the groups are searched anew before they are used.

#include "DuplicateFinder.h"

#include <QWidget>

#include <cstdint>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace dorvanel {

class TDialogs;
class TOpenDatabase;
class TTelBase;

class TDuplicatesWindow : public QWidget {
  Q_OBJECT

 public:
  // Looks at the store of `db`, which must have one; the owner deletes the
  // window before that store goes.
  TDuplicatesWindow(TDialogs& dialogs, TOpenDatabase& db, QWidget* owner);

  // Searches the rows, with a progress window that offers "Отмена" while it
  // lasts; false when it was cancelled (the list is then empty).
  bool Search();

  QListWidget* Groups() const { return groups_; }
  QTableWidget* Values() const { return values_; }

 signals:
  // Rows were merged: rows went and others moved to other indices.
  void RowsChanged(bool renumbered);

 private:
  void BuildLayout();
  void ShowGroups();
  void ShowGroup();
  const dedup::TDuplicateGroup* Selected();
  void Merge();
  void NotDuplicates();
  void Skip();
  void Drop(int index);

  TDialogs& dialogs_;
  TOpenDatabase& db_;
  TTelBase& base_;
  std::vector<dedup::TDuplicateGroup> found_;
  std::uint64_t generation_ = 0;  // of the rows found_ belongs to
  QLabel* count_ = nullptr;
  QListWidget* groups_ = nullptr;
  QTableWidget* values_ = nullptr;
  QPushButton* merge_ = nullptr;
  QPushButton* notDuplicates_ = nullptr;
  QPushButton* skip_ = nullptr;
};

}  // namespace dorvanel
