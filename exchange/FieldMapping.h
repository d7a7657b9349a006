#pragma once
// The proposed mapping of exchange columns to field types of the catalogue.
//
// A column first gets a role (what it holds): vCard keys by their property,
// CSV headers first by the whole headers that Outlook (English and Russian)
// and Thunderbird write, then by the words of the headers that other mail
// and phone programs write (English and Russian). A role then names a type: the fixed
// codes for e-mail (','), fax ('!'), web ('2'), company ('-') and the name
// parts ('"' surname, '*' first name, '7' patronymic), the others by words
// of the catalogue's long names ("Телефон" + "рабочий", "Должность", ...).
//
// Before any role, a column named like a type of the catalogue (its long
// name, maybe followed by " N" or " #N") or "X-DORVANEL-XX" takes that type:
// the columns of the program's own exports come back to their types.

#include "ExchangeTable.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvanel {
class ListVar;
}

namespace dorvanel::exchange {

enum class Role {
  None,
  Family, Given, Additional, FullName,
  Company, Title,
  PhoneWork, PhoneHome, PhoneCell, Phone, Fax,
  Email, Web, Note, Birthday,
  Street, City, Region, Postcode, Country,
};

// The role of a CSV header (UTF-8), from its words.
Role RoleOfHeader(std::string_view header);
// Which part of a birthday written in three columns (Thunderbird's "Birth
// Year", "Birth Month", "Birth Day") a header names: 0 the year, 1 the
// month, 2 the day.
std::optional<int> BirthDatePart(std::string_view header);
// Where a header names a part of one address that the program writes in
// several columns (Outlook's "Business Street" ... "Business Country/Region",
// Thunderbird's "Home Address" ... "Home Country", Google's "Address 1 -
// Street" ...): the address (a key of the program's own) and the part's
// place in reading order (post box, streets, region, postcode, country; the
// city is no part: it has a type of its own).
struct AddressPart {
  std::string address;
  int order = 0;
};
std::optional<AddressPart> AddressPartOf(std::string_view header);

// The role of a vCard column key (VCardReader.h).
Role RoleOfVCardKey(std::string_view key);

// The type a column takes by its name alone, before any role: a type's long
// name (maybe numbered) or X-DORVANEL-XX; 0 when it names none. The
// writers check with it that a column they name leads back to its type.
unsigned char CodeOfColumnName(std::string_view column, const ListVar& types);

// The type code a role goes to in the catalogue; 0 when it has none.
unsigned char CodeOfRole(Role role, const ListVar& types);

// The proposed code of every column of the table; 0 means "skip". A full
// name goes to the surname only when the table has no separate name parts.
std::vector<unsigned char> ProposeCodes(const ExchangeTable& table, const ListVar& types);

// The vCard column that the program's export writes a field of `code` to:
// the first standard key whose proposal is that code, else X-DORVANEL-XX.
std::string VCardKeyOfCode(unsigned char code, const ListVar& types);

}  // namespace dorvanel::exchange
