#include "DataItemDelegate.h"

#include "OpenDatabase.h"
#include "ColorValue.h"
#include "DataColor.h"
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

TDataItemDelegate::TDataItemDelegate(const TRowIndexModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

QSize TDataItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return {1, itemHeight_};
}

void TDataItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  bool selected = option.state & QStyle::State_Selected;
  painter->save();
  painter->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
  int row = model_.RowAt(index.row());
  const TTelBase* base = db_ ? db_->Rows() : nullptr;
  if (base && row >= 0 && row < base->RowCount()) PaintFields(*painter, option, *base, row, db_->Params());
  painter->restore();
}

// The row's fields of the visible types in row order (what FieldsOfTypes
// gives, read in place): short name, value, the width of a space.
void TDataItemDelegate::PaintFields(QPainter& painter, const QStyleOptionViewItem& option,
                                    const TTelBase& base, int row, const TBaseParams& params) const {
  static const TDataColor kDefaultColors;
  const TDataColor& typeColors = params.TypeColors ? *params.TypeColors : kDefaultColors;
  const std::string& visible = params.VisibleTypes;
  bool selected = option.state & QStyle::State_Selected;
  QFont valueFont = option.font;
  QFont nameFont = valueFont;
  if (params.SmallCaptions) nameFont.setPointSizeF(valueFont.pointSizeF() - 2);
  int spaceWidth = QFontMetrics(valueFont).horizontalAdvance(u' ');
  const QRect& rect = option.rect;
  int x = rect.left();
  for (FieldRef field : base.Row(row)) {
    if (visible.find(static_cast<char>(field.TypeCode)) == std::string::npos) continue;
    if (x > rect.right()) break;  // the rest is outside the item
    TArColor colors = typeColors.ColorOfType(field.TypeCode);
    if (showTypeNames_) {
      painter.setFont(nameFont);
      painter.setPen(selected ? QColor(Qt::white) : ResolveColor(colors.NameColor));
      x = WriteAt(painter, x, rect, ToQString(base.Types().ShortNameOf(field.TypeCode)));
    }
    painter.setFont(valueFont);
    painter.setPen(selected ? QColor(Qt::white) : ResolveColor(colors.ValueColor));
    x = WriteAt(painter, x, rect, OneLine(field.Value)) + spaceWidth;
  }
}

}  // namespace dorvanel
