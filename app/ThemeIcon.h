#pragma once
// A picture for a command: the desktop theme's icon of that freedesktop
// name, or the program's own drawing of it (app/icons/NAME.svg, a Qt
// resource), so that every button shows what it does on any desktop.

#include <QIcon>

namespace dorvanel {

QIcon ThemeIcon(const char* name);

}  // namespace dorvanel
