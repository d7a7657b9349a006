// The compiled mask against a plain backtracking reader of the mask text, over
// arbitrary masks and lines: both must agree on validity and on every match.
#include "Mask.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

using namespace dorvanel;

namespace {

unsigned char Up(char c) {
  auto u = static_cast<unsigned char>(c);
  return u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - 0x20) : u;
}

struct Reference {
  std::string_view mask, line;
  std::vector<signed char> memo;  // (mask position, line position) -> -1 unknown, 0, 1

  // The end of the set opening at `i` (the index after ']'), or npos when the
  // set is invalid; `in` tells whether `c` belongs to it.
  std::size_t Set(std::size_t i, unsigned char c, bool& in) const {
    std::size_t j = i + 1;
    bool neg = j < mask.size() && mask[j] == '!';
    if (neg) ++j;
    if (j < mask.size() && mask[j] == '-') return std::string_view::npos;
    bool listed = false, any = false;
    while (j < mask.size() && mask[j] != ']') {
      any = true;
      if (j + 2 < mask.size() && mask[j + 1] == '-' && mask[j + 2] != ']') {
        listed |= Up(mask[j]) <= Up(c) && Up(c) <= Up(mask[j + 2]);
        j += 3;
      } else {
        listed |= Up(mask[j]) == Up(c);
        ++j;
      }
    }
    if (j >= mask.size() || !any) return std::string_view::npos;
    in = listed != neg;
    return j + 1;
  }

  bool Valid() const {
    int runs = 0;
    for (std::size_t i = 0; i < mask.size();) {
      if (mask[i] == '[') {
        bool in = false;
        i = Set(i, 'A', in);
        if (i == std::string_view::npos) return false;
        continue;
      }
      if (mask[i] == '*' && (i == 0 || mask[i - 1] != '*')) ++runs;
      ++i;
    }
    return runs <= TMask::kMaxStars;
  }

  bool Match(std::size_t mi, std::size_t li) {
    signed char& m = memo[mi * (line.size() + 1) + li];
    if (m < 0) m = MatchUncached(mi, li) ? 1 : 0;
    return m == 1;
  }

  bool MatchUncached(std::size_t mi, std::size_t li) {
    if (mi == mask.size()) return li == line.size();
    const char c = mask[mi];
    if (c == '*') return Match(mi + 1, li) || (li < line.size() && Match(mi, li + 1));
    if (c == '?' && mi > 0 && mask[mi - 1] == '*') return Match(mi + 1, li);
    if (li == line.size()) return false;
    if (c == '[') {
      bool in = false;
      std::size_t next = Set(mi, line[li], in);
      return in && Match(next, li + 1);
    }
    return (c == '?' || Up(c) == Up(line[li])) && Match(mi + 1, li + 1);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 512) return 0;
  std::string_view in(reinterpret_cast<const char*>(data), size);
  const std::size_t split = std::min<std::size_t>(data[0], size - 1);
  Reference ref{in.substr(1, split), in.substr(1 + split), {}};
  ref.memo.assign((ref.mask.size() + 1) * (ref.line.size() + 1), -1);

  TMask mask(ref.mask);
  if (mask.Valid() != ref.Valid()) std::abort();
  try {
    if (mask.Matches(ref.line) != ref.Match(0, 0)) std::abort();
    if (!mask.Valid()) std::abort();  // an invalid mask must raise
  } catch (const EMaskError&) {
    if (mask.Valid()) std::abort();
  }
  return 0;
}
