#pragma once
// The offer to stop a script that has run for a while: a small window,
// without a close box, saying that a script is running, with the button
// "Остановить". It is not modal: the script goes on until the button is pressed.

#include <QDialog>

class QPushButton;

namespace dorvanel {

class TScriptStopDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TScriptStopDialog(QWidget* parent);

  bool StopAsked() const { return stopAsked_; }
  QPushButton* StopButton() const { return stop_; }

 private:
  QPushButton* stop_;
  bool stopAsked_ = false;
};

}  // namespace dorvanel
