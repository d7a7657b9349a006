#include "FenwaldrixForm.h"

#include "Errors.h"
#include "QtText.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

// The resource of a static library is brought in by hand, outside any
// namespace as the macro needs.
static void InitFenwaldrixResource() { Q_INIT_RESOURCE(fenwaldrix); }

namespace dorvanel::fenwaldrix {

namespace {
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The editor's own icon: typed fields of a card, a pen over them.
QIcon WindowIcon() {
  InitFenwaldrixResource();
  return QIcon(":/fenwaldrix/fenwaldrix.svg");
}
}  // namespace

TFenwaldrixForm::TFenwaldrixForm(std::string path, QWidget* parent)
    : QMainWindow(parent), path_(std::move(path)), model_(this) {
  setWindowIcon(WindowIcon());
  model_.SetTypes(LoadDrafts(path_));
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);

  view_ = new QTableView(central);
  view_->setModel(&model_);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QHeaderView* header = view_->horizontalHeader();
  header->setStretchLastSection(true);
  // No caption is cut: a column is at least as wide as its caption.
  for (int column = 0; column < model_.columnCount(); ++column)
    view_->setColumnWidth(column, std::max(view_->columnWidth(column), header->sectionSizeHint(column)));
  view_->setAccessibleName(U("Типы"));
  layout->addWidget(view_);

  auto* form = new QFormLayout;
  edits_[0] = AddEdit(form, "Код", DraftField::Code);
  edits_[1] = AddEdit(form, "Название", DraftField::Name);
  edits_[2] = AddEdit(form, "Краткое название", DraftField::ShortName);
  edits_[3] = AddEdit(form, "Группа", DraftField::Group);
  edits_[3]->setToolTip(U("1 - одна строка, 2 - несколько строк, 3 - файл"));
  layout->addLayout(form);

  reason_ = new QLabel(central);
  reason_->setAccessibleName(U("Причина"));
  reason_->setStyleSheet("color: #b00000");
  reason_->setWordWrap(true);
  layout->addWidget(reason_);

  auto* buttons = new QHBoxLayout;
  connect(AddButton(buttons, "Добавить"), &QPushButton::clicked, this, &TFenwaldrixForm::AddType);
  connect(AddButton(buttons, "Удалить"), &QPushButton::clicked, this, &TFenwaldrixForm::DeleteType);
  connect(AddButton(buttons, "Выше"), &QPushButton::clicked, this, [this] { MoveType(-1); });
  connect(AddButton(buttons, "Ниже"), &QPushButton::clicked, this, [this] { MoveType(1); });
  buttons->addStretch();
  connect(AddButton(buttons, "Сохранить"), &QPushButton::clicked, this, &TFenwaldrixForm::SaveCatalog);
  layout->addLayout(buttons);
  setCentralWidget(central);

  connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFenwaldrixForm::ShowCurrent);
  resize(640, 520);
  SelectRow(0);
  ShowCurrent();
  ShowTitle();
}

// The handler looks up the current row at each keystroke, so one edit serves whichever type is
// selected. It listens to textEdited, which only the user's typing sends; filling the edits from
// ShowCurrent therefore neither writes back to the model nor marks the catalogue as modified.
QLineEdit* TFenwaldrixForm::AddEdit(QFormLayout* form, const char* caption, DraftField field) {
  auto* edit = new QLineEdit(this);
  edit->setAccessibleName(U(caption));
  form->addRow(U(caption), edit);
  connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& text) {
    const int row = CurrentRow();
    if (row < 0) return;
    // The model must take the text before ShowReason runs, because the reason is worked out from
    // the model and not from the edit.
    model_.SetField(row, field, text);
    modified_ = true;
    ShowReason();
    ShowTitle();
  });
  return edit;
}

QPushButton* TFenwaldrixForm::AddButton(QLayout* row, const char* caption) {
  auto* button = new QPushButton(U(caption), this);
  button->setAccessibleName(U(caption));
  row->addWidget(button);
  return button;
}

int TFenwaldrixForm::CurrentRow() const {
  const QModelIndex current = view_->currentIndex();
  return current.isValid() ? current.row() : -1;
}

// A row outside the table is ignored and the selection stays, so callers may pass -1 when the
// table has become empty.
void TFenwaldrixForm::SelectRow(int row) {
  if (row < 0 || row >= model_.rowCount()) return;
  view_->setCurrentIndex(model_.index(row, 0));
}

