#pragma once
// The vCard reader (versions 2.1, 3.0 and 4.0). Each card becomes one record;
// its properties become cells of these columns:
//   N.FAMILY N.GIVEN N.ADDITIONAL N.PREFIX N.SUFFIX   the parts of N
//   FN ORG ORG.UNIT TITLE EMAIL URL NOTE BDAY
//   TEL TEL.WORK TEL.HOME TEL.CELL TEL.FAX             by the TYPEs of TEL
//   ADR (post box, extended and street, joined by ", ") ADR.CITY ADR.REGION
//   ADR.POSTCODE ADR.COUNTRY
//   X-DORVANEL-XX                                      a field of type code XX (hex)
// Every other property is skipped and counted by name.
//
// Handled: folded lines (a line break before a space or tab), the soft line
// breaks, ENCODING=QUOTED-PRINTABLE and CHARSET of 2.1, the escapes \\ \, \;
// \n, structured N, ADR and ORG, property groups ("item1.TEL"), and TYPE
// given as TYPE=a,b, as TYPE="a,b", as repeated TYPE or as bare 2.1 words.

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
