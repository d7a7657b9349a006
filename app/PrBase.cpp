/*
 * Counts the base's fields by type once, while the dialog is constructed, and keeps the result
 * only as item text: a name and a number joined by a tab. The delegate turns that tab into a
 * column when an item is painted, and Lines() returns the same text with the tab still in it.
 * Later changes to the base do not reach an open window.
 */
#include "PrBase.h"

#include "QtText.h"
#include "TelBase.h"
#include "TextFold.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace dorvanel {
namespace {

// Draws an item's text with tab stops every 100 dialog units (a dialog unit
// is a quarter of the average character width).
class TabStopDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    // The style then draws only the background, selection and focus; the text is painted by hand
    // below.
    plain.text.clear();
    plain.widget->style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, plain.widget);
    int tabStop = 100 * option.fontMetrics.averageCharWidth() / 4;
    painter->save();
    painter->setPen(option.palette.color(option.state & QStyle::State_Selected
                                             ? QPalette::HighlightedText
                                             : QPalette::Text));
    int x = option.rect.left() + 2;
    const QStringList parts = index.data().toString().split(u'\t');
    for (const QString& part : parts) {
      painter->drawText(QRect(x, option.rect.top(), option.rect.right() - x, option.rect.height()),
                        Qt::AlignLeft | Qt::AlignVCenter, part);
      int end = x + option.fontMetrics.horizontalAdvance(part) - option.rect.left();
      // Goes to the first stop strictly past the text: with an average width of 8, tabStop is 200,
      // so a part ending at 90 is followed at 200, and one ending at exactly 200 at 400.
      x = option.rect.left() + (end / tabStop + 1) * tabStop;
    }
    painter->restore();
  }
};

// Visits every row on each call, so filling the list costs rows times types.
int TotalFields(const TTelBase& base, unsigned char code) {
  int total = 0;
  for (int row = 0; row < base.RowCount(); ++row) total += base.CountFields(row, code);
  return total;
}

}  // namespace

TPrBase::TPrBase(const TTelBase& base, QWidget* parent)
    : QDialog(parent), list_(new QListWidget(this)) {
  setWindowTitle(QString::fromUtf8("Свойства базы."));
  // The view does not own its delegate; having the list as parent gets it deleted.
  list_->setItemDelegate(new TabStopDelegate(list_));
  const std::string names = base.TypeNamesInUse();
  for (std::string_view name : SplitLines(names)) {
    int count = TotalFields(base, base.Types().CodeOfName(name));
    list_->addItem(ToQString(name) + u'\t' + QString::number(count));
  }
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addWidget(buttons);
  resize(320, 240);
}

QStringList TPrBase::Lines() const {
  QStringList lines;
  for (int i = 0; i < list_->count(); ++i) lines << list_->item(i)->text();
  return lines;
}

}  // namespace dorvanel
