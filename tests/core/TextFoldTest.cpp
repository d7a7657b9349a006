#include "TextFold.h"

#include "Cp1251Literal.h"

#include <gtest/gtest.h>

using namespace dorvanel;

namespace {

// Windows-1251 spellings used below.
const std::string kYolka = "ёлка"_cp;
const std::string kYOLKA = "ЁЛКА"_cp;
// The merged form of ёлка, where Ё has become Е.
const std::string kELKA = "ЕЛКА"_cp;
const std::string kIvan = "иван"_cp;
const std::string kIVAN = "ИВАН"_cp;
const std::string kPetrov = "петров"_cp;
const std::string kPETROV = "ПЕТРОВ"_cp;

}  // namespace

TEST(FoldText, EveryByteFollowsTheFoldingTable) {
  for (int b = 0; b < 256; ++b) {
    for (bool merge : {false, true}) {
      int expected = b;
      // Latin a to z and the Cyrillic letters from 0xE0 up lie 0x20 above their capitals; ё lies
      // outside that range and needs its own line.
      if ((b >= 0x61 && b <= 0x7A) || b >= 0xE0) expected = b - 0x20;
      if (b == 0xB8) expected = 0xA8;
      // Merging works on the capital, so it must follow the upper-casing: ё goes 0xB8, 0xA8, 0xC5.
      // Likewise Й becomes И and Ъ becomes Ь.
      if (merge && expected == 0xA8) expected = 0xC5;
      if (merge && expected == 0xC9) expected = 0xC8;
      if (merge && expected == 0xDA) expected = 0xDC;
      std::string in(1, static_cast<char>(b));
      std::string out = FoldText(in, merge);
      ASSERT_EQ(out.size(), 1u);
      EXPECT_EQ(static_cast<unsigned char>(out[0]), expected) << "byte " << b << " merge " << merge;
      // Folded text must be a fixed point, so folding it again changes nothing.
      EXPECT_EQ(FoldText(out, merge), out) << "folding twice, byte " << b;
    }
  }
}

TEST(FoldText, Words) {
  struct Case { std::string in; bool merge; std::string out; };
  const Case cases[] = {
      {kYolka, false, kYOLKA},
      {kYolka, true, kELKA},
      {"йод"_cp, true, "ИОД"_cp},
      {"объём"_cp, true, "ОБЬЕМ"_cp},
      {"ў-12"_cp, false, "ў-12"_cp},  // not folded: ў, digits, hyphen
      {std::string("a\0\x1F" "b", 4), false, std::string("A\0\x1F" "B", 4)},
  };
  for (const Case& c : cases) EXPECT_EQ(FoldText(c.in, c.merge), c.out) << c.in;
}

TEST(FoldText, InPlaceOverALongBufferMatchesBytewise) {
  std::string text;
  // Steps of 7 reach all 256 byte values within any 256 characters, as 7 and 256 share no factor.
  for (int i = 0; i < 1000; ++i) text += static_cast<char>(i * 7 % 256);
  std::string copy = text;
  // Source and destination are the same buffer, which FoldBytes must allow.
  FoldBytes(copy.data(), copy.size(), copy.data(), true);
  for (size_t i = 0; i < text.size(); ++i)
    EXPECT_EQ(copy[i], FoldText(text.substr(i, 1), true)[0]) << i;
}

TEST(SplitWords, Cases) {
  using V = std::vector<std::string>;
  // Only spaces separate words, so a tab stays inside one; runs of spaces give no empty words and
  // repeated words are kept.
  struct Case { std::string in; V out; };
  const Case cases[] = {
      {"  " + kIvan + "   " + kPetrov + " ", V{kIVAN, kPETROV}},
      {"a\tb", V{"A\tB"}},
      {"", V{}},
      {"    ", V{}},
      {"x x", V{"X", "X"}},
      {"a \x01 b", V{"A", "B"}},  // a word of a control character trims away
  };
  for (const Case& c : cases) EXPECT_EQ(SplitWords(c.in, false), c.out) << c.in;
}

