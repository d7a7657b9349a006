/*
 * Folds Windows-1251 text for comparison, splits it into words and lines, turns bytes into hex and
 * back, and replaces text until nothing changes. All folding runs through one byte function:
 * FoldText allocates the result, FoldBytes picks the loop for the merge rule, and SplitWords folds
 * word by word through FoldText. Replacement is separate: it matches by system upper-casing, one
 * ReplacePass after another. No state is kept between calls.
 */
#include "TextFold.h"

#include "Cp1251.h"
#include "Lines.h"

#include <cstdint>

namespace dorvanel {
namespace {

// One byte of FoldText, written without branches or tables so that the
// compiler turns the loop below into vector code.
template <bool Merge>
inline std::uint8_t FoldByte(std::uint8_t c) {
  // The cast wraps the difference to 0..255, so one comparison tests both ends of the range: 'A'
  // (0x41) gives 0xE0 and fails, 'a' gives 0 and passes. Bytes from 0xE0 up are Cyrillic small
  // letters, 0x20 above their capitals.
  const bool lower = static_cast<std::uint8_t>(c - 0x61) < 26 || c >= 0xE0;
  std::uint8_t r = static_cast<std::uint8_t>(c - (lower ? 0x20 : 0));
  r = c == 0xB8 ? std::uint8_t{0xA8} : r;
  if constexpr (Merge) {
    // Must follow the case step, because these tests look only for capitals: й (0xE9) first
    // becomes 0xC9 and then 0xC8.
    r = r == 0xA8 ? std::uint8_t{0xC5} : r;
    r = r == 0xC9 ? std::uint8_t{0xC8} : r;
    r = r == 0xDA ? std::uint8_t{0xDC} : r;
  }
  return r;
}

template <bool Merge>
bool FoldLoop(const std::uint8_t* src, std::size_t n, std::uint8_t* dst) {
  std::uint8_t changed = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // The byte is read before dst[i] is written, so src and dst may be the same buffer.
    const std::uint8_t c = src[i], r = FoldByte<Merge>(c);
    changed |= static_cast<std::uint8_t>(c ^ r);
    dst[i] = r;
  }
  return changed != 0;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// True when `upperSearch` occurs in `text` at `pos`, comparing upper-cased.
bool MatchesAt(std::string_view text, std::size_t pos, std::string_view upperSearch) {
  // Reads upperSearch.size() bytes from pos unchecked; ReplacePass makes sure they lie within
  // text.
  for (std::size_t k = 0; k < upperSearch.size(); ++k)
    if (SysUpperChar(static_cast<unsigned char>(text[pos + k])) !=
        static_cast<unsigned char>(upperSearch[k]))
      return false;
  return true;
}

// One left-to-right pass over non-overlapping occurrences.
// One pass. `poll` is called after every kReplacePollBytes of the text; once
// the output passes kReplaceLimit, the rest of the text is copied unreplaced,
// so no single pass can take more memory than that and the text.
std::string ReplacePass(std::string_view text, std::string_view upperSearch,
                        std::string_view replacement, const std::function<void()>& poll) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0, polled = 0;
  while (i < text.size()) {
    // Tested once per step, so out can pass the limit by up to one replacement before the tail is
    // added.
    if (out.size() > kReplaceLimit) {
      out.append(text.substr(i));
      break;
    }
    if (poll && i - polled >= kReplacePollBytes) {
      poll();
      polled = i;
    }
    if (i + upperSearch.size() <= text.size() && MatchesAt(text, i, upperSearch)) {
      out += replacement;
      i += upperSearch.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace

bool FoldBytes(const char* src, std::size_t n, char* dst, bool mergeLetters) {
  auto s = reinterpret_cast<const std::uint8_t*>(src);
  auto d = reinterpret_cast<std::uint8_t*>(dst);
  return mergeLetters ? FoldLoop<true>(s, n, d) : FoldLoop<false>(s, n, d);
}

std::string FoldText(std::string_view text, bool mergeLetters) {
  std::string out(text.size(), '\0');
  FoldBytes(text.data(), text.size(), out.data(), mergeLetters);
  return out;
}

std::vector<std::string> SplitWords(std::string_view text, bool mergeLetters) {
  std::vector<std::string> words;
  std::string_view rest = Trim(text);
  while (!rest.empty()) {
    std::size_t space = rest.find(' ');
    std::string_view word = Trim(rest.substr(0, space));
    // Two spaces in a row leave an empty piece, which is skipped: "a  b" gives "A" and "B".
    if (!word.empty()) words.push_back(FoldText(word, mergeLetters));
    if (space == std::string_view::npos) break;
    rest.remove_prefix(space + 1);
  }
  return words;
}

std::string HexEncode(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // The trimmed text serves only this test; a text with content is encoded whole, outer blanks
  // included.
  if (Trim(text).empty()) return {};
  std::string out;
  out.reserve(text.size() * 2);
  for (char ch : text) {
    auto b = static_cast<unsigned char>(ch);
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
  return out;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  AnyLine(text, [&lines](std::string_view line) {
    lines.push_back(line);
    return false;
  });
  if (lines.back().empty()) lines.pop_back();  // the empty line after a final break, or of an empty text
  return lines;
}

std::string HexDecode(std::string_view hex) {
  std::string out;
  if (Trim(hex).empty()) return out;
  // Takes full pairs only: "41424" gives "AB", and "41zz42" stops at the bad pair with "A".
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) break;
    char byte = static_cast<char>(hi * 16 + lo);
    if (byte == '\0') break;
    out += byte;
  }
  return out;
}

std::string ReplaceUntilStable(std::string_view text, std::string_view search,
                               std::string_view replacement, const std::function<void()>& poll) {
  std::string current(text);
  // An empty search would match at every position without moving the scan forward.
  if (search.empty()) return current;
  const std::string upperSearch = SysUpper(search);
  const bool growsForever = replacement.size() > search.size() &&
                            SysUpper(replacement).find(upperSearch) != std::string::npos;
  for (;;) {
    if (poll) poll();
    std::string next = ReplacePass(current, upperSearch, replacement, poll);
    // Replacing "aa" by "a" in "aaa" gives "aa", then "a"; the third pass changes nothing and ends
    // the loop.
    if (next == current) return current;
    current = std::move(next);
    if (growsForever || current.size() > kReplaceLimit) return current;
  }
}

}  // namespace dorvanel
