// Texts here are UTF-8 literals, turned into Windows-1251 by W().
#include "Mask.h"

#include "Cp1251.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

using namespace dorvanel;

namespace {

std::string W(std::string_view utf8) { return Utf8ToCp1251(utf8).value(); }

std::string Repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

struct Case {
  std::string mask, line;
  bool match;
};

void ExpectAll(std::initializer_list<Case> cases) {
  for (const Case& c : cases)
    EXPECT_EQ(TMask(c.mask).Matches(c.line), c.match) << Cp1251ToUtf8(c.mask) << " ~ " << Cp1251ToUtf8(c.line);
}

}  // namespace

TEST(Mask, MatchesWholeLines) {
  ExpectAll({
      {W("ИВ*"), W("ИВАН"), true},
      {W("ИВ*"), W("ИВЛЕВ"), true},
      {W("ИВ*"), W("СИВАКОВ"), false},
      {W("ИВ"), W("ИВАН"), false},  // the whole line must match
      {W("[!А]*"), W("АННА"), false},
      {W("[!А]*"), W("БОРИС"), true},
      {W("[!А]*"), "", false},  // a set takes one character
      {"*", "", true},
      {"?", "", false},
      {"?", "X", true},
      {"?", "XY", false},
      {"*?", "", true},  // a '?' right after a star is dropped
      {"**?", "", true},
      {"*??", "", false},  // ... but only the first one
      {"*??", "X", true},
      {"A?C", "ABC", true},
      {"A?C", "AC", false},
      {"A*B*C", "AXBYC", true},
      {"A*B*C", "AXCYB", false},
      {"A*B*C", "ABC", true},
      {"*AB*AB", "ABAB", true},
      {"*AB*AB", "XABYAB", true},
      {"*AB*AB", "AB", false},  // the two ABs may not overlap
      {"A*A", "A", false},
      {"A*A", "AA", true},
      {"*X*Y*", "YYXQQ", false},
      {"*X*Y*", "YYXQY", true},
      {"*?*", "", true},
      {"[*]", "*", true},  // no special characters inside a set
      {"[*]", "X", false},
      {"[?]", "X", false},
      {"]", "]", true},
  });
}

TEST(Mask, SetsAndRangesByCode) {
  ExpectAll({
      {"[0-9]", "5", true},
      {"[0-9]", "A", false},
      {W("[А-Я]"), W("Е"), true},
      {W("[А-Я]"), W("Ё"), false},  // Ё (0xA8) lies outside 0xC0..0xDF
      {W("[Я-А]"), W("Б"), false},  // an inverted range adds nothing
      {W("[Я-АБ]"), W("Б"), true},
      {"[AC-EG]", "D", true},
      {"[AC-EG]", "B", false},
      {"[AC-EG]", "G", true},
      {"[A-]", "-", true},  // a '-' before ']' is a plain character
      {"[A-]", "A", true},
      {"[A-]", "B", false},
      {"[A-C-E]", "-", true},
      {"[A-C-E]", "D", false},
      {"[!AB]", "C", true},
      {"[!AB]", "B", false},
      {"[!0-9]*", "1ABC", false},
      {"[!0-9]*", "X1", true},
      {"[\x01-\xFF]", "\xFF", true},
      {"[\x01-\xFF]", std::string(1, '\0'), false},
  });
}

TEST(Mask, UpperCasesLatinOnBothSidesOnly) {
  ExpectAll({
      {"abc", "ABC", true},
      {"ABC", "abc", true},
      {"[a-c]x", "bX", true},
      {"[!a]", "A", false},
      {"[!a]", "a", false},
      {"[Z-a]", "Z", false},  // after upper-casing the range runs Z..A: nothing
      {"[_-a]", "_", false},
      {W("а"), W("А"), false},  // Cyrillic is left to the folding of both sides
      {W("[а-я]"), W("Ж"), false},
  });
}

TEST(Mask, InvalidMasksFailOnlyWhenMatched) {
  const std::string invalid[] = {
      W("[аб"), "A[", "[", "[!", "[]", "[!]", "[]]", "[-A]", "[!-A]", "[A-",
      Repeat("*A", 31), Repeat("*?", 31),
  };
  for (const std::string& m : invalid) {
    TMask mask(m);  // compiling never throws
    EXPECT_FALSE(mask.Valid()) << m;
    EXPECT_THROW(mask.Matches("A"), EMaskError) << m;
  }
  const std::string valid[] = {Repeat("*A", 30), std::string(100, '*'), Repeat("[*]", 40),
                               "", "[!!]", "[A-A]"};
  for (const std::string& m : valid) EXPECT_TRUE(TMask(m).Valid()) << m;
}

TEST(Mask, EmptyMaskMatchesOnlyTheEmptyLine) {
  TMask mask("");
  EXPECT_TRUE(mask.Matches(""));
  EXPECT_FALSE(mask.Matches(" "));
}

// The bytes every matching line must hold: the longest run of positions that
// accept exactly one byte. A Latin letter accepts both cases, a set or '?' many;
// over folded lines, which hold no Latin small letter, a Latin letter is one.
// The head: the one-byte positions, two at most, that every match starts with.
TEST(Mask, LiteralIsTheLongestRunOfOneBytePositions) {
  const struct {
    std::string mask, literal, folded, head;
  } cases[] = {
      {W("[а-г]*ова"), W("ова"), W("ова"), ""},  // Cyrillic stays as written
      {W("ИВ*"), W("ИВ"), W("ИВ"), W("ИВ")},
      {"*@*.ru", "@", ".RU", ""},
      {"12[34]5678", "5678", "5678", "12"},
      {"?*?*[!a]", "", "", ""},
      {"ab", "", "AB", "AB"},
      {"[aB]c*", "", "C", ""},  // a set of two capitals is no literal
      {"[a-c]xyz", "", "XYZ", ""},
      {W("[б]ар*"), W("бар"), W("бар"), W("ба")},
      {"x*yz", "", "YZ", "X"},
      {W("[аб"), "", "", ""},  // invalid
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TMask(c.mask).Literal(), c.literal) << Cp1251ToUtf8(c.mask);
    EXPECT_EQ(TMask(c.mask).FoldedLiteral(), c.folded) << Cp1251ToUtf8(c.mask);
    EXPECT_EQ(TMask(c.mask).FoldedHead(), c.head) << Cp1251ToUtf8(c.mask);
  }
}
