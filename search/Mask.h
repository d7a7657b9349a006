#pragma once
// A search mask, compiled once and matched against many lines. The language:
//   *        any run of characters, also none ("*?" acts as "*")
//   ?        exactly one character
//   [set]    one character of the set; [!set] one character outside it;
//            inside a set "a-z" is every byte from a to z by code, an
//            inverted range adds nothing, and every other byte stands for itself
//   other    that very character
// Latin a-z is upper-cased on both sides before comparing; nothing else is.
// The whole line must match the whole mask.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dorvanel {

// A mask that cannot be matched; raised when a line is first tested against it.
struct EMaskError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class TMask {
 public:
  // Never fails: an invalid mask compiles to one whose Matches raises EMaskError,
  // so a mask that is never used never reports its fault.
  explicit TMask(std::string_view mask);

  bool Valid() const { return fault_ == nullptr; }
  // The longest run of positions that each accept one byte only: every line
  // that matches holds it. Empty when there is none, or the mask is invalid.
  const std::string& Literal() const { return literal_; }
  // The same over folded lines, which hold no Latin small letter: a position
  // that accepts a Latin letter in both cases accepts one byte of them.
  const std::string& FoldedLiteral() const { return foldedLiteral_; }
  // The first bytes, two at most, of every folded line that matches: the
  // one-byte positions that open the mask.
  const std::string& FoldedHead() const { return foldedHead_; }
  // Throws EMaskError when the mask is invalid.
  bool Matches(std::string_view line) const;

  // More stars than this (a run counting as one) make a mask invalid.
  static constexpr int kMaxStars = 30;

 private:
  // The bytes one mask position accepts, Latin lower case folded in already.
  struct ByteSet {
    std::uint64_t bits[4] = {};
    bool Has(unsigned char c) const { return (bits[c >> 6] >> (c & 63)) & 1; }
    void Add(unsigned char c) { bits[c >> 6] |= std::uint64_t{1} << (c & 63); }
  };
  // A run of one-character positions between two stars: [begin, end) of sets_.
  // `lead` is the one byte the first position accepts, or -1 when it accepts
  // several; it lets a floating segment be found with memchr.
  struct Segment {
    std::size_t begin = 0, end = 0;
    int lead = -1;
    std::size_t size() const { return end - begin; }
  };

  // Each returns the fault of an invalid mask, or nullptr.
  const char* Parse(std::string_view mask);
  const char* ParseSet(std::string_view mask, std::size_t& i);
  void AddPosition(const ByteSet& listed, bool negated);
  void CloseSegment();
  int OnlyByte(std::size_t position, bool folded = false) const;
  std::string LongestRun(bool folded) const;
  bool MatchesAt(std::string_view line, std::size_t pos, const Segment& s) const;
  std::size_t FindFloating(std::string_view line, std::size_t from, std::size_t to,
                           const Segment& s) const;

  const char* fault_ = nullptr;  // why the mask is invalid; nullptr when valid
  // Segments in mask order. Without a star there is exactly one, which must
  // cover the whole line; with stars the first is anchored at the start, the
  // last at the end and the ones between float. Empty segments are kept only
  // for the two anchored ends.
  bool starred_ = false;
  std::vector<ByteSet> sets_;
  std::vector<Segment> segments_;
  std::string literal_;
  std::string foldedLiteral_;
  std::string foldedHead_;
};

}  // namespace dorvanel
