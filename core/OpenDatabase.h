#pragma once
// The open database: one object that owns everything the program knows of
// it (the row store, the archive file, the base parameters, the icon, the
// version of the file the rows came from and whether it may be written), and
// the only way to read and write that file. The window makes one and hands it
// to the editor, the panel, printing and the script host; the command-line
// tool makes its own for each command. Nothing about the open database lives
// anywhere else.
//
// The database file is a ZIP archive with the entries Base (the stored rows,
// encrypted with the archive password of the settings), PARAM (the base
// parameters as ini text), ICON (the application icon), PICTURE (an optional
// splash picture) and one "SCIN\" + name per window configuration. Any entry
// may be missing; each reader then uses its defaults.
//
// Every operation opens the archive and closes it again. Failures of the file
// are EInOutError; the file never holds a half-written state, since the
// archive writes a new file and renames it over the old one.

#include "Archive.h"
#include "BaseParams.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvanel {

class TBaseHooks;
struct TBaseLimit;
class TSettingsFile;
class TTelBase;

// Refusal to write the database that was opened read-only. UserText is the
// window's message for it (Windows-1251); what() names the file.
struct EReadOnlyBase : EInOutError {
  explicit EReadOnlyBase(const std::string& file);
  static const char* UserText();
};

// Whether to write over a file that another program changed since its rows
// were read: asked through UserMessages, "Нет" (keep the file's rows) the
// default; true when no one can be asked.
bool ConfirmOverwrite();

class TOpenDatabase {
 public:
  // `settings` (the program's KVELT.ini: the archive password, the
  // remembered database) outlives the object. Without hooks, opening and
  // closing have no window steps.
  explicit TOpenDatabase(TSettingsFile& settings, TBaseHooks* hooks = nullptr);
  ~TOpenDatabase();
  TOpenDatabase(const TOpenDatabase&) = delete;
  TOpenDatabase& operator=(const TOpenDatabase&) = delete;

  // The window's part in opening and closing; nullptr is none.
  void SetHooks(TBaseHooks* hooks);
  TSettingsFile& Settings() const { return settings_; }

  // The row store; null while none is open (see Open for when a store
  // exists without loaded rows).
  TTelBase* Rows() const { return rows_.get(); }
  // The store, when its rows are loaded; null otherwise.
  TTelBase* LoadedRows() const;
  TBaseParams& Params() { return params_; }
  const TBaseParams& Params() const { return params_; }
  // The path of the open (or last opened) database, in the file system's own
  // bytes; empty while none was opened since Close.
  const std::string& Path() const { return path_; }
  // Whether the open database is read-only; false with none open.
  bool ReadOnly() const { return readOnly_; }
  // Throws EReadOnlyBase when the open database is read-only: commands that
  // would write it call this before changing anything.
  void RequireWritable() const;

  // The icon the database shows and stores in ICON; the program's own
  // (BuiltInIcon) for a database without one.
  const std::string& Icon() const { return icon_; }
  void SetIcon(std::string icon) { icon_ = std::move(icon); }

  // Points the archive at `path` without opening the database: the tool's
  // commands read one entry or the rows of a file this way.
  void UseFile(const std::string& path);
  const std::string& FileName() const { return archive_.FileName(); }

  // Opens the database at `path`: the open one closed first (Close), base
  // parameters, the splash picture, a new store with the rows, the window configuration, then the parameters and
  // icon written back. Does nothing when no file exists there. A file this
  // process cannot write (tried, see CanSave) opens read-only: nothing is
  // written back, and every later write of it is refused (EReadOnlyBase).
  // Failures, as EInOutError:
  //  - the file is no readable archive or PARAM/ICON is damaged: the store
  //    becomes none, so rows of the database open before can never be saved
  //    into this file;
  //  - the catalogue cannot be read: the store is none;
  //  - Base is damaged or not decrypted by the archive password
  //    (EWrongPassword): the store is empty and not Loaded, so nothing can be
  //    searched or saved.
  void Open(const std::string& path);
  // Makes an empty archive at `path` when no file is there (an existing file
  // stays as it is), then Open(path).
  void Create(const std::string& path);
  // As Create, with the rows replaced by `storedRows` (the form SaveToStream
  // makes) in the same write as the parameters' write-back: when it fails,
  // neither reaches the file. A read-only file is refused (EReadOnlyBase).
  void Load(const std::string& path, std::string storedRows);
  // Forgets the open database without saving anything.
  void Close();

