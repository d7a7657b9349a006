#pragma once
// Font styles as configurations store them: 1 bold, 2 italic, 4 underline,
// 8 strike-out.

#include <QFont>

namespace dorvanel {

inline int StyleBits(const QFont& f) {
  return (f.bold() ? 1 : 0) | (f.italic() ? 2 : 0) | (f.underline() ? 4 : 0) | (f.strikeOut() ? 8 : 0);
}

inline void SetStyleBits(QFont& f, int style) {
  f.setBold(style & 1);
  f.setItalic(style & 2);
  f.setUnderline(style & 4);
  f.setStrikeOut(style & 8);
}

}  // namespace dorvanel
