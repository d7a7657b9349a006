#pragma once
// The groups the user said are no duplicates, remembered in the database
// file so that they are not proposed again: the entry DEDUP holds one line a
// group, the fingerprints of its rows. A group found later is left out while
// all of its rows, unchanged, are in one remembered line; a changed row or a
// new duplicate proposes it again.

#include "DuplicateFinder.h"
#include "TelBase.h"

#include <string>
#include <string_view>
#include <vector>

namespace dorvanel::dedup {

inline constexpr const char* kDismissedEntry = "DEDUP";

// Sixteen hex digits of a hash of the row's codes and values.
std::string RowFingerprint(RowRef row);

class TDismissedGroups {
 public:
  explicit TDismissedGroups(std::string_view entry);

  // The groups that no remembered line covers.
  std::vector<TDuplicateGroup> Without(std::vector<TDuplicateGroup> groups, const TTelBase& store) const;
  // The entry with the line of `group` added.
  static std::string Adding(const std::string& entry, const TDuplicateGroup& group, const TTelBase& store);

 private:
  std::vector<std::vector<std::string>> lines_;  // each sorted
};

}  // namespace dorvanel::dedup
