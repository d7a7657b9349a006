#pragma once
// The text conversions of the exchange files: bytes of a named character set
// to UTF-8, and UTF-8 to the program's Windows-1251 with every character the
// code page lacks written as "?" and counted.

#include <cstddef>
#include <string>
#include <string_view>

namespace dorvanel::exchange {

enum class TextEncoding { Utf8, Cp1251 };

bool IsValidUtf8(std::string_view bytes);

// UTF-8 when the bytes are valid UTF-8 (pure ASCII included), else Windows-1251.
TextEncoding DetectEncoding(std::string_view bytes);

// UTF-8 of bytes in `encoding`; a UTF-8 byte-order mark is dropped.
std::string DecodeText(std::string_view bytes, TextEncoding encoding);

// UTF-8 of bytes in a vCard CHARSET ("UTF-8", "WINDOWS-1251", "ISO-8859-1",
// "US-ASCII"); for an empty or unknown name the bytes are taken as UTF-8
// when they are valid UTF-8, else as Windows-1251.
std::string DecodeCharset(std::string_view bytes, std::string_view charset);

// Windows-1251 of UTF-8 text; each character the code page lacks (and each
// malformed byte) becomes "?" and adds one to `replaced`.
std::string ToCp1251Counting(std::string_view utf8, std::size_t& replaced);

// Line breaks of any kind (CR LF, LF, CR) as CR LF, the program's line end.
std::string CrLfLineBreaks(std::string_view text);

// ASCII letters upper-cased; other bytes kept.
std::string AsciiUpper(std::string_view text);

}  // namespace dorvanel::exchange
