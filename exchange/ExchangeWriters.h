#pragma once
// A database's rows for other programs: vCard 3.0 and CSV (RFC 4180, UTF-8,
// CR LF, a header row). Reading either back with the proposed mapping gives
// every value again with its type code: fields go to the properties or
// columns the mapping proposes for their types, and a type without one goes
// to X-DORVANEL-XX. Rows without fields are left out.

#include <string>

namespace dorvanel {
class TTelBase;
}

namespace dorvanel::exchange {

// One card per row: N from the row's first surname, first name and
// patronymic, FN from them (or the first value), then a property per field;
// long lines are folded at 75 bytes.
std::string ExportVCard(const TTelBase& store);

// One column per type and occurrence in a row, in order of first
// appearance; headed by the type's long name, a repeat numbered (" 2"),
// X-DORVANEL-XX where the name would not lead back to the type.
std::string ExportCsv(const TTelBase& store);

}  // namespace dorvanel::exchange
