/*
 * Turns groups of rows into lines of fingerprints and uses those lines to filter later search
 * results. The constructor parses the stored entry into sorted lines, Without drops the groups
 * that one line covers, and Adding returns a longer entry for the caller to store. Adding is
 * static, so an object built earlier does not know the new line.
 */
#include "DismissedGroups.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace dorvanel::dedup {

namespace {

std::vector<std::string> Fingerprints(const TDuplicateGroup& group, const TTelBase& store) {
  std::vector<std::string> prints;
  for (int row : group.rows) prints.push_back(RowFingerprint(store.Row(row)));
  std::sort(prints.begin(), prints.end());
  return prints;
}

}  // namespace

// Fields are hashed in row order, so the same fields in another order give another fingerprint.
std::string RowFingerprint(RowRef row) {
  std::uint64_t hash = 0xCBF29CE484222325ull;  // FNV-1a: the same in every build
  const auto add = [&](unsigned char byte) { hash = (hash ^ byte) * 0x100000001B3ull; };
  for (FieldRef field : row) {
    add(field.TypeCode);
    for (char c : field.Value) add(static_cast<unsigned char>(c));
    // Ends each value, so that its last characters cannot run into the next field's code.
    add(0x1F);
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(hash));
  return text;
}

TDismissedGroups::TDismissedGroups(std::string_view entry) {
  while (!entry.empty()) {
    const std::size_t end = std::min(entry.find('\n'), entry.size());
    std::vector<std::string> line;
    std::string_view words = entry.substr(0, end);
    while (!words.empty()) {
      const std::size_t space = std::min(words.find(' '), words.size());
      if (space > 0) line.emplace_back(words.substr(0, space));
      words.remove_prefix(std::min(space + 1, words.size()));
    }
    // std::includes in Without needs both sides sorted, whatever order the entry had.
    std::sort(line.begin(), line.end());
    if (!line.empty()) lines_.push_back(std::move(line));
    entry.remove_prefix(std::min(end + 1, entry.size()));
  }
}

std::vector<TDuplicateGroup> TDismissedGroups::Without(std::vector<TDuplicateGroup> groups,
                                                       const TTelBase& store) const {
  if (lines_.empty()) return groups;
  std::erase_if(groups, [&](const TDuplicateGroup& group) {
    const std::vector<std::string> prints = Fingerprints(group, store);
    return std::any_of(lines_.begin(), lines_.end(), [&](const std::vector<std::string>& line) {
      // Repeats count: a group with two identical rows is covered only by a line holding that
      // fingerprint twice.
      return std::includes(line.begin(), line.end(), prints.begin(), prints.end());
    });
  });
  return groups;
}

std::string TDismissedGroups::Adding(const std::string& entry, const TDuplicateGroup& group, const TTelBase& store) {
  std::string line;
  for (const std::string& print : Fingerprints(group, store)) line += (line.empty() ? "" : " ") + print;
  // Supplies the line break when the entry lacks one at its end, so that two groups never merge
  // into one line.
  return entry + (entry.empty() || entry.back() == '\n' ? "" : "\n") + line + "\n";
}

}  // namespace dorvanel::dedup
