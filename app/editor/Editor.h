#pragma once
// The base editor ("Редактор базы."): every row of the open database in a
// list on the left; on the right the fields of a working copy of one row in
// a grid, with the edit panel below it. Row commands change the row store at
// once; field commands change only the working copy, which "<<<   Обновить"
// writes into the selected row. "Сохранить" writes the rows into the file.
//
// One editor at most, for the store it was opened on; closing it destroys
// it. The main window closes it when that database is closed.

#include "WorkingCopy.h"

#include <QWidget>

#include <functional>

class QAction;
class QMenu;
class QSplitter;
class QTableView;
class QToolBar;

namespace dorvanel {

class TDialogs;
class TEditPanel;
class TFieldGridModel;
class TLinkLabel;
class TOpenDatabase;
class TRowList;
class TTelBase;

class TEditor : public QWidget {
  Q_OBJECT

 public:
  // Edits the store of `db`, which must have one; the owner deletes the
  // editor before that store goes (TBaseHooks::ClearWindow).
  TEditor(TDialogs& dialogs, TOpenDatabase& db, QWidget* owner);
  ~TEditor() override;

  // Selects `row` in the row list and loads it as a click on it would.
  void EditRow(int row);

  const TWorkingCopy& WorkingCopy() const { return copy_; }

  // Someone else renumbered the rows: the list shows them anew with none
  // selected, and the working copy is dropped, so it is written into no row
  // that took the place of its own.
  void RowsRenumbered();

 signals:
  // The store's rows have changed: their fields only, or (renumbered) which
  // row stands at which index as well.
  void RowsChanged(bool renumbered);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildCommands();
  void BindKeys();
  void BuildLayout();
  QWidget* BuildRowSide();
  QWidget* BuildFieldSide();
  void Connect();
  void Run(const std::function<void()>& command);
  void Refused(EditResult result);

  // Rows.
  void SelectRow();
  void SelectListRow(int row);
  void ShowRowCount();
  void AddRow();
  void DeleteRow();
  void Save();
  // The working copy.
  int CurrentField() const;
  void ShowFields(int current);
  void PickField(const QModelIndex& cell);
  void AddField();
  void ReplaceField();
  void DeleteField();
  void MoveField(bool up);
  void Paste();
  void WriteBack();
  void Browse();

  TDialogs& dialogs_;
  TOpenDatabase& db_;
  TTelBase& base_;
  TWorkingCopy copy_;
  QAction* stSave_ = nullptr;
  QAction* stDelete_ = nullptr;
  QAction* stAdd_ = nullptr;
  QToolBar* tools_ = nullptr;
  QMenu* rowMenu_ = nullptr;
  TRowList* lb_ = nullptr;
  QTableView* dg_ = nullptr;
  TFieldGridModel* grid_ = nullptr;
  TEditPanel* panel_ = nullptr;
  TLinkLabel* up_ = nullptr;
  TLinkLabel* down_ = nullptr;
  QSplitter* sides_ = nullptr;
  QSplitter* fieldParts_ = nullptr;
  // Set while the editor itself selects a row or changes the list's count:
  // only the user's selection loads a row.
  bool selecting_ = false;
};

}  // namespace dorvanel
