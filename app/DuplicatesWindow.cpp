/*
 * Searches the store for groups of duplicate rows and lets the user merge, dismiss or skip them
 * one by one. Search fills found_ and ShowGroups lists it, so list row i stands for found_[i];
 * selecting a row makes ShowGroup fill the table. The buttons act on what Selected returns, which
 * is nothing once the store's generation differs from generation_. A handled group leaves found_
 * and the list is rebuilt, so the two stay in step.
 */
#include "DuplicatesWindow.h"

#include "Dialogs.h"
#include "DismissedGroups.h"
#include "Errors.h"
#include "FieldRoles.h"
#include "OpenDatabase.h"
#include "PhoneKeys.h"
#include "QtText.h"
#include "RowMerge.h"
#include "TelBase.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace dorvanel {

namespace {

QString GroupText(const dedup::TDuplicateGroup& group) {
  QStringList rows, reasons;
  // Rows are stored from 0 and shown from 1: rows 0 and 4 read "1, 5".
  for (int row : group.rows) rows << QString::number(row + 1);
  for (const std::string& reason : dedup::ReasonTexts(group.reasons)) reasons << ToQString(reason);
  return U("Строки ") + rows.join(", ") + " - " + reasons.join(", ");
}

QPushButton* Button(const char* caption, QWidget* parent) {
  auto* button = new QPushButton(U(caption), parent);
  button->setAccessibleName(U(caption));
  return button;
}

}  // namespace

TDuplicatesWindow::TDuplicatesWindow(TDialogs& dialogs, TOpenDatabase& db, QWidget* owner)
    : QWidget(owner, Qt::Window), dialogs_(dialogs), db_(db), base_(*db.Rows()) {
  // Closing destroys the window instead of hiding it, and the groups found go with it.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(U("Дубликаты"));
  setAccessibleName(windowTitle());
  // Must precede the connections, which need the widgets it creates.
  BuildLayout();
  connect(groups_, &QListWidget::currentRowChanged, this, [this] { ShowGroup(); });
  connect(merge_, &QPushButton::clicked, this, [this] { Merge(); });
  connect(notDuplicates_, &QPushButton::clicked, this, [this] { NotDuplicates(); });
  connect(skip_, &QPushButton::clicked, this, [this] { Skip(); });
}

