#include "DataItemDelegate.h"

#include "ColorValue.h"
#include "QtText.h"
#include "RowIndexModel.h"
#include "TelBase.h"

#include <QPainter>

namespace dorvanel {
namespace {

// A painted value stays on its one line: line breaks of multi-line values
// are shown as spaces.
QString OneLine(std::string_view value) {
  QString text = ToQString(value);
  for (QChar& c : text)
    if (c == u'\r' || c == u'\n') c = u' ';
  return text;
}

// Writes `text` at (x, top) and returns the x after it.
int WriteAt(QPainter& painter, int x, const QRect& rect, const QString& text) {
  QFontMetrics metrics(painter.font());
  painter.drawText(QRect(x, rect.top(), rect.right() + 1 - x, rect.height()),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  return x + metrics.horizontalAdvance(text);
}

}  // namespace

TDataItemDelegate::TDataItemDelegate(const TRowIndexModel& model, const TListDisplay& display,
                                     QObject* parent)
    : QStyledItemDelegate(parent), model_(model), display_(display) {}

QSize TDataItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return {1, itemHeight_};
}

void TDataItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  const QRect& rect = option.rect;
  bool selected = option.state & QStyle::State_Selected;
  painter->save();
  painter->fillRect(rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
  int row = model_.RowAt(index.row());
  const TTelBase* base = CurrentBase.get();
  if (base && row >= 0 && row < base->RowCount()) {
    QFont valueFont = option.font;
    QFont nameFont = valueFont;
    if (display_.SmallCaptions) nameFont.setPointSizeF(valueFont.pointSizeF() - 2);
    int spaceWidth = QFontMetrics(valueFont).horizontalAdvance(u' ');
    int x = rect.left();
    for (const DataRec& field : base->FieldsOfTypes(row, display_.VisibleTypes)) {
      if (x > rect.right()) break;  // the rest is outside the item
      TArColor colors = display_.TypeColors.ColorOfType(field.TypeCode);
      if (display_.ShowTypeNames) {
        painter->setFont(nameFont);
        painter->setPen(selected ? QColor(Qt::white) : ResolveColor(colors.NameColor));
        x = WriteAt(*painter, x, rect, ToQString(base->Types().ShortNameOf(field.TypeCode)));
      }
      painter->setFont(valueFont);
      painter->setPen(selected ? QColor(Qt::white) : ResolveColor(colors.ValueColor));
      x = WriteAt(*painter, x, rect, OneLine(field.Value)) + spaceWidth;
    }
  }
  painter->restore();
}

}  // namespace dorvanel