  // The part of Open that only reads: the rows of the file into `store`
  // (not the object's own), folded by Params().Noc. Throws as Open does.
  void ReadRows(TTelBase& store);

  // Writes the rows of the store as the entry Base. When that fails the file
  // keeps its former content and EInOutError tells the caller. Nothing
  // happens while no store with loaded rows exists. When another program has
  // saved the file since the rows were read, the user is asked first
  // (ConfirmOverwrite); false when nothing was written, and when the user
  // keeps the file's rows the window is told (KeepFileRows).
  bool SaveRows();
  // The same with rows given in their stored form (which SaveToStream
  // makes), written as they are: the rows of the store stay as they were.
  bool SaveStoredRows(std::string stored);
  // SaveRows with the entry `name` set to `content` in the same write, so
  // the file holds both or neither (the synchronisation's rows and state).
  bool SaveRowsWithEntry(std::string_view name, std::string content);

  // PARAM into Params() (defaults for missing keys) and ICON into Icon()
  // (BuiltInIcon when the entry is missing or no icon file).
  void LoadParams();
  // Remembers Path() in the settings, then writes the keys of Params() and
  // the icon changed since they were read over what PARAM and ICON hold
  // now, in one locked operation; Params() and Icon() then are the file's.
  void SaveParams();

  // The stored names of the entries matching the mask ("*" and "?",
  // ignoring letter case; "\" stands for "/"), in archive order.
  std::vector<std::string> ListEntries(std::string_view mask);
  // One entry of the file, the archive opened and closed around the
  // operation: the window configurations and the splash picture go this way.
  // ReadEntry is false when there is no such entry.
  bool ReadEntry(std::string_view name, std::string& content);
  void WriteEntry(std::string_view name, std::string_view content);
  // Replaces an entry by `change` of its content (empty when there is none),
  // read and written in one operation, so no other writer comes in between.
  void UpdateEntry(std::string_view name, const std::function<std::string(const std::string&)>& change);
  void DeleteEntry(std::string_view name);

 private:
  enum class Access { Read, Write };
  class Splash;
  template <class F>
  void WithArchive(Access access, F&& operation);
  void ReadRowsEntry(TEntryContent& content);
  [[noreturn]] void PastLimit(const TBaseLimit& limit, const char* what) const;
  void Open(const std::string& path, std::string* storedRows);
  void MakeFile(const std::string& path);
  void WriteBack(std::string* storedRows);
  void MergeParams(TArchive& zip, std::string& param, std::string& icon);
  bool AddRows(TArchive& zip, std::string stored);
  TBaseHooks& Hooks() const;

  TSettingsFile& settings_;
  TBaseHooks* hooks_;
  TArchive archive_;
  std::unique_ptr<TTelBase> rows_;
  TBaseParams params_;
  std::string path_;
  std::string icon_;
  // PARAM (in the stored form) and the icon as last read or written: what
  // differs from them in params_ and icon_ is a change made here.
  std::string paramsRead_, iconRead_;
  // The version of the file whose rows the store holds: a save by another
  // program since then is noticed before SaveRows writes over it.
  std::optional<TFileStamp> rowsStamp_;
  // Decided when the database opens; the file stays unwritten until closed.
  bool readOnly_ = false;
};

// The entry names the program uses.
inline constexpr const char* kBaseEntry = "Base";
inline constexpr const char* kParamEntry = "PARAM";
inline constexpr const char* kIconEntry = "ICON";
inline constexpr const char* kPictureEntry = "PICTURE";
inline constexpr const char* kConfigPrefix = "SCIN\\";

}  // namespace dorvanel
