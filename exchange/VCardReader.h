#pragma once
// The vCard reader (versions 2.1, 3.0 and 4.0). Each card becomes one record;
// its properties become cells of these columns:
//   N.FAMILY N.GIVEN N.ADDITIONAL N.PREFIX N.SUFFIX   the parts of N
//   FN ORG ORG.UNIT TITLE EMAIL URL NOTE BDAY
//   TEL TEL.WORK TEL.HOME TEL.CELL TEL.FAX             by the TYPEs of TEL
//   ADR       one address: post box, extended, street, region, postcode
//             and country joined by ", " in that order
//   ADR.CITY  the city of ADR
//   X-DORVANEL-XX                                      a field of type code XX (hex)
// Every other property is skipped and counted by name.
//
// Handled: UTF-16 and UTF-32 files (ExchangeTable.h), folded lines (a line
// break before a space or tab), the soft line breaks,
// ENCODING=QUOTED-PRINTABLE and any CHARSET iconv knows (a value of another
// is left out and counted), the escapes (3.0 and 4.0: \n and \N a line
// break, any other \x the character x; 2.1: only \\ \; \, and \n),
// structured N, ADR and ORG, property groups ("item1.TEL"), and TYPE given as
// TYPE=a,b, as TYPE="a,b", as repeated TYPE or as bare 2.1 words. A card the
// file ends inside is kept; lines that are no property, cards inside a card
// and empty birthdays ("0000-00-00") are left out; all of them are counted
// (ExchangeTable::changes).

#include "ExchangeTable.h"

#include <string_view>

namespace dorvanel::exchange {

ExchangeTable ReadVCards(std::string_view bytes);

// Whether the bytes look like vCards (their first non-blank text is BEGIN:VCARD).
bool LooksLikeVCard(std::string_view bytes);

// The column of a field of type `code` that no standard property holds.
std::string DorvanelPropertyOf(unsigned char code);
// The code of such a column ("X-DORVANEL-2C", any letter case); 0 when the
// key is none.
unsigned char CodeOfDorvanelProperty(std::string_view key);

}  // namespace dorvanel::exchange
