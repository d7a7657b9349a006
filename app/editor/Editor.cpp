#include "Editor.h"

#include "OpenDatabase.h"
#include "Dialogs.h"
#include "EditPanel.h"
#include "FieldGridModel.h"
#include "LinkLabel.h"
#include "ProgramFolder.h"
#include "QtText.h"
#include "RowList.h"
#include "RowListModel.h"
#include "RowRules.h"
#include "TelBase.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <exception>

namespace dorvanel {
namespace {

constexpr int kFieldSideWidth = 360;
constexpr int kPanelHeight = 174;
constexpr QSize kMinimumClient(325, 241);
constexpr QSize kStartSize(680, 440);
constexpr int kMarkerWidth = 15;
constexpr int kTypeNameWidth = 81;
constexpr int kGridRowHeight = 15;

// "short|long": the tool tip and the status text.
void SetHint(QAction* action, const char* hint) {
  // A hint without a bar splits into one part, which then serves as both texts.
  const QStringList parts = U(hint).split(u'|');
  action->setToolTip(parts.front());
  action->setStatusTip(parts.back());
}

}  // namespace

TEditor::TEditor(TDialogs& dialogs, TOpenDatabase& db, QWidget* owner)
    : QWidget(owner, Qt::Window), dialogs_(dialogs), db_(db), base_(*db.Rows()) {
  setObjectName("Editor");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(U("Редактор базы."));
  BuildCommands();
  BuildLayout();
  Connect();
  ShowRowCount();
  ShowFields(-1);
  setMinimumSize(kMinimumClient);
  resize(kStartSize);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  layout()->activate();  // the splitters take the window's size before their parts' are set
  sides_->setSizes({kStartSize.width() - kFieldSideWidth, kFieldSideWidth});
  fieldParts_->setSizes({fieldParts_->height() - kPanelHeight, kPanelHeight});
  lb_->setFocus();  // the keys of the rows work at once
}

TEditor::~TEditor() = default;

// --- Layout ----------------------------------------------------------------------------

void TEditor::BuildCommands() {
  struct Command {
    QAction*& action;
    const char* name;
    const char* caption;
    const char* hint;
    const char* theme;
    QStyle::StandardPixmap fallback;
    void (TEditor::*handler)();
  };
  const Command commands[] = {
      {stSave_, "stSave", "Сохранить", "Сохранить все изменения|Сохранить все изменения, отмена невозможна.",
       "document-save", QStyle::SP_DialogSaveButton, &TEditor::Save},
      {stDelete_, "stDelete", "Удалить", "Удалить строку|Удалить строку из базы данных.", "edit-delete",
       QStyle::SP_TrashIcon, &TEditor::DeleteRow},
      {stAdd_, "stAdd", "Добавить", "Добавить строку|Добавить пустую строку в базу данных", "list-add",
       QStyle::SP_FileIcon, &TEditor::AddRow},
  };
  tools_ = new QToolBar(U("Строки"));
  tools_->setObjectName("ToolBar");
  tools_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  for (const Command& c : commands) {
    c.action = new QAction(QIcon::fromTheme(c.theme, style()->standardIcon(c.fallback)), U(c.caption), this);
    c.action->setObjectName(c.name);
    SetHint(c.action, c.hint);
    connect(c.action, &QAction::triggered, this, [this, handler = c.handler] { Run([&] { (this->*handler)(); }); });
    tools_->addAction(c.action);
    QWidget* button = tools_->widgetForAction(c.action);
    button->setAccessibleName(U(c.caption));
    button->setAccessibleDescription(c.action->toolTip());
  }
  tools_->setAccessibleName(tools_->windowTitle());
  rowMenu_ = new QMenu(this);
  rowMenu_->addAction(stAdd_);
  rowMenu_->addSeparator();
  rowMenu_->addAction(stDelete_);
  BindKeys();
}

// The keys of the row commands, shown in the row list's menu: Ctrl+S
// anywhere in the editor, Insert and Delete in the row list.
void TEditor::BindKeys() {
  stSave_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  stSave_->setShortcutContext(Qt::WindowShortcut);
  addAction(stSave_);
  stAdd_->setShortcut(QKeySequence(Qt::Key_Insert));
  stDelete_->setShortcut(QKeySequence(Qt::Key_Delete));
  for (QAction* rowCommand : {stAdd_, stDelete_}) rowCommand->setShortcutContext(Qt::WidgetShortcut);
}

void TEditor::BuildLayout() {
  sides_ = new QSplitter(Qt::Horizontal);
  sides_->setObjectName("SplitterRows");
  sides_->setChildrenCollapsible(false);
  sides_->addWidget(BuildRowSide());
  sides_->addWidget(BuildFieldSide());
  // The row list takes the width a larger window gains; the field side keeps its own.
  sides_->setStretchFactor(0, 1);
  sides_->setStretchFactor(1, 0);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(sides_);
  // The handles the user drags carry a name.
  for (QSplitter* splitter : {sides_, fieldParts_}) splitter->handle(1)->setAccessibleName(U("Разделитель"));
}

QWidget* TEditor::BuildRowSide() {
  lb_ = new TRowList(base_);
  lb_->setObjectName("lb");
  lb_->setAccessibleName(U("Строки базы данных"));
  lb_->setContextMenuPolicy(Qt::CustomContextMenu);
  lb_->addActions({stAdd_, stDelete_});  // their keys work in the list
  auto* side = new QWidget;
  auto* layout = new QVBoxLayout(side);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(tools_);
  layout->addWidget(lb_, 1);
  return side;
}

QWidget* TEditor::BuildFieldSide() {
  dg_ = new QTableView;
  dg_->setObjectName("dg");
  dg_->setAccessibleName(U("Записи из строки"));
  grid_ = new TFieldGridModel(copy_, base_.Types(), this);
  dg_->setModel(grid_);
  dg_->setSelectionMode(QAbstractItemView::SingleSelection);
  dg_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dg_->verticalHeader()->hide();
  const int rowHeight = std::max(kGridRowHeight, fontMetrics().height());
  // The header's own minimum, which depends on the style, could otherwise override the small sizes
  // set here.
  dg_->verticalHeader()->setMinimumSectionSize(1);
  dg_->verticalHeader()->setDefaultSectionSize(rowHeight);
  dg_->horizontalHeader()->setFixedHeight(rowHeight);
  dg_->horizontalHeader()->setMinimumSectionSize(1);
  dg_->horizontalHeader()->setHighlightSections(false);
  dg_->horizontalHeader()->setAccessibleName(U("Столбцы записей"));
  dg_->setColumnWidth(TFieldGridModel::kMarker, kMarkerWidth);
  dg_->setColumnWidth(TFieldGridModel::kTypeName, kTypeNameWidth);
  // The viewport is watched rather than the table because its width leaves out the frame and a
  // visible scroll bar, so the value column also adapts when the scroll bar appears.
  dg_->viewport()->installEventFilter(this);

  up_ = new TLinkLabel(U("Вверх"), "lUp");
  down_ = new TLinkLabel(U("Вниз"), "lDown");
  auto* grid = new QWidget;
  auto* moves = new QHBoxLayout;
  moves->addWidget(up_);
  moves->addWidget(down_);
  moves->addStretch(1);
  auto* gridLayout = new QVBoxLayout(grid);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  gridLayout->addLayout(moves);
  gridLayout->addWidget(dg_, 1);

  panel_ = new TEditPanel(base_.Types());
  fieldParts_ = new QSplitter(Qt::Vertical);
  fieldParts_->setObjectName("SplitterFields");
  fieldParts_->setChildrenCollapsible(false);
  fieldParts_->addWidget(grid);
  fieldParts_->addWidget(panel_);
  fieldParts_->setStretchFactor(0, 1);
  fieldParts_->setStretchFactor(1, 0);

  auto* box = new QGroupBox(U("Записи из строки"));
  box->setObjectName("GroupFields");
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(fieldParts_);
  return box;
}

void TEditor::Connect() {
  connect(lb_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    if (!selecting_) Run([this] { SelectRow(); });
  });
  connect(lb_, &QAbstractItemView::clicked, this, [this] { Run([this] { SelectRow(); }); });
  connect(lb_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { stDelete_->setEnabled(lb_->SelectedRow() >= 0); });
  connect(lb_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { rowMenu_->popup(lb_->viewport()->mapToGlobal(pos)); });
  connect(dg_, &QAbstractItemView::pressed, this, [this](const QModelIndex& cell) { PickField(cell); });
  connect(dg_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { grid_->SetMarkerRow(current.row()); });
  connect(up_, &TLinkLabel::clicked, this, [this] { MoveField(true); });
  connect(down_, &TLinkLabel::clicked, this, [this] { MoveField(false); });
  connect(panel_, &TEditPanel::AddField, this, [this] { AddField(); });
  connect(panel_, &TEditPanel::ReplaceField, this, [this] { ReplaceField(); });
  connect(panel_, &TEditPanel::DeleteField, this, [this] { DeleteField(); });
  connect(panel_, &TEditPanel::WriteBack, this, [this] { Run([this] { WriteBack(); }); });
  connect(panel_, &TEditPanel::Paste, this, [this] { Paste(); });
  connect(panel_, &TEditPanel::Browse, this, [this] { Browse(); });
  // Delete in the grid deletes the field, as "^ ^ Удалить ^ ^" does.
  auto* deleteField = new QShortcut(QKeySequence(Qt::Key_Delete), dg_, nullptr, nullptr, Qt::WidgetShortcut);
  connect(deleteField, &QShortcut::activated, this, [this] { DeleteField(); });
  stDelete_->setEnabled(false);
}

