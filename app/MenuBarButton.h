#pragma once
// A button of the main-menu bar (tb0): drops down one main menu and draws
// itself when hot or pressed; the plain state is drawn the default way.

#include <QToolButton>

namespace dorvanel {

class TMenuBarButton : public QToolButton {
  Q_OBJECT

 public:
  TMenuBarButton(const QString& caption, QMenu* menu, QWidget* parent = nullptr);

  enum class State { Plain, Hot, Selected };
  State DrawState() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool PointerOver() const;
};

}  // namespace dorvanel
