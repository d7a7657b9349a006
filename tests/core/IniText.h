#pragma once
// Ini texts of the tests written readably: UTF-8 with "\n", turned into
// the stored form (Windows-1251, CR LF).

#include "Cp1251.h"
#include "MemIni.h"

#include <string>

namespace dorvanel::test {

inline std::string Stored(const std::string& utf8) {
  const std::string cp = Utf8ToCp1251(utf8).value();
  std::string crlf;
  for (char c : cp) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}

inline TMemIni Ini(const std::string& utf8) { return StreamToIni(Stored(utf8)); }

// The ini text back in the readable form.
inline std::string Readable(const TMemIni& ini) {
  const std::string utf8 = Cp1251ToUtf8(IniToStream(ini));
  std::string out;
  for (char c : utf8)
    if (c != '\r') out += c;
  return out;
}

}  // namespace dorvanel::test
