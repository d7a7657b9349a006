/*
 * Shows the store's rows through its own model and keeps the hint for the row under the pointer in
 * hint_, updated on mouse moves and shown again when the pointer rests.
 */
#include "RowList.h"

#include "RowListModel.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

namespace dorvanel {

TRowList::TRowList(const TTelBase& base, QWidget* parent)
    : QListView(parent), model_(new TRowListModel(base, this)) {
  setModel(model_);
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setMouseTracking(true);
}

// Qt keeps the current item apart from the selection, so a current row that is not selected gives
// -1.
int TRowList::SelectedRow() const {
  QModelIndex current = currentIndex();
  return current.isValid() && selectionModel()->isSelected(current) ? current.row() : -1;
}

bool TRowList::viewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      UpdateHint(mouse->position().toPoint(), mouse->globalPosition().toPoint());
      break;
    }
    case QEvent::ToolTip:  // the pointer rests: the hint it has
      if (!hint_.isEmpty()) QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), hint_, viewport());
      // Handled here, so the base class does not look for a tool tip of its own.
      return true;
    default:
      break;
  }
  return QListView::viewportEvent(event);
}

void TRowList::UpdateHint(const QPoint& pos, const QPoint& globalPos) {
  // Over empty space indexAt is invalid and the row passed on is -1.
  QString hint = model_->LongForm(indexAt(pos).row());
  if (hint == hint_) return;
  hint_ = hint;
  if (hint_.isEmpty())
    QToolTip::hideText();
  else
    QToolTip::showText(globalPos, hint_, viewport());
}

}  // namespace dorvanel
