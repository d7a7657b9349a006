#pragma once
// A caption that acts like a link: blue and underlined with a hand cursor,
// red while the pointer is over it; a click on it is its command. It can be
// reached with Tab as well (red while it has the focus) and given with Space
// or Enter, so the keyboard alone can edit.

#include <QLabel>

namespace dorvanel {

class TLinkLabel : public QLabel {
  Q_OBJECT

 public:
  TLinkLabel(const QString& caption, const char* name, QWidget* parent = nullptr);

 signals:
  void clicked();

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void ShowState();

  bool hovered_ = false;
};

}  // namespace dorvanel
