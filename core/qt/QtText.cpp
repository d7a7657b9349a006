/*
 * Converts text between Windows-1251 bytes and QString, one character at a time.
 */
#include "QtText.h"

#include "Cp1251.h"

#include <QList>

namespace dorvanel {

QString ToQString(std::string_view cp1251) {
  QString out;
  out.resize(static_cast<qsizetype>(cp1251.size()));
  QChar* dst = out.data();
  for (unsigned char byte : cp1251) *dst++ = QChar(static_cast<char16_t>(Cp1251ToUnicode(byte)));
  return out;
}

std::string FromQString(const QString& text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  // Works on whole code points, so that a character stored as two UTF-16 units becomes one '?' and
  // not two.
  for (char32_t cp : text.toUcs4()) {
    auto byte = UnicodeToCp1251(cp);
    out.push_back(static_cast<char>(byte ? *byte : '?'));
  }
  return out;
}

// A failed conversion gives an empty string.
std::string Cp(std::string_view utf8) { return Utf8ToCp1251(utf8).value_or(std::string()); }

}  // namespace dorvanel
