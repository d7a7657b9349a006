#pragma once
// The text area of the script editor: plain text without wrapping (both
// scroll bars), in a monospace font, with the line numbers in a margin on
// the left, so the line of a compile error can be found.

#include <QPlainTextEdit>

namespace dorvanel {

class TScriptText : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TScriptText(QWidget* parent = nullptr);

  int NumbersWidth() const;
  // Puts the cursor at the start of `line` (1-based) and shows it.
  void GoToLine(int line);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  class Numbers;
  void PaintNumbers(QPaintEvent* event);
  void UpdateNumbers(const QRect& rect, int dy);

  QWidget* numbers_;
};

}  // namespace dorvanel
