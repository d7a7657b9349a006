/*
 * Shows search results as a list of row numbers and turns each into text or a hint only when
 * asked. Row numbers go into the model, the delegate paints them, and this widget supplies the
 * accessible text, the pop-up hints and the status bar text from the same open database. Mouse
 * moves drive the hints: the item under the pointer gives a text, which is compared with the
 * stored one, and only a change is passed on. Without a database, or for a row outside its store,
 * texts come out empty.
 */
#include "DataListBox.h"

#include "OpenDatabase.h"
#include "ColorValue.h"
#include "DataItemDelegate.h"
#include "QtText.h"
#include "RowIndexModel.h"
#include "TelBase.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QStatusTipEvent>
#include <QToolTip>

namespace dorvanel {
namespace {

constexpr int kHintShowMs = 5000;

// Brings line ends to a bare "\n", which FitToWidth splits on: "a\r\nb\r\n" becomes "a\nb", with
// no blank line at the end of the tip.
QString HintLines(const std::string& text) {
  QString hint = ToQString(text);
  hint.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  while (hint.endsWith(u'\n')) hint.chop(1);
  return hint;
}

}  // namespace

// The delegate keeps a reference to the model, so model_ has to be constructed before delegate_.
TDataListBox::TDataListBox(QWidget* parent)
    : QListView(parent),
      model_(std::make_unique<TRowIndexModel>()),
      delegate_(new TDataItemDelegate(*model_, this)),
      dubleClickScript_(DefaultDubleClickScript()),
      background_(kClWindow) {
  setModel(model_.get());
  setItemDelegate(delegate_);
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Without tracking, moves arrive only while a button is held, and the hint would not follow the
  // pointer.
  setMouseTracking(true);
  model_->SetAccessibleText([this](int row) { return ItemText(row); });
  connect(this, &QListView::doubleClicked, this, [this] { RunDoubleClickScript(); });
  SetBackgroundColor(background_);
}

// Members are destroyed before the QListView base, so the view must let go of the model while it
// still exists.
TDataListBox::~TDataListBox() { setModel(nullptr); }

const std::string& TDataListBox::DefaultDubleClickScript() {
  static const std::string script =
      "var i:integer;begin i:=CurrentRow; if i>=0 then showmessage(StringAll(i,eoln,' '));end.";
  return script;
}

void TDataListBox::AddIndex(int row) { model_->AddIndex(row); }
void TDataListBox::ApplyCount() { model_->ApplyCount(); }
void TDataListBox::SetCapacity(int capacity) { model_->SetCapacity(capacity); }
int TDataListBox::RowAt(int item) const { return model_->RowAt(item); }
int TDataListBox::Count() const { return model_->Count(); }
int TDataListBox::Capacity() const { return model_->Capacity(); }
int TDataListBox::ItemCount() const { return model_->rowCount(); }

void TDataListBox::Clear() {
  model_->Clear();
  hint_.clear();
}

int TDataListBox::SelectedCount() const {
  return static_cast<int>(selectionModel()->selectedIndexes().size());
}

// Returns a row of the store, not an item number; -1 when no item or several are selected.
int TDataListBox::SelectedRow() const {
  if (SelectedCount() != 1 || !currentIndex().isValid()) return -1;
  return RowAt(currentIndex().row());
}

bool TDataListBox::ShowTypeNames() const { return delegate_->ShowTypeNames(); }

void TDataListBox::SetShowTypeNames(bool on) {
  delegate_->SetShowTypeNames(on);
  viewport()->update();
}

void TDataListBox::SetItemHeight(int height) {
  delegate_->SetItemHeight(height);
  // The view caches the one item size of a uniform list.
  setUniformItemSizes(false);
  setUniformItemSizes(true);
  scheduleDelayedItemsLayout();
}

// QFontInfo gives the pixel size even of a font set in points. The added quarter is rounded down:
// 13 pixels give 13 + 3 = 16.
int TDataListBox::ItemHeightFor(const QFont& font) {
  const int pixels = QFontInfo(font).pixelSize();
  return pixels + pixels / 4;
}

int TDataListBox::ItemHeight() const { return delegate_->ItemHeight(); }

// The delegate fills unselected items with the palette's Base, so this colours the items as well
// as the empty space.
void TDataListBox::SetBackgroundColor(std::uint32_t color) {
  background_ = color;
  QPalette p = palette();
  p.setColor(QPalette::Base, ResolveColor(color));
  setPalette(p);
}

// Both pointers must change together: painting reads the delegate's, texts and hints read this
// one.
void TDataListBox::SetDatabase(const TOpenDatabase* db) {
  db_ = db;
  delegate_->SetDatabase(db);
}

// Takes a store row, whereas HintOfItem takes a list item. simplified() turns line breaks and runs
// of spaces into single spaces.
QString TDataListBox::ItemText(int row) const {
  const TTelBase* base = db_ ? db_->Rows() : nullptr;
  if (!base || row < 0 || row >= base->RowCount()) return {};
  return ToQString(base->RowTextOfTypes(row, db_->Params().VisibleTypes, ShowTypeNames())).simplified();
}

std::string TDataListBox::HintOfItem(int item) const {
  const TTelBase* base = db_ ? db_->Rows() : nullptr;
  if (!base || item < 0 || item >= ItemCount()) return {};
  int row = RowAt(item);
  if (row < 0 || row >= base->RowCount()) return {};
  if (db_->Params().HintAll) return base->RowText(row, true, "-", "\r\n");
  return base->RowTextOfTypes(row, db_->Params().VisibleTypes, true);
}

void TDataListBox::RunDoubleClickScript() { emit ScriptRequested(dubleClickScript_); }

bool TDataListBox::viewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      UpdateHint(mouse->position().toPoint(), mouse->globalPosition().toPoint());
      break;
    }
    case QEvent::ToolTip:
      // Handled here entirely, so the base class does not put up a tip of its own.
      ShowHint(static_cast<QHelpEvent*>(event)->globalPos());
      return true;
    case QEvent::Leave:
      hint_.clear();  // coming back onto a row is a change of hint again
      break;
    default:
      break;
  }
  return QListView::viewportEvent(event);
}

