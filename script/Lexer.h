#pragma once
// The script lexer: turns Windows-1251 script text into tokens, one at a time,
// for the one-pass compiler. It owns the read position, so it also frames every
// compile error with the line number (Fail).

#include "Variant.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace dorvanel {

// Token kinds. A single-character token's kind is the character's code.
enum TTokenKind : int {
  tkEnd = 0,
  tkIdentifier = 256,
  tkString = 257,
  tkNumber = 258,
  tkNamedConst = 261,
  tkHexLiteral = 262,
  // Reserved words; the gaps (1026, 1028 to 1030) belong to no word.
  rwProgram = 1000, rwLabel, rwGoto, rwVar, rwBegin, rwEnd, rwAnd, rwOr, rwXor,
  rwNot, rwShl, rwShr, rwDiv, rwMod, rwTrue, rwFalse, rwIf, rwThen, rwElse,
  rwWhile, rwRepeat, rwUntil, rwFor, rwTo, rwDownTo, rwDo,
  rwNil = 1027,
  rwInitialization = 1031, rwFinalization, rwClass, rwType, rwConstructor,
  rwDestructor, rwUses, rwUnit, rwInterface, rwImplementation, rwProcedure,
  rwPrivate, rwPublic, rwProtected, rwPublished, rwFunction, rwConst,
  rwProperty, rwVirtual, rwOverride, rwDynamic, rwRecord, rwForward, rwIndex,
  rwRead, rwWrite, rwStored, rwDefault, rwAbstract,
  tkFirstTypeName = 2000,  // Byte .. Pointer: 2000 to 2019
};

inline bool IsReservedWord(int kind) { return kind >= 1000 && kind < 2000; }
inline bool IsTypeName(int kind) { return kind >= tkFirstTypeName; }

// Value: a Byte 0 for the end and single characters, the named constant's
// index for a named constant, otherwise the token's text (upper-cased for
// words; the text after "0X" for a hexadecimal literal).
struct TToken {
  int Kind = tkEnd;
  TVariant Value;
  // The value as messages quote it ("0" for a single character).
  std::string Text() const;
  // How a message that names an unexpected token shows it: the character
  // itself, "end of text", or the value.
  std::string Spelling() const;
};

// The reserved word or type name spelled by an upper-cased word, or tkEnd.
int ReservedWordKind(std::string_view upperWord);

// The message of every compile error: "Скрипт", LF, and the line and the
// error text in the compiler's frame.
std::string CompileErrorMessage(int line, std::string_view text);

class TLexer {
 public:
  // pump lets the host process pending user-interface messages; it runs
  // before every token, peeks included. It may be empty.
  TLexer(std::string_view source, std::function<void()> pump);

  TToken NextToken();
  TToken PeekToken();
  void Backstep(std::size_t count);

  // 1 + the line feeds before the read position.
  int Line() const;
  // Raises ECompilerError with text framed by the current line number.
  [[noreturn]] void Fail(std::string_view text) const;
  // The same, with "%s" in pattern replaced by arg.
  [[noreturn]] void Fail(std::string_view pattern, std::string_view arg) const;

 private:
  unsigned char ReadByte();
  bool SkipComment(unsigned char first);
  void SkipBlockComment(unsigned char close1, unsigned char close2);
  TToken ReadString(unsigned char quote);
  TToken ReadWord(unsigned char first);
  TToken ClassifyWord(std::string word) const;

  std::string Source;  // a copy: the compiler outlives no caller's buffer
  std::size_t Position = 0;  // may pass the end: reading there gives 0
  bool HexMode = false;
  std::function<void()> Pump;
};

}  // namespace dorvanel
