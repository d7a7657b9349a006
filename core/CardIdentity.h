#pragma once
// The identity of a synchronised row: a field of this type holds the UID of
// its card on the address book server. The code is a control byte that no
// keyboard types and that the catalogue does not name, so the field stays
// out of everything that offers or shows the catalogue's types (the results
// list, searching, printing, the editors' type lists) and of the texts made
// of a whole row (hints, scripts, the properties window) unless the user
// gives the code a type in the catalogue. Edits keep it: whole-row writes
// carry every field they do not show.

namespace dorvanel {

inline constexpr unsigned char kCardUidCode = 0x01;

}  // namespace dorvanel
