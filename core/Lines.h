#pragma once
// The lines of a text, the one rule of the program: CR LF, CR or LF ends a
// line, and a line starts at the text's start and after every break. The
// search walks every folded value of a database through here, so the breaks
// are looked for eight bytes at a time.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace dorvanel {
namespace swar {  // eight bytes in one number

inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kHighBits = 0x80 * kOnes;

template <class T>
std::uint64_t Load(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// True when one of the eight bytes of `x` is below 0x0E, as CR and LF are.
inline bool HasControlByte(std::uint64_t x) { return ((x - 0x0E * kOnes) & ~x & kHighBits) != 0; }

}  // namespace swar

// True when some byte of [p, p + n) is below 0x0E. A value of 4 to 16 bytes,
// as most are, is covered by four overlapping 4-byte loads without a branch
// on its length, which would be hard to predict.
[[gnu::always_inline]] inline bool HasControlByte(const char* p, std::size_t n) {
  using swar::Load;
  if (n - 4 <= 12) {
    const std::size_t step = (n - 2) / 3;  // ceil((n - 4) / 3): the windows meet
    const std::uint64_t front = Load<std::uint32_t>(p) | Load<std::uint32_t>(p + step) << 32;
    const std::uint64_t back = Load<std::uint32_t>(p + n - 4 - step) | Load<std::uint32_t>(p + n - 4) << 32;
    return swar::HasControlByte(front) | swar::HasControlByte(back);
  }
  for (; n >= 8; p += 8, n -= 8)
    if (swar::HasControlByte(Load<std::uint64_t>(p))) return true;
  for (; n > 0; ++p, --n)
    if (static_cast<unsigned char>(*p) < 0x0E) return true;
  return false;
}

inline bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// The position of the next CR or LF at or after `pos`, or the text's size.
inline std::size_t FindLineBreak(std::string_view text, std::size_t pos) {
  if (!HasControlByte(text.data() + pos, text.size() - pos)) return text.size();
  while (pos < text.size() && !IsLineBreak(text[pos])) ++pos;
  return pos;
}

// Calls test(line) for each line of `text` in order, without its break,
// until one passes; returns whether one did. A text ending in a break has an
// empty last line, and an empty text is one empty line (SplitLines leaves
// that last line out).
template <class Test>
[[gnu::always_inline]] inline bool AnyLine(std::string_view text, Test test) {
  for (std::size_t start = 0;;) {
    const std::size_t end = FindLineBreak(text, start);
    if (test(text.substr(start, end - start))) return true;
    if (end == text.size()) return false;
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
}

}  // namespace dorvanel
