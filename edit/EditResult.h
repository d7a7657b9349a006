#pragma once
// What became of a change the user asked for in a row, and what the user is
// told when it was refused.

#include <string>
#include <string_view>

namespace dorvanel {

enum class EditResult {
  Done,
  Ignored,   // nothing to do: no type named, no field there, too few fields
  BadCode,   // the named type's code cannot be stored
  BadValue,  // the value holds a byte that cannot be stored
  NoRow,     // the row is no longer in the store
};

// Done when the store takes the field (CheckField), else why it does not.
EditResult FieldResult(unsigned char code, std::string_view value);

// The message of a refusal (Windows-1251); empty for Done and Ignored.
std::string RefusalText(EditResult result);

}  // namespace dorvanel
