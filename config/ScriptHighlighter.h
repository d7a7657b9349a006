#pragma once
// Colours a script as the lexer reads it: reserved words and type names
// (the lexer's own word tables, through ReservedWordKind), strings in single
// or double quotes, line comments ("//", "--", ended by any control
// character) and block comments ("{ }", "(* *)", "/* */"). Strings and
// block comments may run over several lines.

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace dorvanel {

class TScriptHighlighter : public QSyntaxHighlighter {
  Q_OBJECT

 public:
  explicit TScriptHighlighter(QTextDocument* document);

  // What the highlighter gave the character at `column` of line `line`
  // (0-based), for tests: "word", "type", "string", "comment" or "".
  QString KindAt(int line, int column) const;

 protected:
  void highlightBlock(const QString& text) override;

 private:
  // Where a block ended, carried into the next one.
  enum State { Plain = -1, InBrace = 1, InParenStar, InSlashStar, InSingle, InDouble };

  int CloseOf(State state, const QString& text, int from, int* after) const;
  int Word(const QString& text, int at);

  QTextCharFormat word_, type_, string_, comment_;
};

}  // namespace dorvanel