// The value column takes what the grid's width leaves.
bool TEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == dg_->viewport() && event->type() == QEvent::Resize) {
    // A viewport 340 wide leaves 340 - 15 - 81 - 3 = 241 for the value. On a very narrow grid the
    // column stops at kMarkerWidth, so the width never turns negative.
    const int rest = dg_->viewport()->width() - dg_->columnWidth(TFieldGridModel::kMarker) -
                     dg_->columnWidth(TFieldGridModel::kTypeName) - 3;
    dg_->setColumnWidth(TFieldGridModel::kValue, std::max(rest, kMarkerWidth));
  }
  return QWidget::eventFilter(watched, event);
}

// A command of the user's that fails is shown in the error box; the rows
// stay as the failure left them, and the window stays usable.
void TEditor::Run(const std::function<void()>& command) {
  // Qt does not support exceptions that leave a slot, so they end here. The command's steps after
  // the throw are skipped; anything not derived from std::exception still passes through.
  try {
    command();
  } catch (const std::exception& error) {
    dialogs_.Error(this, ToQString(error.what()));
  }
}

// A field the database could not hold again is not taken, and the user is
// told why.
void TEditor::Refused(EditResult result) {
  if (const std::string why = RefusalText(result); !why.empty())
    dialogs_.Message(this, ToQString(why), U("Ошибка"), MessageButtons::Ok);
}

