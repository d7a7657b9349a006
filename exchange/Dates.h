#pragma once
// The dates of birthdays as the exchange files write them.

#include <optional>
#include <string>
#include <string_view>

namespace dorvanel::exchange {

// Whether a date field says "no date": digits that are all zero between
// separators, as Outlook writes it ("0.0.00", "00.00.0000", "0000-00-00").
bool IsEmptyDate(std::string_view text);

// The ISO 8601 form of a date written DD.MM.YYYY, D.M.YYYY, YYYY-MM-DD,
// DD/MM/YYYY or --MM-DD (no year), or in ISO's basic form (YYYYMMDD,
// --MMDD, as vCard 4.0 writes it): "YYYY-MM-DD" or "--MM-DD"; nothing for
// any other text or a day the calendar lacks.
std::optional<std::string> IsoDate(std::string_view text);

}  // namespace dorvanel::exchange
