#pragma once
// The script editor, "Редактор сценария": one for the whole run of the
// program, shown modally by whoever edits a script (a label's script, the
// results list's double-click script), who gives it the text first and
// reads it back however the window was closed. Besides the text it offers
// "Проверить", which compiles the text with the script compiler, without
// running it, and shows the first error with its line.

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;

namespace dorvanel {

class TScriptHighlighter;
class TScriptText;
class TSetupDialogs;

class TfmEditScript : public QDialog {
  Q_OBJECT

 public:
  explicit TfmEditScript(QWidget* parent = nullptr);

  TScriptText* ScriptText() const { return scriptText_; }
  TScriptHighlighter* Highlighter() const { return highlighter_; }
  // Windows-1251, CR LF line ends.
  std::string Text() const;
  void SetText(const std::string& text);

  // Gives the editor `script`, shows it modally and returns its text.
  std::string Edit(const std::string& script, TSetupDialogs& dialogs);

  // "Проверить": true when the text compiles; the verdict is shown below the
  // text and the cursor goes to the line of an error.
  bool Check();
  QString Verdict() const;

 private:
  TScriptText* scriptText_;
  TScriptHighlighter* highlighter_;
  QPushButton* check_;
  QLabel* verdict_;
};

}  // namespace dorvanel