// --- Rows --------------------------------------------------------------------------------

void TEditor::SelectListRow(int row) {
  // setCurrentIndex emits its signals before it returns, so the flag covers the handler in
  // Connect. The working copy is not loaded here.
  selecting_ = true;
  lb_->setCurrentIndex(lb_->model()->index(row, 0));
  selecting_ = false;
}

// Removing rows can make Qt choose another current row, which must not load over the working copy;
// hence the flag.
void TEditor::ShowRowCount() {
  selecting_ = true;
  lb_->Model().SetCount(base_.RowCount());
  selecting_ = false;
}

void TEditor::RowsRenumbered() {
  ShowRowCount();
  SelectListRow(-1);
  copy_.Clear();
  ShowFields(0);
}

// When Load returns false the grid stays as it is. Otherwise the grid row is kept if the new row
// has it: from grid row 1 to a row of three fields it stays 1, but from grid row 4 CurrentField
// gives -1 and ShowFields goes to 0.
void TEditor::SelectRow() {
  const int row = lb_->SelectedRow();
  if (row < 0 || !copy_.Load(base_.Row(row))) return;
  ShowFields(CurrentField());
}

// An index outside the store is ignored. SelectRow is called explicitly because SelectListRow
// suppresses the load.
void TEditor::EditRow(int row) {
  if (row < 0 || row >= base_.RowCount()) return;
  SelectListRow(row);
  lb_->scrollTo(lb_->currentIndex());
  SelectRow();
}

// The count must grow before the selection, or the list has no such index yet. The working copy is
// left alone, so its fields can be written into the new row next.
void TEditor::AddRow() {
  const int row = base_.AddRow();
  ShowRowCount();
  SelectListRow(row);
  lb_->scrollTo(lb_->currentIndex());
  emit RowsChanged(false);
}

// Any answer but Yes keeps the row. Listeners hear of the renumbering before the next row is
// selected, and the working copy keeps its fields even when they came from the deleted row.
void TEditor::DeleteRow() {
  const int row = lb_->SelectedRow();
  if (row < 0) return;
  if (dialogs_.Message(this, U("Вы уверены что хотите удалить выделеную строку?"),
                       U("Внимание!!! Удаление строки!"), MessageButtons::YesNo) != MessageAnswer::Yes)
    return;
  base_.DeleteRow(row);
  ShowRowCount();
  emit RowsChanged(true);
  if (int next = SelectionAfterDelete(row, base_.RowCount()); next >= 0) SelectListRow(next);
}