void TFenwaldrixForm::ShowCurrent() {
  const int row = CurrentRow();
  const bool any = row >= 0;
  // An empty type stands in when no row is current, so the pointers below are valid and the edits
  // turn blank. The order of texts must match the order in which edits_ was filled.
  const TypeDraft none;
  const TypeDraft& type = any ? model_.Types()[static_cast<std::size_t>(row)] : none;
  const std::string* texts[] = {&type.code, &type.name, &type.shortName, &type.group};
  for (int i = 0; i < 4; ++i) {
    edits_[i]->setText(QString::fromStdString(*texts[i]));  // setText sends no textEdited
    edits_[i]->setEnabled(any);
  }
  // The type holding a fixed code keeps it: other parts of the program find it by that code.
  edits_[0]->setReadOnly(any && IsProtected(model_.Types(), static_cast<std::size_t>(row)));
  ShowReason();
}

void TFenwaldrixForm::ShowReason() {
  const int row = CurrentRow();
  reason_->setText(row >= 0 ? model_.Reason(row) : QString());
}

void TFenwaldrixForm::ShowTitle() {
  setWindowTitle(U("Fenwaldrix - ") + QString::fromStdString(path_) + (modified_ ? "*" : ""));
}

void TFenwaldrixForm::AddType() {
  SelectRow(model_.Add());
  modified_ = true;
  ShowCurrent();
  ShowTitle();
  edits_[1]->setFocus();
}

// Removes the current type unless it is the one holding a fixed code, which is refused with a
// message naming its role.
void TFenwaldrixForm::DeleteType() {
  const int row = CurrentRow();
  if (row < 0) return;
  // This reference points into the model's vector and must not be used after Remove.
  const TypeDraft& type = model_.Types()[static_cast<std::size_t>(row)];
  if (IsProtected(model_.Types(), static_cast<std::size_t>(row))) {
    // Dereferencing CodeOfText relies on IsProtected being true only for a code text that can be
    // read.
    Tell(U("Тип с кодом «") + QString::fromStdString(type.code) + U("» нужен программе (") +
         ToQString(FixedRoleOf(*CodeOfText(type.code))) + U("): его нельзя удалить."));
    return;
  }
  model_.Remove(row);
  modified_ = true;
  // The type that moved up into the gap becomes current, or the new last one. With 7 types,
  // deleting row 2 selects min(2, 5) = 2 and deleting row 6 selects min(6, 5) = 5; deleting the
  // only type gives -1, which SelectRow ignores.
  SelectRow(std::min(row, model_.rowCount() - 1));
  // The row number can be the same as before while the type in it is another, so the edits are
  // refilled here instead of relying on currentRowChanged.
  ShowCurrent();
  ShowTitle();
}

void TFenwaldrixForm::MoveType(int by) {
  const int row = CurrentRow();
  const int to = row + by;
  // The test of row is needed beside the test of to: with no current row, -1 + 1 gives 0, which
  // looks like a valid target.
  if (row < 0 || to < 0 || to >= model_.rowCount()) return;
  model_.Move(row, to);
  modified_ = true;
  // Move exchanges the contents of two rows and leaves the selection where it was, so the
  // selection has to follow the type by hand.
  SelectRow(to);
  ShowCurrent();
  ShowTitle();
}

// Returns true only when the file was written; closeEvent relies on this to keep the window open
// otherwise. The rules are checked first so that the offending type can be selected and its reason
// shown.
bool TFenwaldrixForm::SaveCatalog() {
  if (std::optional<std::size_t> bad = FirstProblem(model_.Types())) {
    SelectRow(static_cast<int>(*bad));
    // The number is counted from 1 to agree with the row captions of the table: index 2 is
    // reported as 3.
    Tell(U("Каталог не сохранён.\nТип ") + QString::number(*bad + 1) + ": " + model_.Reason(static_cast<int>(*bad)));
    return false;
  }
  try {
    SaveDrafts(path_, model_.Types());
  } catch (const EInOutError& error) {
    Tell(U("Не удалось сохранить каталог:\n") + QString::fromUtf8(error.what()));
    return false;
  }
  // Reached only after SaveDrafts returned, so a failed save keeps the mark of unsaved changes.
  modified_ = false;
  ShowTitle();
  statusBar()->showMessage(U("Каталог сохранён"), 5000);
  return true;
}

// Closes at once when nothing changed. Otherwise Cancel keeps the window, and so does Save when
// the save fails, so the typed texts are not lost; Discard closes without writing.
void TFenwaldrixForm::closeEvent(QCloseEvent* event) {
  if (!modified_) return event->accept();
  const QMessageBox::StandardButton answer = AskSave();
  if (answer == QMessageBox::Cancel || (answer == QMessageBox::Save && !SaveCatalog()))
    return event->ignore();
  event->accept();
}

void TFenwaldrixForm::Tell(const QString& text) { QMessageBox::warning(this, U("Fenwaldrix"), text); }

QMessageBox::StandardButton TFenwaldrixForm::AskSave() {
  return QMessageBox::question(this, U("Fenwaldrix"), U("Сохранить изменения каталога?"),
                               QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
}

}  // namespace dorvanel::fenwaldrix
