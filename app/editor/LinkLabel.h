#pragma once
// A caption that acts like a link: blue and underlined with a hand cursor,
// red while the pointer is over it; a click on it is its command.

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

 private:
  void SetColor(Qt::GlobalColor color);
};

}  // namespace dorvanel
