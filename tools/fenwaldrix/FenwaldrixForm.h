#pragma once
// The window of the field-type editor: the table of the catalogue's types,
// the four texts of the current type to edit (checked at every keystroke,
// the reason shown beneath), and the commands to add, delete, reorder and
// save. Saving writes a new file renamed over the catalogue.

#include "TypeTableModel.h"

#include <QMainWindow>
#include <QMessageBox>

#include <string>

class QFormLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QTableView;

namespace dorvanel::fenwaldrix {

class TFenwaldrixForm : public QMainWindow {
  Q_OBJECT

 public:
  // Loads the catalogue at `path`; throws EInOutError when it cannot be read.
  explicit TFenwaldrixForm(std::string path, QWidget* parent = nullptr);

  bool Modified() const { return modified_; }
  int CurrentRow() const;
  void SelectRow(int row);

  // The commands, also for tests.
  void AddType();
  void DeleteType();
  void MoveType(int by);
  bool SaveCatalog();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Message and question boxes; tests answer them.
  virtual void Tell(const QString& text);
  virtual QMessageBox::StandardButton AskSave();

 private:
  QLineEdit* AddEdit(QFormLayout* form, const char* caption, DraftField field);
  QPushButton* AddButton(QLayout* row, const char* caption);
  void ShowCurrent();
  void ShowReason();
  void ShowTitle();

  std::string path_;
  TTypeTableModel model_;
  QTableView* view_ = nullptr;
  QLineEdit* edits_[4] = {};
  QLabel* reason_ = nullptr;
  bool modified_ = false;
};

}  // namespace dorvanel::fenwaldrix
