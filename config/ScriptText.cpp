/*
 * A plain text editor whose left viewport margin is covered by a child widget with the line
 * numbers. The margin's width follows the digits of the line count, the resize event lays the
 * child over it, and updateRequest moves or repaints it along with the text. The child passes its
 * paint event back to the editor, because the block geometry needed for it is protected there.
 */
#include "ScriptText.h"

#include <QPainter>
#include <QTextBlock>

namespace dorvanel {

// The margin only paints; the text area says what.
class TScriptText::Numbers : public QWidget {
 public:
  explicit Numbers(TScriptText* text) : QWidget(text), text_(text) {}
  QSize sizeHint() const override { return {text_->NumbersWidth(), 0}; }

 protected:
  void paintEvent(QPaintEvent* event) override { text_->PaintNumbers(event); }

 private:
  TScriptText* text_;
};

TScriptText::TScriptText(QWidget* parent) : QPlainTextEdit(parent), numbers_(new Numbers(this)) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { setViewportMargins(NumbersWidth(), 0, 0, 0); });
  connect(this, &QPlainTextEdit::updateRequest, this, &TScriptText::UpdateNumbers);
  setViewportMargins(NumbersWidth(), 0, 0, 0);
}

int TScriptText::NumbersWidth() const {
  const int digits = static_cast<int>(QString::number(std::max(1, blockCount())).size());
  return 6 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(2, digits);
}

void TScriptText::GoToLine(int line) {
  // Blocks count from 0. A line outside the text gives an invalid block, and the cursor stays
  // where it was.
  const QTextBlock block = document()->findBlockByNumber(line - 1);
  if (!block.isValid()) return;
  setTextCursor(QTextCursor(block));
  centerCursor();
}

void TScriptText::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  const QRect r = contentsRect();
  numbers_->setGeometry(r.left(), r.top(), NumbersWidth(), r.height());
}

void TScriptText::UpdateNumbers(const QRect& rect, int dy) {
  // A nonzero dy means the text scrolled, so the pixels already painted are moved; otherwise just
  // the changed strip is repainted.
  if (dy) numbers_->scroll(0, dy);
  else numbers_->update(0, rect.y(), numbers_->width(), rect.height());
}

void TScriptText::PaintNumbers(QPaintEvent* event) {
  QPainter painter(numbers_);
  painter.fillRect(event->rect(), palette().color(QPalette::Window));
  painter.setPen(palette().color(QPalette::PlaceholderText));
  painter.setFont(font());
  QTextBlock block = firstVisibleBlock();
  // Block geometry is in document coordinates; contentOffset() turns it into viewport coordinates,
  // so each number stands beside its line.
  int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
  for (; block.isValid() && top <= event->rect().bottom(); block = block.next()) {
    const int height = qRound(blockBoundingRect(block).height());
    if (block.isVisible() && top + height >= event->rect().top())
      painter.drawText(0, top, numbers_->width() - 3, fontMetrics().height(), Qt::AlignRight,
                       QString::number(block.blockNumber() + 1));
    top += height;
  }
}

}  // namespace dorvanel
