#pragma once
// Search criteria: what the input lines ask for, and the test of one row
// against all of it. A criterion is compiled when it is made, so a search
// compiles each pattern once however many rows it tests.

#include "Mask.h"
#include "TelBase.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dorvanel {

// The store bytes that hold every folded value of one row (RowRef::Bytes),
// taken at the first criterion that looks for a needle in them.
class RowBytes {
 public:
  explicit RowBytes(const RowRef& row) : row_(row) {}
  std::string_view Get() {
    if (!taken_) {
      const auto [begin, end] = row_.Bytes();
      bytes_ = std::string_view(begin, static_cast<std::size_t>(end - begin));
      taken_ = true;
    }
    return bytes_;
  }

 private:
  const RowRef& row_;
  std::string_view bytes_;
  bool taken_ = false;
};

// The search modes of an input line.
enum : std::uint8_t { kStartsWith = 0, kContains = 1, kByMask = 2 };

// One input line of the configuration panel, as the search sees it.
struct InputLine {
  std::string Text;  // as typed
  std::string Mask;  // the type codes it searches
  std::uint8_t SearchMode = kStartsWith;
};

class MaskRec {
 public:
  // `pattern` is folded already: one word, or a whole mask.
  MaskRec(std::string pattern, std::string searchTypes, std::uint8_t searchMode);

  const std::string& Pattern() const { return pattern_; }
  const std::string& SearchTypes() const { return searchTypes_; }
  std::uint8_t SearchMode() const { return searchMode_; }

  // True when some line of some field of a searched type passes the mode's
  // test. A mode other than the three passes every row. Throws EMaskError at
  // the first line tested against an invalid mask.
  bool RowPasses(const RowRef& row, RowBytes& bytes) const;

  // Bytes of three or more that a folded value of every passing row holds,
  // or empty when there are none to tell.
  std::string_view IndexNeedle() const;
  // One or two bytes that some line of every passing row starts with (of a
  // word to start with, or of a mask), or empty.
  std::string_view LineHead() const;
  // Whether testing a row can raise EMaskError: an invalid mask.
  bool MayRaise() const { return mask_.has_value() && !mask_->Valid(); }

 private:
  // Whether some field of a searched type passes `passes`, given its folded value.
  template <class Test>
  bool AnyField(const RowRef& row, Test passes) const;

  std::string pattern_;
  std::string searchTypes_;
  std::uint8_t searchMode_;
  std::array<bool, 256> searched_{};  // by type code
  // A word holding a line break can never lie within one line.
  bool findable_ = false;
  std::optional<TMask> mask_;  // in mask mode only
  // Bytes every passing line holds in a row, if they are worth looking for:
  // a row whose bytes lack them fails without a look at its fields.
  std::string needle_;
};

using MaskList = std::vector<MaskRec>;

// The criteria of the input lines, in their order; `noc` merges Ё/Е, Й/И, Ъ/Ь
// as the base parameter Noc does. Modes 0 and 1 give one criterion per word,
// mode 2 one for a non-empty text, any other mode none.
MaskList BuildCriteria(std::span<const InputLine> lines, bool noc);

// True when the row satisfies every criterion; an empty list matches any row.
bool RowMatches(const MaskList& list, const TTelBase& base, int row);

}  // namespace dorvanel
