/*
 * Converts text between Windows-1251 and UTF-8 one character at a time through Unicode code
 * points, and upper-cases, compares and trims Windows-1251 bytes. Both directions rest on the
 * kHigh table, so they stay inverse to each other. Upper-casing and caseless comparison share one
 * 256-byte table and ignore the process locale.
 */
#include "Cp1251.h"

#include "Cp1251Literal.h"

#include <array>

namespace dorvanel {
namespace {

using cp1251::kHigh;

// Upper-casing of the letters in 0x80..0xBF: lower-case byte -> capital byte.
constexpr std::array<std::pair<unsigned char, unsigned char>, 15> kHighUpper = {{
    {0x90, 0x80}, {0x83, 0x81}, {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9D, 0x8D},
    {0x9E, 0x8E}, {0x9F, 0x8F}, {0xA2, 0xA1}, {0xBC, 0xA3}, {0xB4, 0xA5},
    {0xB8, 0xA8}, {0xBA, 0xAA}, {0xBF, 0xAF}, {0xB3, 0xB2}, {0xBE, 0xBD},
}};

// Starts from identity, so digits, signs and capitals map to themselves. Latin and 0xE0..0xFF lie
// 0x20 above their capitals; the pairs of kHighUpper follow no common distance, as with ё 0xB8 to
// Ё 0xA8.
constexpr std::array<unsigned char, 256> MakeUpperTable() {
  std::array<unsigned char, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(i);
  for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<unsigned char>(c - 0x20);
  for (int c = 0xE0; c <= 0xFF; ++c) t[c] = static_cast<unsigned char>(c - 0x20);
  for (auto [lower, upper] : kHighUpper) t[lower] = upper;
  return t;
}
constexpr std::array<unsigned char, 256> kUpper = MakeUpperTable();

// Three bytes are enough here, since no Windows-1251 character lies above U+FFFF. U+0410 gives D0
// 90, U+20AC gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one UTF-8 sequence at text[i], advancing i; nothing when malformed.
std::optional<char32_t> NextUtf8(std::string_view text, size_t& i) {
  auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  // A stray continuation byte has extra -1; i is already past the lead, so i + extra is the end of
  // the sequence.
  if (extra < 0 || lead > 0xF4 || i + extra > text.size()) return std::nullopt;
  // Keeps the payload bits of the lead: 5, 4 or 3 for one, two or three continuation bytes.
  char32_t cp = lead & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    auto b = static_cast<unsigned char>(text[i++]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (b & 0x3F);
  }
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  // Refuses overlong forms, such as C1 81, which would decode to 0x41, and surrogates.
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  return cp;
}

}  // namespace

char32_t Cp1251ToUnicode(unsigned char byte) {
  if (byte < 0x80) return byte;
  if (byte < 0xC0) return kHigh[byte - 0x80];
  return 0x0410 + (byte - 0xC0);
}

std::optional<unsigned char> UnicodeToCp1251(char32_t cp) {
  int byte = cp1251::ByteOf(cp);
  if (byte < 0) return std::nullopt;
  return static_cast<unsigned char>(byte);
}

std::string Cp1251ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) AppendUtf8(out, Cp1251ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

std::optional<std::string> Utf8ToCp1251(std::string_view utf8) {
  std::string out;
  // Enough for any input, as each character takes at least one UTF-8 byte and gives exactly one
  // here.
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    auto cp = NextUtf8(utf8, i);
    if (!cp) return std::nullopt;
    auto byte = UnicodeToCp1251(*cp);
    if (!byte) return std::nullopt;
    out += static_cast<char>(*byte);
  }
  return out;
}

unsigned char SysUpperChar(unsigned char byte) { return kUpper[byte]; }

std::string SysUpper(std::string_view text) {
  std::string out(text);
  // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
  for (char& c : out) c = static_cast<char>(kUpper[static_cast<unsigned char>(c)]);
  return out;
}

bool SameTextCi(std::string_view a, std::string_view b) {
  // Upper-casing maps byte to byte, so texts of different length can never match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (kUpper[static_cast<unsigned char>(a[i])] != kUpper[static_cast<unsigned char>(b[i])])
      return false;
  return true;
}

std::string_view Trim(std::string_view text) {
  // Text of blanks alone ends with b == e and gives an empty view. The result points into the
  // caller's bytes and must not outlive them.
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= 0x20) --e;
  return text.substr(b, e - b);
}

}  // namespace dorvanel
