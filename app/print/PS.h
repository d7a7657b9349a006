#pragma once
// The print preparation window "Подготовка для печати": a list of lines to
// print, gathered from the results of several searches and edited as free
// text. It holds at most 100 lines (lines of text, however the box wraps
// them on screen); whenever its text changes and holds more, the window says
// so and closes. Closing it in any way empties it.

#include <QMainWindow>

#include <functional>
#include <string>

class QPlainTextEdit;
class QToolBar;

namespace dorvanel {

class TDialogs;

class TPS : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr int kMaxLines = 100;

  // `printing` prints a text (Windows-1251, CR LF) as the main window does.
  // The window is a window of its own that belongs to `owner`: it never
  // keeps the program running once the main window is closed.
  TPS(TDialogs& dialogs, std::function<void(const std::string&)> printing, QWidget* owner);

  QPlainTextEdit* m1() const { return m1_; }
  QToolBar* Bar() const { return bar_; }

  // Appends `line` (Windows-1251) as a new last line.
  void AddLine(const std::string& line);
  // The lines, joined by CR LF; the last one has no line break after it.
  std::string Text() const;
  int LineCount() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildBar();
  void TextChanged();
  void ToolButton9Click();

  TDialogs& dialogs_;
  std::function<void(const std::string&)> printing_;
  QPlainTextEdit* m1_;
  QToolBar* bar_ = nullptr;
  bool limiting_ = false;
  // The box holds a line, though it may be an empty one (its document is
  // then empty too).
  bool hasLines_ = false;
};

}  // namespace dorvanel
