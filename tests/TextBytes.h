#pragma once
// Text in the bytes other programs write it in, for the files the tests
// make: another character set through iconv, and the wide Unicode
// encodings unit by unit in a byte order (a text starting with u'\uFEFF'
// starts with its byte-order mark).

#include <cstddef>
#include <cstdint>
#include <iconv.h>
#include <string>
#include <string_view>

namespace dorvanel::test {

// UTF-8 text in another character set.
inline std::string Encoded(const char* charset, std::string_view utf8) {
  iconv_t cd = iconv_open(charset, "UTF-8");
  std::string out(utf8.size() * 4 + 8, '\0');
  char* in = const_cast<char*>(utf8.data());
  char* to = out.data();
  std::size_t inLeft = utf8.size(), outLeft = out.size();
  iconv(cd, &in, &inLeft, &to, &outLeft);
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

template <class Char>
std::string WideBytes(std::basic_string_view<Char> text, bool littleEndian) {
  std::string bytes;
  for (Char c : text)
    for (std::size_t i = 0; i < sizeof(Char); ++i) {
      const std::size_t shift = 8 * (littleEndian ? i : sizeof(Char) - 1 - i);
      bytes += static_cast<char>((static_cast<std::uint32_t>(c) >> shift) & 0xFF);
    }
  return bytes;
}

inline std::string Utf16Le(std::u16string_view text) { return WideBytes(text, true); }
inline std::string Utf16Be(std::u16string_view text) { return WideBytes(text, false); }
inline std::string Utf32Le(std::u32string_view text) { return WideBytes(text, true); }
inline std::string Utf32Be(std::u32string_view text) { return WideBytes(text, false); }

}  // namespace dorvanel::test
