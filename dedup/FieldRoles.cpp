/*
 * Sorts the catalogue's type codes into strings of codes, one for each role, which the Is... tests
 * then search. A type can have several roles.
 */
#include "FieldRoles.h"

#include "Cp1251.h"
#include "Cp1251Literal.h"
#include "ListVar.h"

#include <initializer_list>

namespace dorvanel::dedup {

namespace {

constexpr unsigned char kSurname = '"', kFirstName = '*', kPatronymic = '7', kCompany = '-', kEmail = ',',
                        kFax = '!';

// Finds the words anywhere in the name; they must be in capitals, as the name has been through
// SysUpper.
bool NameHasAny(const std::string& upperName, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (upperName.find(w) != std::string::npos) return true;
  return false;
}

}  // namespace

TFieldRoles TFieldRoles::Of(const ListVar& types) {
  TFieldRoles roles;
  roles.emails = std::string(1, static_cast<char>(kEmail));
  // The surname code must stay first, because IsSurname looks at names[0].
  roles.names = {static_cast<char>(kSurname), static_cast<char>(kFirstName), static_cast<char>(kPatronymic)};
  roles.companies = std::string(1, static_cast<char>(kCompany));
  for (int i = 0; i < types.TypeCount(); ++i) {
    const unsigned char code = types.CodeAt(i);
    const std::string name = SysUpper(types.NameAt(i));
    const char c = static_cast<char>(code);
    if (code == kFax || NameHasAny(name, {"ТЕЛЕФ"_cp, "МОБИЛ"_cp, "СОТОВ"_cp})) roles.phones += c;
    if (NameHasAny(name, {"ГОРОД"_cp})) roles.cities += c;
    // Any group other than '1' counts as text of several lines.
    if (types.GroupAt(i) != '1') roles.multiLine += c;
  }
  return roles;
}

}  // namespace dorvanel::dedup
