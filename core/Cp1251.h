#pragma once
// Windows-1251: the one text encoding inside the program. Every text value is a
// std::string of Windows-1251 bytes; Unicode appears only at the edges (the Qt
// widgets and the command-line tool's UTF-8), converted by these functions.

#include <optional>
#include <string>
#include <string_view>

namespace dorvanel {

// The Unicode code point of a Windows-1251 byte. Total: the unassigned byte
// 0x98 maps to U+0098, so every byte round-trips.
char32_t Cp1251ToUnicode(unsigned char byte);

// The Windows-1251 byte of a code point, or nothing when the code page lacks it.
std::optional<unsigned char> UnicodeToCp1251(char32_t cp);

std::string Cp1251ToUtf8(std::string_view text);

// Strict: nothing for malformed UTF-8 or a character the code page lacks.
std::optional<std::string> Utf8ToCp1251(std::string_view utf8);

// The system's upper-casing of one Windows-1251 byte: Latin a-z and every
// Cyrillic lower-case letter of the code page to its capital.
unsigned char SysUpperChar(unsigned char byte);
std::string SysUpper(std::string_view text);

// Byte-wise equality under SysUpper.
bool SameTextCi(std::string_view a, std::string_view b);

// Characters with codes up to 0x20 removed at both ends.
std::string_view Trim(std::string_view text);

}  // namespace dorvanel
