/*
 * Colours a script with one left-to-right scan of each line. The block state carries an unclosed
 * string or comment to the next line, so highlightBlock first finishes what the previous line left
 * open and then looks for new comments, strings and words. CloseOf searches for the closing
 * characters, Word asks the lexer about a whole word, and KindAt reads the finished formats back.
 */
#include "ScriptHighlighter.h"

#include "Cp1251.h"
#include "Lexer.h"
#include "QtText.h"

#include <QTextBlock>
#include <QTextDocument>

namespace dorvanel {
namespace {

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == '_'; }

}  // namespace

TScriptHighlighter::TScriptHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
  word_.setForeground(QColor(0, 0, 160));
  word_.setFontWeight(QFont::Bold);
  type_.setForeground(QColor(0, 110, 110));
  string_.setForeground(QColor(160, 0, 0));
  comment_.setForeground(QColor(0, 120, 0));
  comment_.setFontItalic(true);
}

// The end of a string or block comment begun before `from`: the index just
// past its closing characters in *after, or -1 when it runs past the line.
int TScriptHighlighter::CloseOf(State state, const QString& text, int from, int* after) const {
  // Indexed by State, so the entries must follow the enum's order from InBrace = 1; entry 0 only
  // fills the gap, and Plain (-1) must not be passed.
  static const char* const kClose[] = {"", "}", "*)", "*/", "'", "\""};
  const int at = static_cast<int>(text.indexOf(QLatin1String(kClose[state]), from));
  *after = at < 0 ? -1 : at + static_cast<int>(qstrlen(kClose[state]));
  return at;
}

// Colours the word at `at` when the lexer knows it; its end.
int TScriptHighlighter::Word(const QString& text, int at) {
  int end = at;
  while (end < text.size() && IsWordChar(text[end])) ++end;
  const int kind = ReservedWordKind(SysUpper(FromQString(text.mid(at, end - at))));
  if (IsTypeName(kind)) setFormat(at, end - at, type_);
  else if (IsReservedWord(kind)) setFormat(at, end - at, word_);
  return end;
}

void TScriptHighlighter::highlightBlock(const QString& text) {
  setCurrentBlockState(Plain);
  const int size = static_cast<int>(text.size());
  int i = 0;
  // Colours from i, the opening character, through the close and moves i past it; without a close
  // it takes the rest of the line and leaves the state for the next one. In "{ab} x" i goes from 0
  // to 4.
  auto runOn = [&](State state, int from, const QTextCharFormat& format) {
    int after;
    if (CloseOf(state, text, from, &after) < 0) {
      setFormat(i, size - i, format);
      setCurrentBlockState(state);
      i = size;
    } else {
      setFormat(i, after - i, format);
      i = after;
    }
  };
  // Relies on the enum's order: the string states start at InSingle, the comment states lie below
  // it. The first line has no predecessor and gets -1, which is Plain.
  if (const State open = static_cast<State>(previousBlockState()); open != Plain)
    runOn(open, 0, open >= InSingle ? string_ : comment_);
  while (i < size) {
    const QChar c = text[i];
    const QChar next = i + 1 < size ? text[i + 1] : QChar();
    if ((c == '/' || c == '-') && next == c) {
      // What follows a control character within the line is scanned as code again.
      int end = i + 2;
      while (end < size && text[end].unicode() >= 32) ++end;
      setFormat(i, end - i, comment_);
      i = end;
    } else if (c == '{') {
      runOn(InBrace, i + 1, comment_);
    } else if ((c == '(' || c == '/') && next == '*') {
      runOn(c == '(' ? InParenStar : InSlashStar, i + 2, comment_);
    } else if (c == '\'' || c == '"') {
      runOn(c == '\'' ? InSingle : InDouble, i + 1, string_);
    } else if (IsWordChar(c)) {
      i = Word(text, i);
    } else {
      ++i;
    }
  }
}

QString TScriptHighlighter::KindAt(int line, int column) const {
  const QTextBlock block = document()->findBlockByNumber(line);
  for (const QTextLayout::FormatRange& r : block.layout()->formats())
    if (column >= r.start && column < r.start + r.length) {
      if (r.format == word_) return "word";
      if (r.format == type_) return "type";
      if (r.format == string_) return "string";
      if (r.format == comment_) return "comment";
    }
  return {};
}

}  // namespace dorvanel
