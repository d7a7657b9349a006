#include "Mask.h"

#include <cstring>
#include <string>

namespace dorvanel {
namespace {

unsigned char LatinUpper(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 0x20) : c;
}

unsigned char MaskByte(std::string_view mask, std::size_t i) {
  return LatinUpper(static_cast<unsigned char>(mask[i]));
}

}  // namespace

TMask::TMask(std::string_view mask) {
  fault_ = Parse(mask);
  if (fault_ != nullptr) {
    sets_.clear();
    segments_.clear();
    return;
  }
  literal_ = LongestRun(false);
  foldedLiteral_ = LongestRun(true);
  const Segment& head = segments_.front();  // anchored at the line's start
  for (std::size_t k = head.begin; k < head.end && foldedHead_.size() < 2; ++k) {
    const int only = OnlyByte(k, true);
    if (only < 0) break;
    foldedHead_ += static_cast<char>(only);
  }
}

// The one byte that position accepts, or -1 when it accepts several; with
// `folded`, Latin small letters do not count.
int TMask::OnlyByte(std::size_t position, bool folded) const {
  int only = -1;
  for (unsigned b = 0; b < 256; ++b) {
    if (!sets_[position].Has(static_cast<unsigned char>(b)) || (folded && b >= 'a' && b <= 'z')) continue;
    if (only >= 0) return -1;
    only = static_cast<int>(b);
  }
  return only;
}

// A run never crosses a star, so it lies within one segment.
std::string TMask::LongestRun(bool folded) const {
  std::string longest;
  for (const Segment& s : segments_) {
    std::string run;
    for (std::size_t k = s.begin; k <= s.end; ++k) {
      const int only = k < s.end ? OnlyByte(k, folded) : -1;
      if (only >= 0) {
        run += static_cast<char>(only);
        continue;
      }
      if (run.size() > longest.size()) longest = run;
      run.clear();
    }
  }
  return longest;
}

// mask := { '*' | '?' | set | character }
// A '?' right after a '*' is dropped; a run of stars is one star.
const char* TMask::Parse(std::string_view mask) {
  int stars = 0;
  bool afterStar = false;
  for (std::size_t i = 0; i < mask.size();) {
    const char c = mask[i];
    if (c == '*') {
      if (!afterStar) {
        if (++stars > kMaxStars) return "more than 30 stars";
        CloseSegment();
        starred_ = true;
      }
      afterStar = true;
      ++i;
      continue;
    }
    if (c == '?' && afterStar) {
      afterStar = false;
      ++i;
      continue;
    }
    afterStar = false;
    if (c == '[') {
      if (const char* fault = ParseSet(mask, i)) return fault;
      continue;
    }
    ByteSet listed;
    if (c != '?') listed.Add(MaskByte(mask, i));
    AddPosition(listed, c == '?');  // '?' is the empty set inverted
    ++i;
  }
  CloseSegment();
  return nullptr;
}

// set := '[' [ '!' ] item { item } ']'     item := c [ '-' c2 ]
// A '-' cannot open the set; one right before ']' is a plain character.
const char* TMask::ParseSet(std::string_view mask, std::size_t& i) {
  std::size_t j = i + 1;
  const bool negated = j < mask.size() && mask[j] == '!';
  if (negated) ++j;
  if (j < mask.size() && mask[j] == '-') return "set starts with '-'";
  ByteSet listed;
  bool empty = true;
  for (;; empty = false) {
    if (j >= mask.size()) return "set not closed";
    if (mask[j] == ']') break;
    const unsigned char first = MaskByte(mask, j);
    if (j + 2 < mask.size() && mask[j + 1] == '-' && mask[j + 2] != ']') {
      for (unsigned last = MaskByte(mask, j + 2), b = first; b <= last; ++b)
        listed.Add(static_cast<unsigned char>(b));
      j += 3;
    } else {
      listed.Add(first);
      ++j;
    }
  }
  if (empty) return "empty set";
  AddPosition(listed, negated);
  i = j + 1;
  return nullptr;
}

// Stores the line bytes the position accepts: those whose Latin upper case is
// listed (or, negated, is not), so matching needs no case folding of its own.
void TMask::AddPosition(const ByteSet& listed, bool negated) {
  ByteSet accepted;
  for (unsigned b = 0; b < 256; ++b)
    if (listed.Has(LatinUpper(static_cast<unsigned char>(b))) != negated)
      accepted.Add(static_cast<unsigned char>(b));
  sets_.push_back(accepted);
}

void TMask::CloseSegment() {
  Segment s;
  s.begin = segments_.empty() ? 0 : segments_.back().end;
  s.end = sets_.size();
  if (s.size() > 0) s.lead = OnlyByte(s.begin);
  segments_.push_back(s);
}

// Every position is tested, without stopping at the first miss: the loop then
// runs the same length for every line, which the processor predicts, while
// where a miss falls is anyone's guess.
bool TMask::MatchesAt(std::string_view line, std::size_t pos, const Segment& s) const {
  bool all = true;
  for (std::size_t k = 0; k < s.size(); ++k)
    all &= sets_[s.begin + k].Has(static_cast<unsigned char>(line[pos + k]));
  return all;
}

// The leftmost start in [from, to - size] where `s` matches, or npos.
std::size_t TMask::FindFloating(std::string_view line, std::size_t from, std::size_t to,
                                const Segment& s) const {
  if (to - from < s.size()) return std::string_view::npos;
  const std::size_t lastStart = to - s.size();
  for (std::size_t p = from; p <= lastStart; ++p) {
    if (s.lead >= 0) {
      const void* hit = std::memchr(line.data() + p, s.lead, lastStart - p + 1);
      if (hit == nullptr) break;
      p = static_cast<std::size_t>(static_cast<const char*>(hit) - line.data());
    }
    if (MatchesAt(line, p, s)) return p;
  }
  return std::string_view::npos;
}

// Greedy: the anchored ends first, then each floating segment at its leftmost
// place. Leftmost is always safe because a star may absorb whatever it skips.
bool TMask::Matches(std::string_view line) const {
  if (fault_ != nullptr) throw EMaskError(std::string("invalid mask: ") + fault_);
  const Segment& head = segments_.front();
  if (!starred_) return line.size() == head.size() && MatchesAt(line, 0, head);
  const Segment& tail = segments_.back();
  if (line.size() < head.size() + tail.size()) return false;
  const std::size_t tailStart = line.size() - tail.size();
  // Both ends tested before one decision: a line that passes one end but not
  // the other would cost a mispredicted branch.
  if (!(MatchesAt(line, 0, head) & MatchesAt(line, tailStart, tail))) return false;
  std::size_t pos = head.size();
  for (std::size_t k = 1; k + 1 < segments_.size(); ++k) {
    const Segment& s = segments_[k];
    if (s.size() == 0) continue;
    const std::size_t at = FindFloating(line, pos, tailStart, s);
    if (at == std::string_view::npos) return false;
    pos = at + s.size();
  }
  return true;
}

}  // namespace dorvanel
