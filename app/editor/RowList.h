#pragma once
// The base editor's row list: every row of the store, one line each, a
// single selection, and the row's long form as a hint that shows at once
// whenever the pointer reaches a row with another hint.

#include <QListView>

namespace dorvanel {

class TRowListModel;
class TTelBase;

class TRowList : public QListView {
  Q_OBJECT

 public:
  TRowList(const TTelBase& base, QWidget* parent = nullptr);

  TRowListModel& Model() const { return *model_; }
  int SelectedRow() const;  // -1 while no row is selected
  const QString& CurrentHint() const { return hint_; }

 protected:
  bool viewportEvent(QEvent* event) override;

 private:
  void UpdateHint(const QPoint& pos, const QPoint& globalPos);

  TRowListModel* model_;
  QString hint_;
};

}  // namespace dorvanel
