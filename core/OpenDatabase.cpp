#include "OpenDatabase.h"

#include "BaseHooks.h"
#include "Cp1251Literal.h"
#include "MemIni.h"
#include "ProgramIcon.h"
#include "SafeSave.h"
#include "Startup.h"
#include "TelBase.h"
#include "UserMessages.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace dorvanel {

namespace {

bool FileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

TBaseHooks& NoWindow() {
  static TBaseHooks none;
  return none;
}

}  // namespace

// Shows the splash picture when the database has one; closes it on leaving.
class TOpenDatabase::Splash {
 public:
  explicit Splash(TOpenDatabase& db) : hooks_(db.Hooks()) {
    std::string picture;
    bool found = false;
    db.WithArchive(Access::Read, [&](TArchive& zip) {
      try {
        found = zip.Extract(kPictureEntry, picture);
      } catch (const EInOutError&) {
        // A damaged picture is one that cannot be shown: the window says so.
        picture.clear();
        found = true;
      }
    });
    if (found) hooks_.ShowSplash(picture, db.params_.SplashDelay);
    shown_ = found;
  }
  ~Splash() {
    if (shown_) hooks_.CloseSplash();
  }
  Splash(const Splash&) = delete;
  Splash& operator=(const Splash&) = delete;

 private:
  TBaseHooks& hooks_;
  bool shown_ = false;
};

EReadOnlyBase::EReadOnlyBase(const std::string& file)
    : EInOutError(file + ": the database file is read-only: nothing is written to it") {}

const char* EReadOnlyBase::UserText() {
  return "База данных открыта только для чтения: изменения в её файл не записываются."_cp;
}

bool ConfirmOverwrite() {
  UserMessages* messages = GetUserMessages();
  if (!messages) return true;  // no one to ask: the caller's rows are what it means to write
  return messages->MessageBox(
             "Файл базы данных изменён другой программой после того, как записи были "
             "прочитаны. Записать текущие записи поверх этих изменений?\n\n"
             "Нет - оставить записи файла и загрузить их заново (изменения в окне пропадут)."_cp,
             "Сохранение"_cp, MessageButtons::YesNoSafeNo) == MessageAnswer::Yes;
}

TOpenDatabase::TOpenDatabase(TSettingsFile& settings, TBaseHooks* hooks)
    : settings_(settings), hooks_(hooks), icon_(BuiltInIcon()) {}

TOpenDatabase::~TOpenDatabase() = default;

void TOpenDatabase::SetHooks(TBaseHooks* hooks) { hooks_ = hooks; }

TBaseHooks& TOpenDatabase::Hooks() const { return hooks_ ? *hooks_ : NoWindow(); }

TTelBase* TOpenDatabase::LoadedRows() const { return rows_ && rows_->Loaded() ? rows_.get() : nullptr; }

void TOpenDatabase::RequireWritable() const {
  if (readOnly_) throw EReadOnlyBase(archive_.FileName());
}

void TOpenDatabase::UseFile(const std::string& path) { archive_.SetFileName(path); }

// One archive operation: opened before, closed after. When the operation
// fails, its changes are dropped, so the file stays as it was. A write that
// finds the file as the rows were read leaves it so (the rows are still the
// file's); one that finds it changed keeps the difference known.
template <class F>
void TOpenDatabase::WithArchive(Access access, F&& operation) {
  if (access == Access::Write) RequireWritable();
  if (access == Access::Read) {
    archive_.OpenForReading();
  } else {
    archive_.Open();
  }
  const bool rowsCurrent = rowsStamp_ && *rowsStamp_ == archive_.Stamp();
  try {
    operation(archive_);
  } catch (...) {
    archive_.ClearPassword();
    archive_.CancelUpdate();
    try {
      archive_.Close();
    } catch (const EInOutError&) {
      // nothing was changed; the first error is the one to report
    }
    throw;
  }
  archive_.ClearPassword();
  archive_.Close();
  if (rowsCurrent) rowsStamp_ = archive_.Stamp();
}

// A Base past a limit of the settings, refused with the limit and its setting.
[[noreturn]] void TOpenDatabase::PastLimit(const TBaseLimit& limit, const char* what) const {
  throw EInOutError(archive_.FileName() + ": the rows are refused: they hold more than " +
                    std::to_string(limit.Value) + " " + what + " (setting " + limit.Setting + " of KVELT.ini)");
}

