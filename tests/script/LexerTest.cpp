// The lexer: comments, strings, words, reserved words, the hexadecimal mode,
// its four messages and the line numbers of the error frame.
#include "Lexer.h"

#include "Cp1251Literal.h"
#include "ErrorText.h"
#include "ScriptEngine.h"
#include "ScriptErrors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dorvanel {
namespace {

// Runs each test with the engine started, as the lexer's tests also use its shared list of named
// constants.
class LexerTest : public ::testing::Test {
 protected:
  void SetUp() override { StartScriptEngine(); }
  void TearDown() override { StopScriptEngine(); }
};

// "kind:text" per token up to and including the end token.
std::string Tokens(std::string_view source) {
  TLexer lexer(source, {});
  std::string out;
  for (;;) {
    TToken token = lexer.NextToken();
    if (!out.empty()) out += ' ';
    // Tokens without a text of their own print 0, so "/" becomes "47:0", its character code being
    // the kind.
    out += std::to_string(token.Kind) + ":" + token.Text();
    // The check follows the append, so the end token is part of the output, even for an empty
    // source.
    if (token.Kind == tkEnd) return out;
  }
}

// The error text inside the compile error frame.
std::string LexError(std::string_view source) {
  try {
    // The token list is dropped: reading to the end only serves to provoke the error. Exceptions
    // of other types pass through to the test.
    Tokens(source);
  } catch (const ECompilerError& e) {
    return ErrorText(e);
  }
  // Returned when nothing was thrown, so a missing error shows up as a mismatch in the comparison.
  return "no error";
}

struct TokenCase {
  const char* source;
  const char* tokens;
};

TEST_F(LexerTest, TokensOfText) {
  // In "$0FF $FF" the first text begins with a digit and is a number (258), the second begins with
  // a letter and is a word (256). 0xff is a kind of its own (262), in upper case and without its
  // prefix. A doubled quote splits 'It''s' into two string tokens and the quote itself is lost.
  const TokenCase cases[] = {
      {"", "0:0"},
      {"  \t\r\n x", "256:X 0:0"},
      {"// comment\nx", "256:X 0:0"},
      {"x // to the end", "256:X 0:0"},
      {"-- comment\rx", "256:X 0:0"},
      {"(* a *) x", "256:X 0:0"},
      {"/* a **/ x", "256:X 0:0"},
      {"{ a } x", "256:X 0:0"},
      {"a/b-c(d", "256:A 47:0 256:B 45:0 256:C 40:0 256:D 0:0"},
      {"# $ % & ( ) * + , - . / : ; < = > [ ] ^ | ~ @",
       "35:0 36:0 37:0 38:0 40:0 41:0 42:0 43:0 44:0 45:0 46:0 47:0 58:0 59:0 60:0 61:0 62:0 91:0 "
       "93:0 94:0 124:0 126:0 64:0 0:0"},
      {"'It''s'", "257:It 257:s 0:0"},
      {"\"a 'b'\" 'x\r\ny'", "257:a 'b' 257:x\r\ny 0:0"},
      {"x1 _a x1.y", "256:X1 256:_A 256:X1 46:0 256:Y 0:0"},
      {"12 0x1F 0xff 0x", "258:12 262:1F 262:FF 262: 0:0"},
      {"$0FF $FF", "36:0 258:0FF 36:0 256:FF 0:0"},
      // The hexadecimal mode lasts to the next single-character token; words
      // (reserved ones included) keep it.
      {"$1 to 1A", "36:0 258:1 1023:TO 258:1A 0:0"},
      {"мой Я1"_cp, "256:МОЙ 256:Я1 0:0"_cp},
      {"BEGIN begin Begin", "1004:BEGIN 1004:BEGIN 1004:BEGIN 0:0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Tokens(c.source), c.tokens) << c.source;
}

TEST_F(LexerTest, EmbeddedNulByteEndsTheText) {
  // The explicit length 3 keeps the NUL and the y, as a string built from the literal alone would
  // stop after x.
  std::string source("x\0y", 3);
  TLexer lexer(source, {});
  EXPECT_EQ(lexer.NextToken().Kind, tkIdentifier);
  EXPECT_EQ(lexer.NextToken().Kind, tkEnd);
}

TEST_F(LexerTest, ReservedWordsAndTypeNamesHaveTheirKinds) {
  const std::pair<const char*, int> cases[] = {
      {"PROGRAM", 1000}, {"END", 1005},  {"AND", 1006},  {"MOD", 1013},       {"TRUE", 1014},
      {"FALSE", 1015},  {"IF", 1016},   {"DO", 1025},   {"NIL", 1027},        {"INITIALIZATION", 1031},
      {"IMPLEMENTATION", 1040},         {"PROCEDURE", 1041},                  {"PUBLISHED", 1045},
      {"FUNCTION", 1046}, {"CONST", 1047}, {"PROPERTY", 1048}, {"VIRTUAL", 1049},
      {"DYNAMIC", 1051}, {"RECORD", 1052}, {"FORWARD", 1053}, {"DEFAULT", 1058}, {"ABSTRACT", 1059},
      {"BYTE", 2000},   {"INTEGER", 2003}, {"STRING", 2017}, {"VARIANT", 2018}, {"POINTER", 2019},
      {"X", 0},         {"", 0},
  };
  // The lookup is given upper-case words, and 0 means the word is not reserved. The next check
  // shows that the lexer raises the case itself.
  for (auto [word, kind] : cases) EXPECT_EQ(ReservedWordKind(word), kind) << word;
  EXPECT_EQ(Tokens("abstract Pointer"), "1059:ABSTRACT 2019:POINTER 0:0");
}

TEST_F(LexerTest, ErrorsOfTheLexer) {
  // A bad word is reported whole and in upper case, as <A!B> shows. In the last row the + ends the
  // hexadecimal mode, so 1A is no longer a number, whereas in "$1 to 1A" it still is.
  const std::pair<const char*, const char*> cases[] = {
      {"{ a", "Unexpected EOF in comment block"},
      {"(* a *", "Unexpected EOF in comment block"},
      {"/* a", "Unexpected EOF in comment block"},
      {"'abc", "Unexpected EOF in string constant declaration"},
      {"x1 мой_счёт"_cp, "Bad identifier name <МОЙ_СЧЁТ>"_cp},
      {"a!b", "Bad identifier name <A!B>"},
      {"12ab", "Bad identifier <12AB>"},
      {"}", "Bad identifier <}>"},
      {"$1 + 1A", "Bad identifier <1A>"},
  };
  for (auto [source, text] : cases) EXPECT_EQ(LexError(source), text) << source;
}

TEST_F(LexerTest, ErrorFrameCountsLineFeedsBeforeThePosition) {
  try {
    // Two line feeds come before the open comment, so the frame reports 2 + 1 = 3.
    Tokens("x\r\n\r\n{ open");
    FAIL();
  } catch (const ECompilerError& e) {
    // The whole message is compared, as ErrorText would cut away the very frame under test.
    EXPECT_STREQ(e.what(),
                 "Скрипт\n"
                 "Синтаксическая ошибка в (3): "
                 "\r\nUnexpected EOF in comment block."_cp);
  }
}

TEST_F(LexerTest, PeekRestoresThePositionAndPumpRunsBeforeEveryToken) {
  int pumped = 0;
  TLexer lexer("a b", [&] { ++pumped; });
  EXPECT_EQ(lexer.PeekToken().Text(), "A");
  EXPECT_EQ(lexer.NextToken().Text(), "A");
  EXPECT_EQ(lexer.NextToken().Text(), "B");
  // One call for the peek and one for each NextToken: peeking pumps too, although it leaves the
  // position unchanged.
  EXPECT_EQ(pumped, 3);
  lexer.Backstep(100);  // never before the start
  EXPECT_EQ(lexer.NextToken().Text(), "A");
}

TEST_F(LexerTest, NamedConstantsAreFoundByName) {
  // Added as "Answer" and found as "answer", so names ignore case. The token has kind 261 instead
  // of the 256 of an ordinary identifier.
  ResConstList().Add("Answer", TVariant::Integer(42));
  EXPECT_EQ(Tokens("answer"), "261:0 0:0");
}

}  // namespace
}  // namespace dorvanel
