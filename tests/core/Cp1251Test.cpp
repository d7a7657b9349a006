#include "Cp1251.h"
#include "Cp1251Literal.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <clocale>
#include <cwctype>

using namespace dorvanel;

namespace {

// glibc's converter is the independent reference for the code page.
std::optional<char32_t> IconvDecode(unsigned char byte) {
  iconv_t cd = iconv_open("UTF-32LE", "CP1251");
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* ip = in;
  char* op = out;
  size_t il = 1, ol = sizeof out;
  size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1) || ol != 4) return std::nullopt;
  return static_cast<char32_t>(static_cast<unsigned char>(out[0]) |
                               static_cast<unsigned char>(out[1]) << 8 |
                               static_cast<unsigned char>(out[2]) << 16);
}

}  // namespace

TEST(Cp1251, EveryByteMatchesIconvAndRoundTrips) {
  for (int b = 0; b < 256; ++b) {
    auto byte = static_cast<unsigned char>(b);
    char32_t cp = Cp1251ToUnicode(byte);
    if (b == 0x98)
      EXPECT_EQ(cp, 0x98u);  // unassigned in the code page; kept as itself
    else
      EXPECT_EQ(std::optional<char32_t>(cp), IconvDecode(byte)) << "byte " << b;
    EXPECT_EQ(UnicodeToCp1251(cp), std::optional<unsigned char>(byte)) << "byte " << b;
    std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(one)), one) << "byte " << b;
  }
}

TEST(Cp1251, Utf8Errors) {
  // The bytes written out: _cp would share the table under test.
  EXPECT_EQ(Utf8ToCp1251("Пё"), std::string("\xCF\xB8"));
  for (const char* bad : {"中",              // a character the code page lacks
                          // Malformed UTF-8:
                          "\xD0",            // truncated sequence
                          "\xC0\x80",        // overlong zero
                          "\xED\xA0\x80",    // surrogate
                          "\x80"})           // stray continuation byte
    EXPECT_EQ(Utf8ToCp1251(bad), std::nullopt) << bad;
}

TEST(Cp1251, SysUpperMatchesTheCLibraryOnEveryByte) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  for (int b = 0; b < 256; ++b) {
    auto byte = static_cast<unsigned char>(b);
    char32_t cp = Cp1251ToUnicode(byte);
    // Only letters change; the C library knows the Unicode capitals.
    auto upper = static_cast<char32_t>(std::towupper(static_cast<wint_t>(cp)));
    auto expected = UnicodeToCp1251(upper);
    EXPECT_EQ(SysUpperChar(byte), expected.value_or(byte)) << "byte " << b;
  }
}

TEST(Cp1251, TrimAndCaseInsensitiveEquality) {
  EXPECT_EQ(Trim(" \t\x01 ab c\r\n"), "ab c");
  EXPECT_EQ(Trim("  "), "");
  EXPECT_TRUE(SameTextCi("параметры"_cp, "ПАРАМЕТРЫ"_cp));
  EXPECT_TRUE(SameTextCi("KeyFind", "KEYFIND"));
  EXPECT_FALSE(SameTextCi("ab", "abc"));
}

// The compile-time literal and the run-time codec agree on every letter kind:
// ASCII, the contiguous А..я block and the scattered 0x80..0xBF characters.
TEST(Cp1251, LiteralMatchesTheCodec) {
  EXPECT_EQ(std::string("Найдено 5 записей"_cp), *Utf8ToCp1251("Найдено 5 записей"));
  EXPECT_EQ(std::string("Ёё№ЂЎ€ «»—"_cp), *Utf8ToCp1251("Ёё№ЂЎ€ «»—"));
  EXPECT_EQ(std::string(""_cp), "");
  static_assert(static_cast<unsigned char>("Я"_cp[0]) == 0xDF);
}
