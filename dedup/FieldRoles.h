#pragma once
// What each field type of the catalogue means to the search for duplicates:
// which types hold phone numbers, e-mail addresses, the parts of a name, the
// company and the city, and which hold text of several lines. The fixed codes
// of the catalogue name the e-mail, fax, company and name parts; phones and
// the city are found by the words of the types' long names.

#include <string>
#include <string_view>

namespace dorvanel {
class ListVar;
}

namespace dorvanel::dedup {

struct TFieldRoles {
  std::string phones;      // phone and fax codes
  std::string emails;
  std::string names;       // surname, first name, patronymic, in that order
  std::string companies;
  std::string cities;
  std::string multiLine;   // types of group 2 and 3: values compared exactly

  static TFieldRoles Of(const ListVar& types);

  bool IsPhone(unsigned char code) const { return Has(phones, code); }
  bool IsEmail(unsigned char code) const { return Has(emails, code); }
  bool IsName(unsigned char code) const { return Has(names, code); }
  bool IsCompany(unsigned char code) const { return Has(companies, code); }
  bool IsCity(unsigned char code) const { return Has(cities, code); }
  bool IsMultiLine(unsigned char code) const { return Has(multiLine, code); }
  // The first of the name codes: its first word is the surname.
  bool IsSurname(unsigned char code) const { return !names.empty() && code == static_cast<unsigned char>(names[0]); }

 private:
  static bool Has(std::string_view codes, unsigned char code) {
    return codes.find(static_cast<char>(code)) != std::string_view::npos;
  }
};

}  // namespace dorvanel::dedup
