#pragma once
// Finds the rows that hold the same person twice.
//
// Two rows are duplicates when
//  1. they share a phone number or an e-mail address (RowKeys.h says when two
//     are the same) and their names agree, or one of them has no name; or
//  2. their whole names (at least two words) are the same and they share a
//     company or a city.
// Names agree when every word of one is a word of the other, in any order
// ("Иванов Иван" and "Иван Иванович Иванов"). Beside a shared number or
// address, the surnames may also differ by one letter (one changed, missing,
// added or two swapped, but none missing or added at the end, so Иванов and
// Иванова stay two people) when both have five letters or more.
//
// So a number shared by people of different names (a switchboard) and
// namesakes with nothing else in common are no duplicates. A number shared by
// more than kMostNamesOnANumber different names is a switchboard outright:
// only rows of the very same name are matched by it, and rows without a name
// are not matched by a number whose names disagree.
//
// A group is the closure of duplicate pairs, with the reasons of its pairs;
// a pair is left out when it would put two names that disagree into one
// group, so a row without a name never joins two people.
//
// Rows are compared only within blocks of the same key (a number, an
// address, a name with its company or city), and the names of one block are
// compared pairwise only among its different names, so a million rows take a
// few seconds and a million copies of one row no longer.

#include "FieldRoles.h"
#include "TelBase.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dorvanel::dedup {

enum Reason : unsigned {
  kSharedPhone = 1,
  kSharedEmail = 2,
  kNameAndCompany = 4,
  kNameAndCity = 8,
  kSurnameTypo = 16,
};

// The reasons as the user reads them (Windows-1251): "телефон", "e-mail",
// "имя + организация", "имя + город", "опечатка в фамилии".
std::vector<std::string> ReasonTexts(unsigned reasons);

struct TDuplicateGroup {
  std::vector<int> rows;  // ascending, at least two
  unsigned reasons = 0;
};

inline constexpr std::size_t kMostNamesOnANumber = 20;

class TDuplicateFinder {
 public:
  // Told of the rows read so far; false stops the search.
  using Progress = std::function<bool(int done, int total)>;

  TDuplicateFinder(const TFieldRoles& roles, std::string phoneRegion)
      : roles_(roles), phoneRegion_(std::move(phoneRegion)) {}

  // The groups ordered by their first rows; none when `progress` stopped it.
  std::optional<std::vector<TDuplicateGroup>> Find(const TTelBase& store, const Progress& progress = {}) const;

 private:
  const TFieldRoles& roles_;
  std::string phoneRegion_;
};

// Row numbers of groups after the rows `deleted` (ascending) went away; the
// groups hold none of them.
void RenumberAfterDeleting(std::vector<TDuplicateGroup>& groups, const std::vector<int>& deleted);

}  // namespace dorvanel::dedup
