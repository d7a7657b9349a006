#pragma once
// The window never changes its current folder: that stays the one the user
// started it from, so paths typed on the command line mean what they say.
// The program's own relative names (companion programs, the help, files that
// scripts, database parameters and fields name) lie in the program folder,
// ExeFolder, and every service that meets such a name resolves it here.

#include <QString>

namespace dorvanel {

// An absolute path as it is; a relative one in the program folder, an empty
// one the program folder itself.
QString InProgramFolder(const QString& path);

}  // namespace dorvanel
