#include "Criteria.h"

#include "TextFold.h"

#include <cstring>

namespace dorvanel {
namespace {

bool IsBreak(char c) { return c == '\r' || c == '\n'; }

// The position after the next CR or LF at or after `pos`, or npos.
std::size_t NextLineStart(std::string_view text, std::size_t pos) {
  for (; pos < text.size(); ++pos)
    if (IsBreak(text[pos])) return pos + 1;
  return std::string_view::npos;
}

// `word` (non-empty, without line breaks) begins some line of `text`: it stands
// at the start or right after a CR or LF. The place between the CR and the LF
// of a CR LF counts too, harmlessly, since no word begins with LF.
bool StartsALine(std::string_view text, std::string_view word) {
  for (std::size_t pos = 0; pos != std::string_view::npos; pos = NextLineStart(text, pos)) {
    if (text.size() - pos >= word.size() && text[pos] == word[0] &&
        std::memcmp(text.data() + pos, word.data(), word.size()) == 0)
      return true;
  }
  return false;
}

// Any match of a word without line breaks lies within one line.
bool InText(std::string_view text, std::string_view word) {
  return ::memmem(text.data(), text.size(), word.data(), word.size()) != nullptr;
}

// Each line of a value on its own, split at CR LF, CR or LF; a value ending in
// a break has an empty last line, and an empty value is one empty line.
bool SomeLineMatches(std::string_view text, const TMask& mask) {
  std::size_t start = 0;
  for (;;) {
    std::size_t end = start;
    while (end < text.size() && !IsBreak(text[end])) ++end;
    if (mask.Matches(text.substr(start, end - start))) return true;
    if (end == text.size()) return false;
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
}

}  // namespace

MaskRec::MaskRec(std::string pattern, std::string searchTypes, std::uint8_t searchMode)
    : pattern_(std::move(pattern)), searchTypes_(std::move(searchTypes)), searchMode_(searchMode) {
  for (char code : searchTypes_) searched_[static_cast<unsigned char>(code)] = true;
  findable_ = !pattern_.empty() && pattern_.find_first_of("\r\n") == std::string::npos;
  if (searchMode_ == kByMask) mask_.emplace(pattern_);
}

bool MaskRec::FieldPasses(std::string_view folded) const {
  switch (searchMode_) {
    case kStartsWith: return findable_ && StartsALine(folded, pattern_);
    case kContains: return findable_ && InText(folded, pattern_);
    default: return SomeLineMatches(folded, *mask_);
  }
}

bool MaskRec::RowPasses(const RowRef& row) const {
  if (searchMode_ > kByMask) return true;
  for (FieldRef field : row)
    if (searched_[field.TypeCode] && FieldPasses(field.Folded)) return true;
  return false;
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
  for (const MaskRec& criterion : list)
    if (!criterion.RowPasses(fields)) return false;
  return true;
}

}  // namespace dorvanel