void TDuplicatesWindow::BuildLayout() {
  count_ = new QLabel(this);
  count_->setAccessibleName(U("Число групп"));
  groups_ = new QListWidget(this);
  groups_->setAccessibleName(U("Группы дубликатов"));
  values_ = new QTableWidget(this);
  values_->setAccessibleName(U("Значения строк группы"));
  values_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  values_->horizontalHeader()->setAccessibleName(U("Строки группы"));
  values_->verticalHeader()->hide();
  merge_ = Button("Объединить", this);
  notDuplicates_ = Button("Не дубликаты", this);
  skip_ = Button("Пропустить", this);

  auto* sides = new QSplitter(this);
  auto* left = new QWidget(sides);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(count_);
  leftLayout->addWidget(groups_);
  sides->addWidget(left);
  sides->addWidget(values_);
  // Handle 1 lies between the two sides and exists only after both are added; handle 0 is the one
  // Qt keeps hidden.
  sides->handle(1)->setAccessibleName(U("Разделитель"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* button : {merge_, notDuplicates_, skip_}) buttons->addWidget(button);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(sides);
  layout->addLayout(buttons);
  resize(900, 500);
}

bool TDuplicatesWindow::Search() {
  // The maximum is at least 1, because a range of 0 to 0 would make Qt show a busy indicator.
  QProgressDialog progress(U("Поиск дубликатов..."), U("Отмена"), 0, std::max(base_.RowCount(), 1), this);
  progress.setWindowTitle(U("Дубликаты"));
  progress.setAccessibleName(U("Ход поиска дубликатов"));
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(500);
  const dedup::TFieldRoles roles = dedup::TFieldRoles::Of(base_.Types());
  std::optional<std::vector<dedup::TDuplicateGroup>> found =
      dedup::TDuplicateFinder(roles, dedup::PhoneRegion(db_.Settings())).Find(base_, [&](int done, int) {
        progress.setValue(done);
        // Lets the click on "Отмена" arrive while the search runs; the false returned below then
        // stops it.
        QApplication::processEvents();
        return !progress.wasCanceled();
      });
  found_.clear();
  if (found) {
    std::string dismissed;
    try {
      db_.ReadEntry(dedup::kDismissedEntry, dismissed);
    } catch (const EInOutError& e) {
      // An unreadable list of dismissed groups is reported, but the groups found are still shown.
      dialogs_.Error(this, ToQString(e.what()));
    }
    found_ = dedup::TDismissedGroups(dismissed).Without(std::move(*found), base_);
  }
  // Recorded even after a cancelled search, and before ShowGroups: that leads through ShowGroup to
  // Selected, which would see an old generation and start the search again, without end.
  generation_ = base_.Generation();
  ShowGroups();
  return found.has_value();
}

void TDuplicatesWindow::ShowGroups() {
  groups_->clear();
  for (const dedup::TDuplicateGroup& group : found_) groups_->addItem(GroupText(group));
  count_->setText(U("Найдено групп: ") + QString::number(found_.size()));
  // With groups, choosing row 0 emits the signal that calls ShowGroup. An empty list may emit
  // none, so the call is made directly to empty the table and disable the buttons.
  if (found_.empty())
    ShowGroup();
  else
    groups_->setCurrentRow(0);
}

// One column a row of the group, one check box a value, all ticked.
void TDuplicatesWindow::ShowGroup() {
  const dedup::TDuplicateGroup* group = Selected();
  values_->clear();
  // clear() drops the cells but keeps the table's size, so the lines start from 0 and grow to the
  // longest row: rows of 3 and 5 values give 5 lines, the first column leaving two cells without
  // an item.
  values_->setRowCount(0);
  values_->setColumnCount(group ? static_cast<int>(group->rows.size()) : 0);
  for (QPushButton* button : {merge_, notDuplicates_, skip_}) button->setEnabled(group != nullptr);
  if (!group) return;
  for (int column = 0; column < values_->columnCount(); ++column) {
    const int row = group->rows[static_cast<std::size_t>(column)];
    values_->setHorizontalHeaderItem(column, new QTableWidgetItem(U("Строка ") + QString::number(row + 1)));
    int line = 0;
    // Line n of a column is field n of its row; Merge relies on this order to match ticks to
    // fields.
    for (FieldRef field : base_.Row(row)) {
      if (line >= values_->rowCount()) values_->setRowCount(line + 1);
      auto* item = new QTableWidgetItem(ToQString(base_.Types().ShortNameOf(field.TypeCode)) + ": " +
                                        ToQString(field.Value));
      item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
      item->setCheckState(Qt::Checked);
      values_->setItem(line++, column, item);
    }
  }
  values_->resizeRowsToContents();
}

// The selected group, once the groups belong to the rows as they are now.
const dedup::TDuplicateGroup* TDuplicatesWindow::Selected() {
  // The user has not yet seen the groups of a new search, so the action under way is dropped
  // rather than applied to one of them. The pointer returned otherwise points into found_ and
  // holds only until found_ changes.
  if (generation_ != base_.Generation()) {
    Search();
    return nullptr;
  }
  const int index = groups_->currentRow();
  return index >= 0 && index < static_cast<int>(found_.size()) ? &found_[static_cast<std::size_t>(index)] : nullptr;
}

void TDuplicatesWindow::Merge() {
  const dedup::TDuplicateGroup* group = Selected();
  if (!group) return;
  std::vector<DataArray> ticked;
  for (int column = 0; column < values_->columnCount(); ++column) {
    const DataArray row = base_.Row(group->rows[static_cast<std::size_t>(column)]).Copy();
    DataArray fields;
    for (std::size_t line = 0; line < row.size(); ++line)
      if (values_->item(static_cast<int>(line), column)->checkState() == Qt::Checked) fields.push_back(row[line]);
    ticked.push_back(std::move(fields));
  }
  const dedup::TFieldRoles roles = dedup::TFieldRoles::Of(base_.Types());
  dedup::TRowKeyReader reader(roles, dedup::PhoneRegion(db_.Settings()));
  const int index = groups_->currentRow();
  const std::vector<int> deleted =
      dedup::ApplyMerges(base_, {{group->rows, dedup::MergedFields(ticked, reader)}});
  // Only now, as `group` points into found_ and ApplyMerges has just used it.
  found_.erase(found_.begin() + index);
  // The remaining groups hold row indices from before the deletion: once row 4 is gone, the former
  // row 6 is row 5.
  dedup::RenumberAfterDeleting(found_, deleted);
  // Accepts the window's own change; otherwise the next Selected would search anew. It is done
  // before the signal, so listeners find the window consistent.
  generation_ = base_.Generation();
  emit RowsChanged(true);
  ShowGroups();
  groups_->setCurrentRow(std::min(index, groups_->count() - 1));
}

void TDuplicatesWindow::NotDuplicates() {
  const dedup::TDuplicateGroup* group = Selected();
  if (!group) return;
  // The group leaves the list only after the entry is written; on a reported error it stays and
  // can be tried again.
  try {
    db_.RequireWritable();
    db_.UpdateEntry(dedup::kDismissedEntry, [&](const std::string& entry) {
      return dedup::TDismissedGroups::Adding(entry, *group, base_);
    });
  } catch (const EInOutError& e) {
    dialogs_.Error(this, ToQString(e.what()));
    return;
  }
  Drop(groups_->currentRow());
}

// Nothing is stored, so a later search can propose the group again.
void TDuplicatesWindow::Skip() {
  if (Selected()) Drop(groups_->currentRow());
}

void TDuplicatesWindow::Drop(int index) {
  found_.erase(found_.begin() + index);
  ShowGroups();
  // ShowGroups has selected the first group; this moves on to the one that took the dropped one's
  // place. Dropping index 2 of three selects 1, and dropping the last one left gives -1, no
  // selection.
  groups_->setCurrentRow(std::min(index, groups_->count() - 1));
}

}  // namespace dorvanel