// Empty rows go first. A failure to write leaves the file as it was and
// the rows in memory, to be saved again.
void TEditor::Save() {
  if (RemoveEmptyRows(base_) > 0) {
    ShowRowCount();
    emit RowsChanged(true);
  }
  try {
    db_.SaveRows();
  } catch (const EReadOnlyBase&) {
    dialogs_.Error(this, ToQString(EReadOnlyBase::UserText()));
  } catch (const std::exception& error) {
    dialogs_.Error(this, U("Не удалось сохранить базу данных:\n%1\n\nИзменения остались в памяти, "
                           "их можно сохранить ещё раз.")
                             .arg(ToQString(error.what())));
  }
}

// --- The working copy ----------------------------------------------------------------------

int TEditor::CurrentField() const {
  // The count is checked because the grid shows padding rows while the working copy is empty: a
  // current grid row 5 then gives -1.
  const QModelIndex current = dg_->currentIndex();
  return current.isValid() && current.row() < copy_.Count() ? current.row() : -1;
}

// The grid follows the working copy; `current` becomes the grid's current
// row, kept within the fields.
void TEditor::ShowFields(int current) {
  // The model must have its new rows before an index is taken from it. The early return also keeps
  // clamp from getting an upper bound of -1.
  grid_->Update();
  if (copy_.Empty()) {
    grid_->SetMarkerRow(-1);
    return;
  }
  const int row = std::clamp(current, 0, copy_.Count() - 1);
  // The marker cell is not enabled and so cannot become current; the type name cell stands for the
  // row.
  dg_->setCurrentIndex(grid_->index(row, TFieldGridModel::kTypeName));
  // Needed although Connect also sets the marker: no signal comes when the current row stays the
  // same.
  grid_->SetMarkerRow(row);
}

// Presses on the marker column or on a padding row have no field to load.
void TEditor::PickField(const QModelIndex& cell) {
  if (cell.column() == TFieldGridModel::kMarker || cell.row() >= copy_.Count()) return;
  panel_->LoadField(copy_.Fields()[static_cast<std::size_t>(cell.row())]);
  grid_->SetMarkerRow(cell.row());
}

// The type box gets the focus even when the field is refused, ready for the next entry.
void TEditor::AddField() {
  panel_->FocusTypeBox();
  const EditResult result = copy_.Add(base_.Types(), panel_->Input());
  Refused(result);
  if (result == EditResult::Done) ShowFields(CurrentField());
}

void TEditor::ReplaceField() {
  const EditResult result = copy_.Replace(CurrentField(), base_.Types(), panel_->Input());
  Refused(result);
  if (result == EditResult::Done) ShowFields(CurrentField());
}

// The index is read before the deletion: with three fields and the last one current, ShowFields(2)
// clamps to 1, the new last field.
void TEditor::DeleteField() {
  const int current = CurrentField();
  if (copy_.Delete(current) == EditResult::Done) ShowFields(current);
}

void TEditor::MoveField(bool up) {
  const int current = CurrentField();
  ShowFields(up ? copy_.MoveUp(current) : copy_.MoveDown(current));
}

void TEditor::Paste() {
  panel_->PasteIntoShown([this] { ReplaceField(); });
}

void TEditor::WriteBack() {
  const int row = lb_->SelectedRow();
  if (row < 0) return;
  copy_.WriteBack(base_, row);
  lb_->Model().Repaint();
  emit RowsChanged(false);
  if (panel_->AddRowAfterUpdate()) AddRow();
  if (panel_->HomeAfterUpdate() && !copy_.Empty()) {
    ShowFields(0);
    panel_->LoadField(copy_.Fields().front());
  }
}

// Files: the chosen path becomes the value, which can still be typed.
void TEditor::Browse() {
  const QString current = panel_->Line();
  const QString folder = current.isEmpty() ? QString() : QFileInfo(InProgramFolder(current)).absolutePath();
  const QString path = dialogs_.OpenFile(this, U("Все файлы (*)"), folder);
  if (path.isEmpty()) return;
  if (ToQString(FromQString(path)) != path) {
    dialogs_.Message(this, U("Путь к файлу содержит символы, которых нет в кодировке Windows-1251:\n%1").arg(path),
                     U("Ошибка"), MessageButtons::Ok);
    return;
  }
  panel_->SetLine(path);
}

}  // namespace dorvanel
