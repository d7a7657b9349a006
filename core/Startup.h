#pragma once
// Program-wide settings and the remembered database. The settings file
// KVELT.ini lies in ExeFolder (or, where the program may not write there, in
// the user's configuration folder: SettingsFolder); its section "параметры"
// holds "Last" (the last database opened) and "ArchivePassword" (the
// password of the stored rows).
//
// Paths here (the remembered database, the command-line argument) are
// file-system paths in the system's own bytes, as the file dialogs and the
// command line give them. The settings are an object of the program's, made
// at its start and handed to the open database. Nothing here changes the
// current folder: what start-up needs of the program folder is asked of
// ExeFolder by name, and the current folder stays the user's, against which
// command-line paths are read.

#include "SettingsFile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dorvanel {

// `settings` on SettingsFolder() + "KVELT.ini" (the folder made when
// missing, unless read-only).
void OpenProgramSettings(TSettingsFile& settings, bool readOnly = false);

// The password of the entry Base: the setting, or its default when the
// setting is missing or blank. Never logged or shown.
std::string ArchivePassword(const TSettingsFile& settings);
inline constexpr const char* kDefaultArchivePassword =
    "1122334455667788990011223344556677889900112233445";

// The memory all strings of scripts may take together, in bytes: the setting
// "ScriptMemoryMB" (megabytes, a whole number from 1), else the default.
inline constexpr std::size_t kDefaultScriptMemory = std::size_t{256} << 20;
std::size_t ScriptMemoryLimit(const TSettingsFile& settings);

// The most rows ("MaxBaseRows") and the most inflated bytes ("MaxBaseBytes")
// of a Base that is read: limits far above any real contact list, which
// keep a small file that inflates to billions of empty rows from taking the
// memory of their slots. A missing or unreadable setting is the default;
// the bytes are at most MaxEntrySize of Base.
struct TBaseLimit {
  const char* Setting;
  std::uint64_t Value;
};
TBaseLimit MaxBaseRows(const TSettingsFile& settings);
TBaseLimit MaxBaseBytes(const TSettingsFile& settings);
inline constexpr std::uint64_t kDefaultMaxBaseRows = 50'000'000;

// The database remembered as the last one opened ("Last"); empty when missing.
void RememberLastBase(TSettingsFile& settings, const std::string& path);
std::string LoadLastBase(const TSettingsFile& settings);

// The start-up rule for the command line (the arguments after the program's
// name): exactly one argument naming an existing file, relative to the
// current folder, is the database to open, and is remembered at once, made
// absolute so that it names the same file on a later start from another
// folder; anything else is ignored (nullopt).
std::optional<std::string> TakeStartupArgument(TSettingsFile& settings,
                                               const std::vector<std::string>& arguments);

}  // namespace dorvanel