// Texts are compared, not items, so moving between rows with equal hints changes nothing. With
// HintConst the tip follows at once, and an empty hint hides it; otherwise it waits for the
// ToolTip event.
void TDataListBox::UpdateHint(const QPoint& pos, const QPoint& globalPos) {
  QModelIndex item = indexAt(pos);
  QString hint = item.isValid() ? HintLines(HintOfItem(item.row())) : QString();
  if (hint == hint_) return;
  hint_ = hint;
  // The long part of the list's hint goes to the status bar like any other.
  QString longHint = hint_.isEmpty() ? statusTip() : QString(hint_).replace(QLatin1String("\n"), QLatin1String("  "));
  QStatusTipEvent tip(longHint);
  QCoreApplication::sendEvent(this, &tip);
  if (db_ && db_->Params().HintConst) ShowHint(globalPos);
}

void TDataListBox::ShowHint(const QPoint& globalPos) {
  if (hint_.isEmpty()) {
    QToolTip::hideText();
    return;
  }
  // Row hints start at the list's left edge, below the pointer, and are at
  // most as wide as the list: longer lines wrap. The tool tip itself adds
  // (2, 16) to the point it is given.
  QPoint at(viewport()->mapToGlobal(QPoint(0, 0)).x() - 2, globalPos.y());
  QToolTip::showText(at, FitToWidth(hint_, viewport()->width()), viewport(), QRect(), kHintShowMs);
}

QString TDataListBox::FitToWidth(const QString& hint, int width) const {
  QFontMetrics metrics(QToolTip::font());
  bool fits = true;
  for (const QString& line : hint.split(u'\n')) fits = fits && metrics.horizontalAdvance(line) <= width;
  if (fits) return hint;
  // Escaping comes first, so "<" in a value stays text while the added breaks work as markup.
  QString html = hint.toHtmlEscaped().replace(u'\n', QLatin1String("<br>"));
  // The text is filled in last, so a "%1" inside a value is not taken for a placeholder.
  return QString("<table width=%1><tr><td>%2</td></tr></table>").arg(width).arg(html);
}

}  // namespace dorvanel
