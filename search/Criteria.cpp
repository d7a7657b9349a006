#include "Criteria.h"

#include "Lines.h"
#include "TextFold.h"

#include <algorithm>
#include <bit>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace dorvanel {
namespace {

using swar::kHighBits;
using swar::kOnes;
using swar::Load;

// Words are short: a plain loop beats a call to memcmp. It compares every
// byte, so that it runs the same length for every value of one search.
bool SameBytes(const char* p, std::string_view word) {
  bool same = true;
  for (std::size_t k = 0; k < word.size(); ++k) same &= p[k] == word[k];
  return same;
}

// `word` (non-empty, without line breaks) begins some line of `text`.
bool StartsALine(std::string_view text, std::string_view word) {
  return AnyLine(text, [word](std::string_view line) {
    return line.size() >= word.size() && SameBytes(line.data(), word);
  });
}

// Of the `width` starts from `at`, those where the word's first and last byte
// stand: the high bit of byte k marks start at + k. The zero-byte test now
// and then marks a false one too, so every mark is compared in full.
template <class T>
bool SomeMarkedStartMatches(const char* p, std::size_t at, std::string_view word) {
  constexpr std::uint64_t kWidth = ~std::uint64_t{0} >> (64 - 8 * sizeof(T));
  const std::uint64_t first = kOnes * static_cast<unsigned char>(word.front()) & kWidth;
  const std::uint64_t last = kOnes * static_cast<unsigned char>(word.back()) & kWidth;
  const std::uint64_t t = (Load<T>(p + at) ^ first) | (Load<T>(p + at + word.size() - 1) ^ last);
  for (std::uint64_t marks = (t - kOnes) & ~t & kHighBits & kWidth; marks != 0; marks &= marks - 1)
    if (SameBytes(p + at + (std::countr_zero(marks) >> 3), word)) return true;
  return false;
}

// Any match of a word without line breaks lies within one line. The starts
// are probed eight or four at a time, the last probe overlapping the one
// before, so that most values need no loop with a hard-to-predict end.
bool InText(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  const char* p = text.data();
  const std::size_t starts = text.size() - word.size() + 1;
  if (starts >= 8) {
    for (std::size_t at = 0; at + 8 < starts; at += 8)
      if (SomeMarkedStartMatches<std::uint64_t>(p, at, word)) return true;
    return SomeMarkedStartMatches<std::uint64_t>(p, starts - 8, word);
  }
  if (starts >= 4)
    return SomeMarkedStartMatches<std::uint32_t>(p, 0, word) ||
           SomeMarkedStartMatches<std::uint32_t>(p, starts - 4, word);
  for (std::size_t at = 0; at < starts; ++at)
    if (SameBytes(p + at, word)) return true;
  return false;
}

// Each line of a value on its own: a value ending in a break has an empty
// last line, and an empty value is one empty line.
bool SomeLineMatches(std::string_view text, const TMask& mask) {
  return AnyLine(text, [&mask](std::string_view line) { return mask.Matches(line); });
}

// A single letter is in nearly every row: looking for it costs more than it
// saves. Two bytes, or one that is not a letter, are worth it.
std::string NeedleOf(std::string_view literal) {
  if (literal.size() >= 2) return std::string(literal);
  if (literal.size() == 1) {
    const auto c = static_cast<unsigned char>(literal[0]);
    const bool letter = c >= 0xC0 || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
    if (!letter) return std::string(literal);
  }
  return {};
}

#ifdef __SSE2__
// Sixteen starts at a time, where the needle's first and last byte stand;
// each such start is compared in full. A last block overlapping the one
// before covers the rest without reading past `n`.
bool HoldsWide(const char* p, std::size_t n, std::string_view needle) {
  const std::size_t m = needle.size();
  const std::size_t block = 16 + m - 1;  // bytes one block of starts reads
  const __m128i first = _mm_set1_epi8(needle.front());
  const __m128i last = _mm_set1_epi8(needle.back());
  for (std::size_t at = 0;; at += 16) {
    const bool final = at + block >= n;
    if (final) at = n - block;
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at + m - 1));
    for (unsigned marks = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first),
                                                                                 _mm_cmpeq_epi8(b, last))));
         marks != 0; marks &= marks - 1)
      if (SameBytes(p + at + std::countr_zero(marks), needle)) return true;
    if (final) return false;
  }
}
#endif

// Whether `needle` (not empty) occurs in `bytes`.
bool Holds(std::string_view bytes, std::string_view needle) {
#ifdef __SSE2__
  if (bytes.size() >= 16 + needle.size() - 1) return HoldsWide(bytes.data(), bytes.size(), needle);
#endif
  return InText(bytes, needle);
}

}  // namespace

MaskRec::MaskRec(std::string pattern, std::string searchTypes, std::uint8_t searchMode)
    : pattern_(std::move(pattern)), searchTypes_(std::move(searchTypes)), searchMode_(searchMode) {
  for (char code : searchTypes_) searched_[static_cast<unsigned char>(code)] = true;
  findable_ = !pattern_.empty() && pattern_.find_first_of("\r\n") == std::string::npos;
  if (searchMode_ == kByMask) mask_.emplace(pattern_);
  if (searchMode_ == kStartsWith || searchMode_ == kContains) {
    if (findable_) needle_ = NeedleOf(pattern_);
  } else if (searchMode_ == kByMask) {
    needle_ = NeedleOf(mask_->FoldedLiteral());  // tested against folded lines only
  }
}

template <class Test>
bool MaskRec::AnyField(const RowRef& row, Test passes) const {
  for (FieldRef field : row)
    if (searched_[field.TypeCode] && passes(field.Folded)) return true;
  return false;
}

bool MaskRec::RowPasses(const RowRef& row, RowBytes& bytes) const {
  if (!needle_.empty() && !Holds(bytes.Get(), needle_)) return false;
  const std::string_view p = pattern_;
  switch (searchMode_) {
    case kStartsWith:
      return findable_ && AnyField(row, [p](std::string_view v) { return StartsALine(v, p); });
    case kContains:
      return findable_ && AnyField(row, [p](std::string_view v) { return InText(v, p); });
    case kByMask:
      return AnyField(row, [this](std::string_view v) { return SomeLineMatches(v, *mask_); });
    default:
      return true;
  }
}

// The needle is what the pattern or the mask's literal gives: both lie
// within one line of one folded value whenever the row passes.
std::string_view MaskRec::IndexNeedle() const {
  return needle_.size() >= 3 ? std::string_view(needle_) : std::string_view();
}

std::string_view MaskRec::LineHead() const {
  if (searchMode_ == kByMask) return mask_->FoldedHead();
  if (searchMode_ != kStartsWith || !findable_) return {};
  return std::string_view(pattern_).substr(0, 2);
}

MaskList BuildCriteria(std::span<const InputLine> lines, bool noc) {
  MaskList list;
  for (const InputLine& line : lines) {
    if (line.SearchMode == kStartsWith || line.SearchMode == kContains) {
      for (std::string& word : SplitWords(line.Text, noc))  // folded already
        list.emplace_back(std::move(word), line.Mask, line.SearchMode);
    } else if (line.SearchMode == kByMask && !line.Text.empty()) {
      list.emplace_back(FoldText(line.Text, noc), line.Mask, kByMask);
    }
  }
  return list;
}

bool RowMatches(const MaskList& list, const TTelBase& base, int row) {
  if (list.empty()) return true;
  const RowRef fields = base.Row(row);
  RowBytes bytes(fields);
  for (const MaskRec& criterion : list)
    if (!criterion.RowPasses(fields, bytes)) return false;
  return true;
}

}  // namespace dorvanel
