/*
 * Pins down the text conversions of an exchange in both directions: the bytes of a file are
 * recognised and decoded to UTF-8, and UTF-8 text is encoded to Windows-1251 with its losses
 * counted. Plain literals here are UTF-8 and those with _cp are Windows-1251 bytes, so both sides
 * are compared byte for byte.
 */
#include "TextCodec.h"

#include "Cp1251Literal.h"
#include "../TextBytes.h"

#include <gtest/gtest.h>

using namespace dorvanel::literals;
using namespace dorvanel::exchange;
using namespace dorvanel::test;

TEST(TextCodec, TellsTheEncodingOfAFile) {
  struct Case {
    const char* what;
    // Samples with zero bytes give their length, 7 or 8, because a bare literal would end at the
    // first zero.
    std::string bytes;
    TextEncoding encoding;
  } cases[] = {
      {"UTF-32LE by its mark", Utf32Le(U"\uFEFFa"), TextEncoding::Utf32Le},
      {"UTF-32BE by its mark", Utf32Be(U"\uFEFFa"), TextEncoding::Utf32Be},
      {"UTF-16LE by its mark", Utf16Le(u"\uFEFFa"), TextEncoding::Utf16Le},
      {"UTF-16BE by its mark", Utf16Be(u"\uFEFFa"), TextEncoding::Utf16Be},
      {"UTF-16LE without a mark", std::string("N\0a\0m\0e\0", 8), TextEncoding::Utf16Le},
      {"UTF-16BE without a mark", std::string("\0N\0a\0m\0e", 8), TextEncoding::Utf16Be},
      {"UTF-8 with Cyrillic", "Имя", TextEncoding::Utf8},
      {"Windows-1251", "Имя"_cp, TextEncoding::Cp1251},
      {"a stray zero byte is no UTF-16", std::string("abc\0def", 7), TextEncoding::Utf8},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectEncoding(c.bytes), c.encoding) << c.what;
  EXPECT_EQ(DecodeText(Utf16Le(u"\uFEFFИм"), TextEncoding::Utf16Le), "Им");
  // 0xD800 opens a surrogate pair that has no second half, so it decodes to U+FFFD and the letter
  // before it survives.
  const char16_t loneSurrogate[] = {u'a', 0xD800};
  EXPECT_EQ(DecodeText(Utf16Le({loneSurrogate, 2}), TextEncoding::Utf16Le), "a\uFFFD");
}

TEST(TextCodec, DecodesEveryCharsetIconvKnows) {
  TCharsetDecoder decoder;
  EXPECT_EQ(decoder.Decode(Encoded("KOI8-R", "Привет"), "KOI8-R"), "Привет");
  EXPECT_EQ(decoder.Decode(Encoded("WINDOWS-1252", "ä"), "windows-1252"), "ä");
  EXPECT_EQ(decoder.Decode("Имя"_cp, ""), "Имя");  // no name: Windows-1251 when it is no UTF-8
  EXPECT_EQ(decoder.Decode("Имя", ""), "Имя");
  // An unknown name yields no value, unlike the empty name, which leaves the choice to the
  // content.
  EXPECT_EQ(decoder.Decode("x", "NO-SUCH-CHARSET"), std::nullopt);
}

TEST(TextCodec, WritesWhatWindows1251LacksInLatinBeforeQuestionMarks) {
  struct Case {
    const char* utf8;
    std::string cp1251;
    // Counts go by source character: ä, ß, Ł, ó and ź make 5 although ß becomes two letters, and
    // 日, 本 and Ω make 3 although each takes several bytes.
    std::size_t transliterated, marks, replaced;
  } cases[] = {
      {"Mährke Straße Łódź", "Mahrke Strasse Lodz", 5, 0, 0},
      {"и\u0306 е\u0308", "й ё"_cp, 0, 0, 0},  // decomposed letters the code page has
      {"a\u0301\u0323", "a", 0, 2, 0},      // marks on a letter without them
      {"日本 Ω", "?? ?", 0, 0, 3},
      {"line\nbreak\r\nand\rmore", "line\r\nbreak\r\nand\r\nmore", 0, 0, 0},
  };
  TCp1251Encoder encoder;
  for (const Case& c : cases) {
    Cp1251Changes changes;
    EXPECT_EQ(encoder.Encode(c.utf8, changes), c.cp1251) << c.utf8;
    EXPECT_EQ(changes.Transliterated(), c.transliterated) << c.utf8;
    EXPECT_EQ(changes.marksDropped, c.marks) << c.utf8;
    EXPECT_EQ(changes.Replaced(), c.replaced) << c.utf8;
  }
}
