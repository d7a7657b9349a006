#pragma once
// Small stateless text helpers shared by the row store, the search, the
// database file, the configuration panel and the script host functions.
// All text is Windows-1251 bytes.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvanel {

// The comparison form of a value: Latin and Cyrillic а-я to capitals, ё to Ё;
// with mergeLetters also Ё->Е, Й->И, Ъ->Ь. Every other byte stays, so the
// result has the same length. Idempotent.
std::string FoldText(std::string_view text, bool mergeLetters);

// FoldText into a caller's buffer of at least n bytes (may be src itself);
// true when the folded form differs from the text.
bool FoldBytes(const char* src, std::size_t n, char* dst, bool mergeLetters);

// The folded, non-empty words of a trimmed text; only the space separates.
std::vector<std::string> SplitWords(std::string_view text, bool mergeLetters);

// The lines of a text as a string list reads them: the lines of Lines.h,
// where a break at the very end starts no further line. The views point
// into `text`.
std::vector<std::string_view> SplitLines(std::string_view text);

// Two upper-case hex digits per byte; empty when the trimmed text is empty.
std::string HexEncode(std::string_view text);

// Reads hex pairs until the end, a lone last digit or a bad pair; the result
// ends before the first zero byte. Empty when the trimmed text is empty.
std::string HexDecode(std::string_view hex);

// Replaces every occurrence of `search` (ignoring letter case under the
// system upper-casing) by `replacement`, pass after pass, until a pass
// changes nothing. A replacement that contains the searched text and is
// longer would grow the text forever: then exactly one pass is made. Any
// other rewrite that keeps growing stops once the text passes kReplaceLimit;
// within a pass, the rest of the text is then copied unreplaced. `poll`, when
// given, is called before every pass and after every kReplacePollBytes
// scanned: a caller that must be able to stop the work throws from it.
std::string ReplaceUntilStable(std::string_view text, std::string_view search,
                               std::string_view replacement, const std::function<void()>& poll = {});
inline constexpr std::size_t kReplaceLimit = std::size_t{64} << 20;
inline constexpr std::size_t kReplacePollBytes = std::size_t{1} << 20;

}  // namespace dorvanel
