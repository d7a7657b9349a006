#pragma once
// Windows-1251 text written readably in the source: "Найдено "_cp is the
// Windows-1251 bytes of that UTF-8 literal, converted by the compiler. A
// character the code page lacks, or malformed UTF-8, stops the build.
//
// The value is a NUL-terminated `const char*` to static storage, so it joins
// std::string concatenation and comparison like any other literal.

#include <array>
#include <cstddef>

namespace dorvanel {
namespace cp1251 {

// Code points of 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order. The
// unassigned byte 0x98 stands for U+0098, so every byte has a code point.
inline constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

// The byte of a code point; -1 when the code page lacks it.
constexpr int ByteOf(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<int>(cp - 0x0410 + 0xC0);
  for (int i = 0; i < 64; ++i)
    if (kHigh[i] == cp) return 0x80 + i;
  return -1;
}

// The literal's UTF-8 bytes as a template argument.
template <std::size_t N>
struct Utf8 {
  char bytes[N]{};
  consteval Utf8(const char (&text)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = text[i];
  }
  static constexpr std::size_t size = N - 1;  // without the terminating NUL
};

// Decodes the sequence at text[i], advancing i. Throwing here is a compile
// error, which is the point.
template <std::size_t N>
constexpr char32_t Next(const Utf8<N>& text, std::size_t& i) {
  auto lead = static_cast<unsigned char>(text.bytes[i++]);
  if (lead < 0x80) return lead;
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0 || i + extra > Utf8<N>::size) throw "malformed UTF-8 in a _cp literal";
  char32_t cp = lead & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    auto b = static_cast<unsigned char>(text.bytes[i++]);
    if ((b & 0xC0) != 0x80) throw "malformed UTF-8 in a _cp literal";
    cp = (cp << 6) | (b & 0x3F);
  }
  return cp;
}

template <std::size_t N>
constexpr std::size_t EncodedSize(const Utf8<N>& text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < Utf8<N>::size; ++count) Next(text, i);
  return count;
}

template <Utf8 S>
struct Encoded {
  static constexpr std::array<char, EncodedSize(S) + 1> value = [] {
    std::array<char, EncodedSize(S) + 1> out{};
    std::size_t o = 0;
    for (std::size_t i = 0; i < decltype(S)::size;) {
      int byte = ByteOf(Next(S, i));
      if (byte < 0) throw "a character of this _cp literal is not in Windows-1251";
      out[o++] = static_cast<char>(byte);
    }
    return out;
  }();
};

}  // namespace cp1251

inline namespace literals {
template <cp1251::Utf8 S>
consteval const char* operator""_cp() {
  return cp1251::Encoded<S>::value.data();
}
}  // namespace literals

}  // namespace dorvanel
