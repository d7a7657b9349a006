#pragma once
// A database's rows for other programs: vCard 3.0 and CSV (RFC 4180, UTF-8,
// CR LF, a header row). Reading either back with the proposed mapping gives
// every value again with its type code (a vCard's birthdays that are no
// ISO date excepted: they come back as notes): fields go to the properties or
// columns the mapping proposes for their types, and a type without one goes
// to X-DORVANEL-XX. Rows without fields are left out.

#include <string>

namespace dorvanel {
class TTelBase;
}

namespace dorvanel::exchange {

// One card per row: N from the row's first surname, first name and
// patronymic, FN from them (or the first value), then a property per field;
// long lines are folded at 75 bytes. What strict readers ask for holds: one
// ADR per address value (its text in the street component, a city in the
// city component), at most one BDAY and that in ISO 8601 (a birthday that
// is no date, or a second one, is a NOTE "День рождения: ..."), text
// escaped as RFC 2426 says.
std::string ExportVCard(const TTelBase& store);

struct CsvExportOptions {
  // A cell a spreadsheet would run as a formula gets an apostrophe first.
  bool guardFormulas = true;
};

// One column per type and occurrence in a row, in order of first
// appearance; headed by the type's long name, a repeat numbered (" 2"),
// X-DORVANEL-XX where the name would not lead back to the type.
std::string ExportCsv(const TTelBase& store, const CsvExportOptions& options = {});

}  // namespace dorvanel::exchange
