#pragma once
// The program's 32-bit colour values: 0x00BBGGRR for a plain colour,
// 0xFF000000 + index for a system colour, which the application palette
// supplies. A system index the palette cannot name paints black.

#include <QColor>
#include <QPalette>

#include <cstdint>

namespace dorvanel {

inline constexpr std::uint32_t kClWindow = 0xFF000005;       // window background
inline constexpr std::uint32_t kClMenuText = 0xFF000007;
inline constexpr std::uint32_t kClWindowText = 0xFF000008;
inline constexpr std::uint32_t kClBtnFace = 0xFF00000F;
inline constexpr std::uint32_t kClInvalid = 0xFFFFFFFF;

QColor ResolveColor(std::uint32_t value, const QPalette& palette);

// The palette's colour as it would be used for `value` (for tests and
// dialogs that start from a colour).
QColor ResolveColor(std::uint32_t value);  // with the application palette

}  // namespace dorvanel
