#pragma once
// The results list: a virtual list of row indexes into the open database's
// rows, painted field by field (TDataItemDelegate), with row hints and a
// double-click script. The visible types, colours and hint settings are base
// parameters.

#include <QListView>

#include <memory>
#include <string>

namespace dorvanel {

class TOpenDatabase;
class TRowIndexModel;
class TDataItemDelegate;

class TDataListBox : public QListView {
  Q_OBJECT

 public:
  explicit TDataListBox(QWidget* parent = nullptr);
  ~TDataListBox() override;

  // The database whose rows the indexes name; nullptr (the start) is none,
  // and the list then shows empty items. It outlives the list.
  void SetDatabase(const TOpenDatabase* db);

  void AddIndex(int row);
  void ApplyCount();
  void SetCapacity(int capacity);
  void Clear();
  int RowAt(int item) const;
  int Count() const;     // indexes collected
  int Capacity() const;
  int ItemCount() const;  // items the control shows

  // The row index of the current item when exactly one item is selected.
  int SelectedRow() const;
  int SelectedCount() const;

  bool ShowTypeNames() const;
  void SetShowTypeNames(bool on);
  const std::string& DubleClickScript() const { return dubleClickScript_; }
  void SetDubleClickScript(std::string script) { dubleClickScript_ = std::move(script); }
  void SetItemHeight(int height);
  // The item height for a font: its height in pixels and a quarter more.
  static int ItemHeightFor(const QFont& font);
  int ItemHeight() const;
  void SetBackgroundColor(std::uint32_t color);
  std::uint32_t BackgroundColor() const { return background_; }

  // The text of a row as its item shows it, on one line: the fields of the
  // visible types, each value after its type's short name when names show.
  QString ItemText(int row) const;

  // The hint of the row under the pointer ("" over no item), CR LF as in
  // the row store.
  std::string HintOfItem(int item) const;
  const QString& CurrentHint() const { return hint_; }

  // Runs DubleClickScript through whoever listens (the window's global
  // script component); the list itself knows no script engine.
  void RunDoubleClickScript();

  static const std::string& DefaultDubleClickScript();

 signals:
  void ScriptRequested(const std::string& script);

 protected:
  bool viewportEvent(QEvent* event) override;

 private:
  void UpdateHint(const QPoint& pos, const QPoint& globalPos);
  void ShowHint(const QPoint& globalPos);
  QString FitToWidth(const QString& hint, int width) const;

  const TOpenDatabase* db_ = nullptr;
  std::unique_ptr<TRowIndexModel> model_;
  TDataItemDelegate* delegate_;
  std::string dubleClickScript_;
  std::uint32_t background_;
  QString hint_;
};

}  // namespace dorvanel
