#include "ColorValue.h"

#include <QGuiApplication>

#include <array>
#include <optional>

namespace dorvanel {
namespace {

using Role = QPalette::ColorRole;

// Windows system colour indexes 0..30 to the nearest palette role; 25 is
// unassigned there and stays without a role.
constexpr std::array<std::optional<Role>, 31> kSystemRoles = {{
    Role::Button,           // 0 scroll bar
    Role::Window,           // 1 desktop
    Role::Highlight,        // 2 active caption
    Role::Mid,              // 3 inactive caption
    Role::Window,           // 4 menu
    Role::Base,             // 5 window background
    Role::Shadow,           // 6 window frame
    Role::WindowText,       // 7 menu text
    Role::Text,             // 8 window text
    Role::HighlightedText,  // 9 caption text
    Role::Button,           // 10 active border
    Role::Button,           // 11 inactive border
    Role::Dark,             // 12 application workspace
    Role::Highlight,        // 13 highlight
    Role::HighlightedText,  // 14 highlight text
    Role::Button,           // 15 button face
    Role::Dark,             // 16 button shadow
    Role::Mid,              // 17 gray text
    Role::ButtonText,       // 18 button text
    Role::ButtonText,       // 19 inactive caption text
    Role::Light,            // 20 button highlight
    Role::Shadow,           // 21 3D dark shadow
    Role::Midlight,         // 22 3D light
    Role::ToolTipText,      // 23 info text
    Role::ToolTipBase,      // 24 info background
    std::nullopt,           // 25 unassigned
    Role::Link,             // 26 hot light
    Role::Highlight,        // 27 gradient active caption
    Role::Mid,              // 28 gradient inactive caption
    Role::Highlight,        // 29 menu highlight
    Role::Window,           // 30 menu bar
}};

}  // namespace

QColor ResolveColor(std::uint32_t value, const QPalette& palette) {
  if ((value >> 24) == 0xFF) {
    std::uint32_t index = value & 0x00FFFFFF;
    if (index < kSystemRoles.size() && kSystemRoles[index])
      return palette.color(QPalette::Active, *kSystemRoles[index]);
    return QColor(Qt::black);
  }
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

QColor ResolveColor(std::uint32_t value) { return ResolveColor(value, QGuiApplication::palette()); }

}  // namespace dorvanel