// The stored rows, whole, into `content` (empty when there is no Base). The
// inflated size is known before anything is inflated.
void TOpenDatabase::ReadRowsEntry(TEntryContent& content) {
  const TBaseLimit maxBytes = MaxBaseBytes(settings_);
  try {
    WithArchive(Access::Read, [&](TArchive& zip) {
      if (zip.StatedSize(kBaseEntry).value_or(0) > maxBytes.Value) PastLimit(maxBytes, "bytes");
      zip.SetPassword(ArchivePassword(settings_));
      zip.ReadWhole(kBaseEntry, content);
    });
  } catch (const EWrongPassword&) {
    throw EWrongPassword(archive_.FileName() +
                         ": the rows cannot be decrypted: the file was written under another "
                         "archive password (setting ArchivePassword of KVELT.ini)");
  }
}

void TOpenDatabase::ReadRows(TTelBase& store) {
  store.SetMergeLetters(params_.Noc);
  rowsStamp_.reset();
  // The inflated rows go back to the system part by part as the store takes
  // them; they are counted by their terminators before it makes slots for them.
  const TBaseLimit maxRows = MaxBaseRows(settings_);
  TEntryContent content;
  store.LoadStored([&] {
    ReadRowsEntry(content);
    return TTelBase::StoredBytes{content.Data(), content.Size(),
                                 [&](std::size_t from, std::size_t to) { content.Release(from, to); },
                                 [&](std::size_t rows) {
                                   if (rows > maxRows.Value) PastLimit(maxRows, "rows");
                                 }};
  });
  rowsStamp_ = archive_.Stamp();
}

void TOpenDatabase::Open(const std::string& path) { Open(path, nullptr); }

void TOpenDatabase::Open(const std::string& path, std::string* storedRows) {
  if (!FileExists(path)) return;
  // Whatever was made from the open store (the window's editor, its
  // results) goes with it before another store takes its place.
  if (rows_) Close();
  archive_.SetFileName(path);
  path_ = path;
  readOnly_ = !CanSave(RealFilePath(path));
  std::unique_ptr<Splash> splash;
  try {
    LoadParams();
    splash = std::make_unique<Splash>(*this);
  } catch (...) {
    rows_.reset();  // the store of another file must not be saved here
    throw;
  }
  rows_.reset();
  rows_ = std::make_unique<TTelBase>();
  params_.VisibleTypes = rows_->Types().AllCodes();
  ReadRows(*rows_);
  Hooks().ReserveResults(rows_->RowCount());
  Hooks().LoadConfiguration();
  // The write-back only normalises what is stored: a read-only file loses
  // nothing (and refuses rows to replace).
  if (readOnly_ && !storedRows) {
    RememberLastBase(settings_, path_);
  } else {
    WriteBack(storedRows);
  }
  splash.reset();
  Hooks().ShowTitle();
  Hooks().Opened();
}

void TOpenDatabase::MakeFile(const std::string& path) {
  archive_.SetFileName(path);
  archive_.Open();
  archive_.Close();
}

void TOpenDatabase::Create(const std::string& path) {
  MakeFile(path);
  Open(path);
}

void TOpenDatabase::Load(const std::string& path, std::string storedRows) {
  MakeFile(path);
  Open(path, &storedRows);
}

void TOpenDatabase::Close() {
  rows_.reset();
  path_.clear();
  readOnly_ = false;
  Hooks().ClearWindow();
}

bool TOpenDatabase::SaveRows() {
  TTelBase* rows = LoadedRows();
  if (!rows) return false;
  const bool saved = SaveStoredRows(rows->SaveToStream());
  if (saved) rows->MarkSaved();
  return saved;
}

bool TOpenDatabase::SaveStoredRows(std::string stored) {
  if (!LoadedRows()) return false;
  bool saved = false;
  WithArchive(Access::Write, [&](TArchive& zip) { saved = AddRows(zip, std::move(stored)); });
  if (saved) rowsStamp_ = archive_.Stamp();
  return saved;
}

bool TOpenDatabase::SaveRowsWithEntry(std::string_view name, std::string content) {
  TTelBase* rows = LoadedRows();
  if (!rows) return false;
  bool saved = false;
  WithArchive(Access::Write, [&](TArchive& zip) {
    zip.Add(name, std::move(content));
    saved = AddRows(zip, rows->SaveToStream());
    if (!saved) zip.CancelUpdate();
  });
  if (!saved) return false;
  rowsStamp_ = archive_.Stamp();
  rows->MarkSaved();
  return true;
}

