#pragma once
// Icons in the Windows icon file format, as bytes: the form of the database
// file's ICON entry.

#include <string>
#include <string_view>

namespace dorvanel {

// The program's built-in icon: one 16x16 image of 32 bits per pixel, drawn
// here so the core needs no resource file.
std::string BuiltInIcon();

// Whether the bytes are an icon file: its header, and every image it lists
// lying inside it.
bool IsIconFile(std::string_view bytes);

}  // namespace dorvanel
