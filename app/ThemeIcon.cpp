#include "ThemeIcon.h"

#include <QString>

// The resource of a static library is brought in by hand, outside any
// namespace as the macro needs.
static void InitIcons() { Q_INIT_RESOURCE(icons); }

namespace dorvanel {

QIcon ThemeIcon(const char* name) {
  static const bool loaded = (InitIcons(), true);
  (void)loaded;
  const QString theme = QString::fromLatin1(name);
  return QIcon::fromTheme(theme, QIcon(":/icons/" + theme + ".svg"));
}

}  // namespace dorvanel