// The archive keeps the password for later entries: rows are added last.
bool TOpenDatabase::AddRows(TArchive& zip, std::string stored) {
  if (rowsStamp_ && *rowsStamp_ != zip.Stamp() && !ConfirmOverwrite()) {
    Hooks().KeepFileRows();
    return false;
  }
  zip.BeginUpdate();
  zip.SetPassword(ArchivePassword(settings_));
  zip.Add(kBaseEntry, std::move(stored));
  return true;
}

void TOpenDatabase::LoadParams() {
  std::string param, icon;
  WithArchive(Access::Read, [&](TArchive& zip) {
    zip.Extract(kParamEntry, param);
    zip.Extract(kIconEntry, icon);
  });
  ReadParams(StreamToIni(param), params_);
  // Only a well-formed icon is taken, so ICON always holds one when written back.
  icon_ = IsIconFile(icon) ? icon : BuiltInIcon();
  paramsRead_ = IniToStream(ParamsToIni(params_));
  iconRead_ = icon_;
  Hooks().ApplyIcon();
}

void TOpenDatabase::SaveParams() { WriteBack(nullptr); }

void TOpenDatabase::WriteBack(std::string* storedRows) {
  RememberLastBase(settings_, path_);
  std::string param, icon;
  bool rowsSaved = false;
  WithArchive(Access::Write, [&](TArchive& zip) {
    MergeParams(zip, param, icon);
    if (storedRows) rowsSaved = AddRows(zip, std::move(*storedRows));
  });
  if (rowsSaved) rowsStamp_ = archive_.Stamp();
  ReadParams(StreamToIni(param), params_);
  paramsRead_ = param;
  iconRead_ = icon;
  if (icon != icon_) {
    icon_ = icon;
    Hooks().ApplyIcon();
  }
}

// What the file holds now, with the keys and the icon changed here since
// they were read put over it; an entry is written only when that differs
// from what it holds, so a change another writer made meanwhile stays, and
// opening a file already in the stored form writes nothing.
void TOpenDatabase::MergeParams(TArchive& zip, std::string& param, std::string& icon) {
  std::string storedParam, storedIcon;
  zip.Extract(kParamEntry, storedParam);
  zip.Extract(kIconEntry, storedIcon);
  TBaseParams merged;
  ReadParams(StreamToIni(storedParam), merged);
  TMemIni result = ParamsToIni(merged);
  const TMemIni read = StreamToIni(paramsRead_), ours = ParamsToIni(params_);
  for (const TMemIni::Section& section : ours.Sections())
    for (const TMemIni::Key& key : section.keys)
      if (read.ReadString(section.name, key.name, "") != key.value) result.WriteString(section.name, key.name, key.value);
  param = IniToStream(result);
  icon = icon_ != iconRead_ ? icon_ : IsIconFile(storedIcon) ? storedIcon : BuiltInIcon();
  if (icon != storedIcon) zip.Add(kIconEntry, icon);
  if (param != storedParam) zip.Add(kParamEntry, param);
}

bool TOpenDatabase::ReadEntry(std::string_view name, std::string& content) {
  bool found = false;
  WithArchive(Access::Read, [&](TArchive& zip) { found = zip.Extract(name, content); });
  return found;
}

void TOpenDatabase::WriteEntry(std::string_view name, std::string_view content) {
  WithArchive(Access::Write, [&](TArchive& zip) { zip.Add(name, std::string(content)); });
}

void TOpenDatabase::UpdateEntry(std::string_view name,
                                const std::function<std::string(const std::string&)>& change) {
  WithArchive(Access::Write, [&](TArchive& zip) {
    std::string content;
    zip.Extract(name, content);
    zip.Add(name, change(content));
  });
}

void TOpenDatabase::DeleteEntry(std::string_view name) {
  WithArchive(Access::Write, [&](TArchive& zip) { zip.Delete(name); });
}

std::vector<std::string> TOpenDatabase::ListEntries(std::string_view mask) {
  std::vector<std::string> list;
  WithArchive(Access::Read, [&](TArchive& zip) { list = zip.Find(mask); });
  return list;
}

}  // namespace dorvanel