TEST(SplitLines, Cases) {
  using V = std::vector<std::string_view>;
  // CR LF counts as one break, a lone CR or LF as one each. In "a\r\r\nb" the first CR stands
  // alone and the pair follows, leaving one empty line between.
  struct Case { std::string_view in; V out; };
  const Case cases[] = {
      {"", V{}},
      {"a", V{"a"}},
      {"a\r\nb", V{"a", "b"}},
      {"a\rb\nc", V{"a", "b", "c"}},
      {"a\r\n", V{"a"}},  // a break at the very end starts no further line
      {"a\n\n", V{"a", ""}},
      {"\r\n", V{""}},
      {"a\n\rb", V{"a", "", "b"}},  // LF CR is two breaks
      {"a\r\r\nb", V{"a", "", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitLines(c.in), c.out) << c.in;
}

TEST(Hex, EncodeAndDecode) {
  EXPECT_EQ(HexEncode("A\r\nb"), "410D0A62");
  EXPECT_EQ(HexEncode("   "), "");
  EXPECT_EQ(HexEncode(" \xFF"), "20FF");  // untrimmed once anything is in it
  // Decoding stops at the first pair that is 00 or not hexadecimal and keeps what came before; a
  // single digit left at the end is dropped. Thus "41G142" gives only "A", although a good pair
  // follows.
  struct Case { std::string hex; std::string out; };
  const Case cases[] = {
      {"410D0A62", "A\r\nb"}, {"41004243", "A"}, {"414", "A"},
      {"6a6B", "jk"},         {"41G142", "A"},   {"  ", ""},
      {" 41", ""},            // the untrimmed text starts with a bad pair
  };
  for (const Case& c : cases) EXPECT_EQ(HexDecode(c.hex), c.out) << c.hex;
  // Zero is left out because decoding ends at it, so it could not survive the round trip.
  const std::string all = [] {
    std::string s;
    for (int b = 1; b < 256; ++b) s += static_cast<char>(b);
    return s;
  }();
  EXPECT_EQ(HexDecode(HexEncode(all)), all);
}

// A pass that would grow the text past the limit copies the rest unreplaced,
// and the poll is asked while it scans, so its caller can end the work.
TEST(ReplaceUntilStable, OnePassStaysBoundedAndPolls) {
  const std::string text(std::size_t{1} << 20, 'a');
  const std::string replacement(200, 'b');
  int polls = 0;
  const std::string out = ReplaceUntilStable(text, "a", replacement, [&] { ++polls; });
  EXPECT_GT(out.size(), kReplaceLimit);
  EXPECT_LE(out.size(), kReplaceLimit + replacement.size() + text.size());
  EXPECT_GE(polls, 1);
  struct Stop {};
  EXPECT_THROW(ReplaceUntilStable(text, "a", "b", [] { throw Stop{}; }), Stop);
}

TEST(ReplaceUntilStable, Cases) {
  // Passes repeat until nothing changes: "abab" becomes "baba", then "bbaa". "aab" goes through
  // "abba" and "bbaba" to "bbbbaa". A replacement that contains the search text, as "aa" does "a",
  // would grow forever, so it gets a single pass.
  struct Case { std::string text, search, replacement, out; };
  const Case cases[] = {
      {"a    b", "  ", " ", "a b"},
      {"banana", "a", "A", "bAnAnA"},
      {"BANANA", "a", "o", "BoNoNo"},                          // letter case ignored
      {"Аа"_cp, "а"_cp, "x", "xx"},                           // Cyrillic letter case too
      {"abc", "", "x", "abc"},                                 // empty search
      {"xaay", "a", "aa", "xaaaay"},                           // never stable: one pass
      {"aab", "ab", "bba", "bbbbaa"},                          // grows, then settles
      {"abab", "ab", "ba", "bbaa"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReplaceUntilStable(c.text, c.search, c.replacement), c.out) << c.text;
}
