#pragma once
// Program-wide settings and the remembered database. The settings file
// KVELT.ini lies in ExeFolder (or, where the program may not write there, in
// the user's configuration folder: SettingsFolder); its section "параметры"
// holds "Last" (the last database opened) and "ArchivePassword" (the
// password of the stored rows).
//
// Paths here (LastBase, the command-line argument) are file-system paths in
// the system's own bytes, as the file dialogs and the command line give them.
// Nothing here changes the current folder: what start-up needs of the program
// folder is asked of ExeFolder by name, and the current folder stays the
// user's, against which command-line paths are read.

#include "SettingsFile.h"

#include <string>
#include <vector>

namespace dorvanel {

extern TSettingsFile ProgramSettings;
// ProgramSettings on SettingsFolder() + "KVELT.ini" (the folder made when
// missing, unless read-only).
void OpenProgramSettings(bool readOnly = false);

// The password of the entry Base: the setting, or its default when the
// setting is missing or blank. Never logged or shown.
std::string ArchivePassword();
inline constexpr const char* kDefaultArchivePassword =
    "1122334455667788990011223344556677889900112233445";

// The path of the open (or last) database; empty while none is open.
extern std::string LastBase;
void RememberLastBase();  // LastBase -> "Last"
void LoadLastBase();      // "Last" -> LastBase, empty when missing

// The start-up rule for the command line (the arguments after the program's
// name): exactly one argument naming an existing file, relative to the
// current folder, becomes LastBase and is remembered at once, made absolute so
// that it names the same file on a later start from another folder; anything
// else is ignored. True when it was taken.
bool TakeStartupArgument(const std::vector<std::string>& arguments);

}  // namespace dorvanel
