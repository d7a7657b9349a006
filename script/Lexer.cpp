/*
 * Splits script text into tokens on demand. NextToken skips blanks and comments, then chooses by
 * the first byte: a single character, the end, a quoted string, or a word that ReadWord collects
 * and ClassifyWord sorts. These steps share Position, and looking ahead works by moving it back.
 * Errors leave through Fail, which takes the line from that same Position, so where reading stands
 * at the time decides the line reported.
 */
#include "Lexer.h"
#include "Cp1251Literal.h"

#include "Cp1251.h"
#include "HostTables.h"
#include "ScriptErrors.h"

#include <algorithm>
#include <array>
#include <string>

namespace dorvanel {
namespace {

// The reserved words in kind order; "" marks a kind that no word has.
constexpr std::array<std::string_view, 60> kReservedWords = {
    "PROGRAM", "LABEL", "GOTO", "VAR", "BEGIN", "END", "AND", "OR", "XOR",
    "NOT", "SHL", "SHR", "DIV", "MOD", "TRUE", "FALSE", "IF", "THEN", "ELSE",
    "WHILE", "REPEAT", "UNTIL", "FOR", "TO", "DOWNTO", "DO", "", "NIL", "", "",
    "", "INITIALIZATION", "FINALIZATION", "CLASS", "TYPE", "CONSTRUCTOR",
    "DESTRUCTOR", "USES", "UNIT", "INTERFACE", "IMPLEMENTATION", "PROCEDURE",
    "PRIVATE", "PUBLIC", "PROTECTED", "PUBLISHED", "FUNCTION", "CONST",
    "PROPERTY", "VIRTUAL", "OVERRIDE", "DYNAMIC", "RECORD", "FORWARD", "INDEX",
    "READ", "WRITE", "STORED", "DEFAULT", "ABSTRACT"};

constexpr std::array<std::string_view, 20> kTypeNames = {
    "BYTE", "WORD", "LONGINT", "INTEGER", "SHORTINT", "CARDINAL", "SMALLINT",
    "REAL", "SINGLE", "DOUBLE", "EXTENDED", "COMP", "CURRENCY", "BOOLEAN",
    "BYTEBOOL", "WORDBOOL", "LONGBOOL", "STRING", "VARIANT", "POINTER"};

constexpr std::string_view kSingleChars = "#$%&()*+,-./:;<=>[]^|~@";

bool IsBlank(unsigned char c) { return c >= 1 && c <= 32; }

bool IsSingleChar(unsigned char c) {
  return c != 0 && kSingleChars.find(static_cast<char>(c)) != std::string_view::npos;
}

// Quotes, braces and the 0 read at the end also close a word, though kSingleChars has none of
// them. Bytes such as ! and ? are not delimiters, so a?b is read as one word, which ClassifyWord
// then refuses.
bool IsDelimiter(unsigned char c) {
  return c <= 32 || (c >= 34 && c <= 47) || (c >= 58 && c <= 62) || c == 64 ||
         c == 91 || c == 93 || c == 94 || (c >= 123 && c <= 126);
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(unsigned char c) { return IsDigit(c) || (c >= 'A' && c <= 'F'); }

// Tested on upper-cased bytes: Latin capitals, "_" and А to Я.
bool IsIdentStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || c == '_' || (c >= 0xC0 && c <= 0xDF); }
bool IsIdentChar(unsigned char c) { return IsIdentStart(c) || IsDigit(c); }

TToken MakeToken(int kind, std::string text) { return {kind, TVariant::String(std::move(text))}; }
TToken MakeCharToken(int kind) { return {kind, TVariant::Byte(0)}; }

}  // namespace

std::string TToken::Text() const { return Value.ToText(); }

std::string TToken::Spelling() const {
  if (Kind == tkEnd) return "end of text";
  if (Kind < tkIdentifier) return std::string(1, static_cast<char>(Kind));
  return Text();
}

// The place in a table gives the kind: NIL stands at 27 and gives 1027, STRING stands at 17 among
// the types and gives 2017. The reserved words must therefore keep the order and the gaps of
// TTokenKind.
int ReservedWordKind(std::string_view upperWord) {
  auto word = std::find(kReservedWords.begin(), kReservedWords.end(), upperWord);
  // Without the empty test, an empty word would match the first gap and return 1026.
  if (!upperWord.empty() && word != kReservedWords.end())
    return 1000 + static_cast<int>(word - kReservedWords.begin());
  auto type = std::find(kTypeNames.begin(), kTypeNames.end(), upperWord);
  if (type != kTypeNames.end()) return tkFirstTypeName + static_cast<int>(type - kTypeNames.begin());
  return tkEnd;
}

std::string CompileErrorMessage(int line, std::string_view text) {
  // "Скрипт" LF "Синтаксическая ошибка в (<line>): " CR LF <text> "."
  std::string message = "Скрипт\n"_cp;
  message += "Синтаксическая ошибка в ("_cp;
  message += std::to_string(line);
  message += "): \r\n";
  message += text;
  message += '.';
  return message;
}

TLexer::TLexer(std::string_view source, std::function<void()> pump)
    : Source(source), Pump(std::move(pump)) {}

int TLexer::Line() const {
  // Reading at the end moves Position beyond the text, so it is clamped before an iterator is made
  // from it.
  auto end = Source.begin() + static_cast<std::ptrdiff_t>(std::min(Position, Source.size()));
  return 1 + static_cast<int>(std::count(Source.begin(), end, '\n'));
}

void TLexer::Fail(std::string_view text) const {
  throw ECompilerError(CompileErrorMessage(Line(), text), Line());
}

void TLexer::Fail(std::string_view pattern, std::string_view arg) const {
  std::string text(pattern);
  // Replaces the first %s only; a %s inside arg is left as it stands.
  if (auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, arg);
  Fail(text);
}

// Position is unsigned, so the step is limited to what has been read instead of wrapping below 0.
void TLexer::Backstep(std::size_t count) { Position -= std::min(count, Position); }

unsigned char TLexer::ReadByte() {
  unsigned char c = Position < Source.size() ? static_cast<unsigned char>(Source[Position]) : 0;
  // Advances at the end of the text too, so that Backstep(1) undoes exactly one read there as
  // anywhere else.
  ++Position;
  return c;
}

// Reads a real token and puts Position back, so errors in the token are raised by the peek
// already. HexMode needs no restoring, because reading the same token again leaves it the same.
TToken TLexer::PeekToken() {
  std::size_t saved = Position;
  TToken token = NextToken();
  Position = saved;
  return token;
}

TToken TLexer::NextToken() {
  if (Pump) Pump();
  for (;;) {
    unsigned char c = ReadByte();
    while (IsBlank(c)) c = ReadByte();
    // Must come before the single-character test, which would otherwise return the opening / or -
    // or ( as a token. After a comment the loop starts over, so a long row of comments neither
    // deepens the stack nor calls Pump again.
    if (SkipComment(c)) continue;
    if (IsSingleChar(c)) {
      // Holds until the next single-character token: in $1F; the $ turns it on, 1F passes as a
      // number, and the semicolon turns it off.
      HexMode = c == '$';
      return MakeCharToken(c);
    }
    if (c == 0) return MakeCharToken(tkEnd);
    if (c == '\'' || c == '"') return ReadString(c);
    if (c == '{') {
      SkipBlockComment('}', 0);
      continue;
    }
    return ReadWord(c);
  }
}

// Skips a comment that starts with c and the byte after it ("//", "--", "(*",
// "/*"); true when one was skipped. Otherwise the read position is back after c.
bool TLexer::SkipComment(unsigned char first) {
  if (first != '/' && first != '-' && first != '(') return false;
  unsigned char second = ReadByte();
  // Two minus signs in a row open a comment, so a--1 yields only a, while a- -1 yields all four
  // tokens.
  if ((first == '/' || first == '-') && second == first) {
    unsigned char c = ReadByte();
    while (c >= 32) c = ReadByte();
    if (c == 0) Backstep(1);  // the end of text is then read as the end token
    return true;
  }
  if ((first == '/' || first == '(') && second == '*') {
    SkipBlockComment('*', first == '(' ? ')' : '/');
    return true;
  }
  Backstep(1);
  return false;
}

// Skips to the closing byte (or pair, when close2 is not 0) and past it.
void TLexer::SkipBlockComment(unsigned char close1, unsigned char close2) {
  for (;;) {
    unsigned char c = ReadByte();
    if (c == 0) Fail("Unexpected EOF in comment block");
    if (c != close1) continue;
    if (close2 == 0) return;
    if (ReadByte() == close2) return;
    Backstep(1);  // "**/" must still close
  }
}

// The first matching quote ends the string and nothing is escaped. The other kind of quote and
// line breaks are kept as text.
TToken TLexer::ReadString(unsigned char quote) {
  std::string text;
  for (unsigned char c = ReadByte(); c != quote; c = ReadByte()) {
    if (c == 0) Fail("Unexpected EOF in string constant declaration");
    text += static_cast<char>(c);
  }
  return MakeToken(tkString, std::move(text));
}

TToken TLexer::ReadWord(unsigned char first) {
  std::string word(1, static_cast<char>(first));
  for (unsigned char c = ReadByte(); !IsDelimiter(c); c = ReadByte()) word += static_cast<char>(c);
  // Gives the delimiter back as the start of the next token. It has to happen before ClassifyWord:
  // with a line feed already consumed, an error in the word would be reported one line too low.
  Backstep(1);
  return ClassifyWord(SysUpper(word));
}

// Reserved words and type names win over named constants, and those over plain identifiers, so a
// constant spelled like a reserved word is never found. The constant lookup needs a started
// engine. The word holds at least one byte, which ReadWord puts there.
TToken TLexer::ClassifyWord(std::string word) const {
  // Every byte of the word from `from` on passes the test.
  auto all = [&word](std::size_t from, bool (*test)(unsigned char)) {
    return std::all_of(word.begin() + static_cast<std::ptrdiff_t>(from), word.end(),
                       [test](char c) { return test(static_cast<unsigned char>(c)); });
  };
  if (IsIdentStart(static_cast<unsigned char>(word[0]))) {
    if (!all(1, IsIdentChar)) Fail("Bad identifier name <%s>", word);
    if (int kind = ReservedWordKind(word); kind != tkEnd) return MakeToken(kind, std::move(word));
    if (int index = ResConstList().IndexOf(word); index >= 0) return {tkNamedConst, TVariant::Integer(index)};
    return MakeToken(tkIdentifier, std::move(word));
  }
  // Tested before the digits, since X is not one: 0x1f arrives as 0X1F and yields the text 1F.
  if (word.size() > 1 && word[1] == 'X') return MakeToken(tkHexLiteral, word.substr(2));
  // A point is a delimiter, so 12.5 comes out as three tokens: 12, the point and 5. Without a
  // preceding $, 12AB fails here.
  if (!all(0, HexMode ? IsHexDigit : IsDigit)) Fail("Bad identifier <%s>", word);
  return MakeToken(tkNumber, std::move(word));
}

}  // namespace dorvanel
