#pragma once
// The database file: a ZIP archive with the entries Base (the stored rows,
// encrypted with ArchivePassword), PARAM (the base parameters as ini text),
// ICON (the application icon), PICTURE (an optional splash picture) and one
// "SCIN\" + name per window configuration. Any entry may be missing; each
// reader then uses its defaults.
//
// Every operation opens the archive and closes it again. Failures of the file
// are EInOutError; the file never holds a half-written state, since the
// archive writes a new file and renames it over the old one.

#include "Archive.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvanel {

// The archive of the open database (the main window's archive object). Its
// file name is the path of the database last opened.
TArchive& BaseArchive();

// Opens the database at `path`: base parameters, the splash picture, a new
// CurrentBase with the rows, the window configuration, then the parameters
// and icon written back. Does nothing when no file exists there. A file this
// process cannot write (tried, see CanSave) opens read-only: nothing is
// written back, and every later write of it is refused (EReadOnlyBase).
// Failures, as EInOutError:
//  - the file is no readable archive or PARAM/ICON is damaged: CurrentBase
//    becomes none, so rows of the database open before can never be saved
//    into this file;
//  - the catalogue cannot be read: CurrentBase is none;
//  - Base is damaged or not decrypted by ArchivePassword (EWrongPassword):
//    CurrentBase is an empty store that is not Loaded, so nothing can be
//    searched or saved.
void OpenBase(const std::string& path);

// The part of OpenBase that only reads: the rows of BaseArchive's file into
// a new store, folded by BaseParams.Noc. Throws as OpenBase does.
class TTelBase;
void ReadRows(TTelBase& store);

// Refusal to write the database that was opened read-only. UserText is the
// window's message for it (Windows-1251); what() names the file.
struct EReadOnlyBase : EInOutError {
  explicit EReadOnlyBase(const std::string& file);
  static const char* UserText();
};

// Whether the open database is read-only; false with none open.
bool BaseReadOnly();
// Throws EReadOnlyBase when the open database is read-only: commands that
// would write it call this before changing anything.
void RequireWritableBase();

// Makes an empty archive at `path` when no file is there (an existing file
// stays as it is), then OpenBase(path).
void CreateBase(const std::string& path);

// Forgets the open database without saving anything.
void CloseBase();

// Writes the rows of CurrentBase as the entry Base. When that fails the file
// keeps its former content and EInOutError tells the caller. Nothing happens
// while no store with loaded rows exists. When another program has saved the
// file since the rows were read, the user is asked first (ConfirmOverwrite);
// false when nothing was written.
bool SaveRows();
// The same with rows given in their stored form (which SaveToStream makes),
// written as they are: the rows of CurrentBase stay as they were.
bool SaveStoredRows(std::string stored);

// Whether to write over a file that another program changed since its rows
// were read: asked through UserMessages; true when no one can be asked.
bool ConfirmOverwrite();

// PARAM into BaseParams (defaults for missing keys) and ICON into AppIcon
// (DefaultIcon when the entry is missing or no icon file).
void LoadBaseParams();

// Remembers LastBase in the settings, then writes ICON and PARAM.
void SaveBaseParams();

// The stored names of the entries matching the mask ("*" and "?", ignoring
// letter case; "\" stands for "/"), in archive order.
void ListArchiveEntries(std::string_view mask, std::vector<std::string>& list);

// One entry of the database file, the archive opened and closed around the
// operation: the window configurations and the splash picture go this way.
// ReadEntry is false when there is no such entry.
bool ReadEntry(std::string_view name, std::string& content);
void WriteEntry(std::string_view name, std::string_view content);
// Replaces an entry by `change` of its content (empty when there is none),
// read and written in one operation, so no other writer comes in between.
void UpdateEntry(std::string_view name, const std::function<std::string(const std::string&)>& change);
void DeleteEntry(std::string_view name);

// The entry names the program uses.
inline constexpr const char* kBaseEntry = "Base";
inline constexpr const char* kParamEntry = "PARAM";
inline constexpr const char* kIconEntry = "ICON";
inline constexpr const char* kPictureEntry = "PICTURE";
inline constexpr const char* kConfigPrefix = "SCIN\\";

}  // namespace dorvanel
