#pragma once
// The edge between the program's Windows-1251 text and Qt's Unicode strings.
// Every text that reaches a widget passes through here, and only here.

#include <QString>

#include <string>
#include <string_view>

namespace dorvanel {

QString ToQString(std::string_view cp1251);

// Characters the code page lacks become '?', so a widget's text always
// converts; the program never stores text it cannot represent.
std::string FromQString(const QString& text);

// A UTF-8 literal of this program's sources as Windows-1251 bytes.
std::string Cp(std::string_view utf8);

// A UTF-8 literal of this program's sources for a widget: window texts that
// never pass through the stored Windows-1251 form.
inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace dorvanel
