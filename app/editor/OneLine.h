#pragma once
// A Windows-1251 text for a one-line cell of the editor: the line breaks of
// multi-line values show as spaces.

#include "QtText.h"

#include <QString>

#include <string_view>

namespace dorvanel {

inline QString OneLine(std::string_view cp1251) {
  QString text = ToQString(cp1251);
  for (QChar& c : text)
    if (c == u'\r' || c == u'\n') c = u' ';
  return text;
}

}  // namespace dorvanel
