#pragma once
// "Расширение ALZ": database files (*.alz) become a file type of the user's
// desktop that this program opens, the freedesktop way, under the user's
// data folder ($XDG_DATA_HOME, by default ~/.local/share):
//   mime/packages/dorvanel-alz.xml       the type, its comment and its glob
//   applications/dorvanel-alz.desktop    "Открыть" with this program
//   icons/hicolor/16x16/mimetypes/...    the program's icon for the type
// then the desktop's caches are brought up to date and the program is made
// the type's default, by the tools that are present (update-mime-database,
// update-desktop-database, xdg-mime or else gio).

#include <QString>

namespace dorvanel {

inline constexpr const char* kAlzMimeType = "application/x-dorvanel-alz";
inline constexpr const char* kAlzDesktopFile = "dorvanel-alz.desktop";

// The user's data folder: $XDG_DATA_HOME when it is an absolute path,
// otherwise ~/.local/share.
QString UserDataFolder();

// `program` quoted as one argument of a desktop file's Exec key.
QString DesktopExecArgument(const QString& program);

// Registers the type for `program`. A file that cannot be written, or a tool
// that fails, raises EInOutError with its reason.
void RegisterAlzAssociation(const QString& program);

}  // namespace dorvanel
