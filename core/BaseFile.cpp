#include "BaseFile.h"

#include "BaseHooks.h"
#include "Cp1251Literal.h"
#include "SafeSave.h"
#include "BaseParams.h"
#include "MemIni.h"
#include "ProgramIcon.h"
#include "Startup.h"
#include "TelBase.h"
#include "UserMessages.h"

#include <filesystem>
#include <optional>

namespace dorvanel {

bool ConfirmOverwrite();

namespace {

TBaseHooks gNoWindow;
TBaseHooks* gHooks = &gNoWindow;

// The version of the file whose rows CurrentBase holds: a save by another
// program since then is noticed before SaveRows writes over it.
std::optional<TFileStamp> gRowsStamp;

// Decided when the database opens; the file stays unwritten until closed.
bool gReadOnly = false;

enum class Access { Read, Write };

// One archive operation: opened before, closed after. When the operation
// fails, its changes are dropped, so the file stays as it was. A write that
// finds the file as the rows were read leaves it so (the rows are still the
// file's); one that finds it changed keeps the difference known.
template <class F>
void WithArchive(Access access, F&& operation) {
  if (access == Access::Write) RequireWritableBase();
  TArchive& zip = BaseArchive();
  if (access == Access::Read) {
    zip.OpenForReading();
  } else {
    zip.Open();
  }
  const bool rowsCurrent = gRowsStamp && *gRowsStamp == zip.Stamp();
  try {
    operation(zip);
  } catch (...) {
    zip.ClearPassword();
    zip.CancelUpdate();
    try {
      zip.Close();
    } catch (const EInOutError&) {
      // nothing was changed; the first error is the one to report
    }
    throw;
  }
  zip.ClearPassword();
  zip.Close();
  if (rowsCurrent) gRowsStamp = zip.Stamp();
}

bool FileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// Shows the splash picture when the database has one; closes it on leaving.
class Splash {
 public:
  Splash() {
    std::string picture;
    bool found = false;
    WithArchive(Access::Read, [&](TArchive& zip) {
      try {
        found = zip.Extract(kPictureEntry, picture);
      } catch (const EInOutError&) {
        // A damaged picture is one that cannot be shown: the window says so.
        picture.clear();
        found = true;
      }
    });
    if (found) BaseHooks().ShowSplash(picture, BaseParams.SplashDelay);
    shown_ = found;
  }
  ~Splash() {
    if (shown_) BaseHooks().CloseSplash();
  }
  Splash(const Splash&) = delete;
  Splash& operator=(const Splash&) = delete;

 private:
  bool shown_ = false;
};

// The stored rows, piece by piece as they are decrypted and inflated, to `take`.
void ReadRowsEntry(const TTelBase::PieceSink& take) {
  try {
    WithArchive(Access::Read, [&](TArchive& zip) {
      zip.SetPassword(ArchivePassword());
      zip.Read(kBaseEntry, take);
    });
  } catch (const EWrongPassword&) {
    throw EWrongPassword(BaseArchive().FileName() +
                         ": the rows cannot be decrypted: the file was written under another "
                         "archive password (setting ArchivePassword of KVELT.ini)");
  }
}

}  // namespace

TBaseHooks& BaseHooks() { return *gHooks; }
void SetBaseHooks(TBaseHooks* hooks) { gHooks = hooks ? hooks : &gNoWindow; }

EReadOnlyBase::EReadOnlyBase(const std::string& file)
    : EInOutError(file + ": the database file is read-only: nothing is written to it") {}

const char* EReadOnlyBase::UserText() {
  return "База данных открыта только для чтения: изменения в её файл не записываются."_cp;
}

bool BaseReadOnly() { return gReadOnly; }

void RequireWritableBase() {
  if (gReadOnly) throw EReadOnlyBase(BaseArchive().FileName());
}

TArchive& BaseArchive() {
  static TArchive archive;
  return archive;
}

void ReadRows(TTelBase& store) {
  store.SetMergeLetters(BaseParams.Noc);
  gRowsStamp.reset();
  // The rows are parsed while the entry is still being inflated.
  store.LoadFromPieces(ReadRowsEntry);
  gRowsStamp = BaseArchive().Stamp();
}

void OpenBase(const std::string& path) {
  if (!FileExists(path)) return;
  BaseArchive().SetFileName(path);
  LastBase = path;
  gReadOnly = !CanSave(RealFilePath(path));
  std::unique_ptr<Splash> splash;
  try {
    LoadBaseParams();
    splash = std::make_unique<Splash>();
  } catch (...) {
    CurrentBase.reset();  // the store of another file must not be saved here
    throw;
  }
  CurrentBase.reset();
  CurrentBase = std::make_unique<TTelBase>();
  BaseParams.VisibleTypes = CurrentBase->Types().AllCodes();
  ReadRows(*CurrentBase);
  BaseHooks().ReserveResults(CurrentBase->RowCount());
  BaseHooks().LoadConfiguration();
  // The write-back only normalises what is stored: a read-only file loses nothing.
  if (gReadOnly) {
    RememberLastBase();
  } else {
    SaveBaseParams();
  }
  splash.reset();
  BaseHooks().ShowTitle();
}

void CreateBase(const std::string& path) {
  TArchive& zip = BaseArchive();
  zip.SetFileName(path);
  zip.Open();
  zip.Close();
  OpenBase(path);
}

bool ConfirmOverwrite() {
  UserMessages* messages = GetUserMessages();
  if (!messages) return true;  // no one to ask: the caller's rows are what it means to write
  return messages->MessageBox(
             "Файл базы данных изменён другой программой после того, как записи были "
             "прочитаны. Записать текущие записи поверх этих изменений?"_cp,
             "Сохранение"_cp, MessageButtons::YesNo) == MessageAnswer::Yes;
}

void CloseBase() {
  CurrentBase.reset();
  LastBase.clear();
  gReadOnly = false;
  BaseHooks().ClearWindow();
}

bool SaveRows() {
  if (!CurrentBase || !CurrentBase->Loaded()) return false;
  const bool saved = SaveStoredRows(CurrentBase->SaveToStream());
  if (saved) CurrentBase->MarkSaved();
  return saved;
}

bool SaveStoredRows(std::string stored) {
  if (!CurrentBase || !CurrentBase->Loaded()) return false;
  bool saved = false;
  WithArchive(Access::Write, [&](TArchive& zip) {
    if (gRowsStamp && *gRowsStamp != zip.Stamp() && !ConfirmOverwrite()) return;
    zip.BeginUpdate();
    zip.SetPassword(ArchivePassword());
    zip.Add(kBaseEntry, std::move(stored));
    saved = true;
  });
  if (saved) gRowsStamp = BaseArchive().Stamp();
  return saved;
}

void LoadBaseParams() {
  std::string param, icon;
  WithArchive(Access::Read, [&](TArchive& zip) {
    zip.Extract(kParamEntry, param);
    zip.Extract(kIconEntry, icon);
  });
  ReadParams(StreamToIni(param), BaseParams);
  // Only a well-formed icon is taken, so ICON always holds one when written back.
  AppIcon = IsIconFile(icon) ? icon : DefaultIcon;
  BaseHooks().ApplyIcon();
}

void SaveBaseParams() {
  RememberLastBase();
  const std::string param = IniToStream(ParamsToIni(BaseParams));
  WithArchive(Access::Write, [&](TArchive& zip) {
    zip.Add(kIconEntry, AppIcon);
    zip.Add(kParamEntry, param);
  });
}

bool ReadEntry(std::string_view name, std::string& content) {
  bool found = false;
  WithArchive(Access::Read, [&](TArchive& zip) { found = zip.Extract(name, content); });
  return found;
}

void WriteEntry(std::string_view name, std::string_view content) {
  WithArchive(Access::Write, [&](TArchive& zip) { zip.Add(name, std::string(content)); });
}

void UpdateEntry(std::string_view name, const std::function<std::string(const std::string&)>& change) {
  WithArchive(Access::Write, [&](TArchive& zip) {
    std::string content;
    zip.Extract(name, content);
    zip.Add(name, change(content));
  });
}

void DeleteEntry(std::string_view name) {
  WithArchive(Access::Write, [&](TArchive& zip) { zip.Delete(name); });
}

void ListArchiveEntries(std::string_view mask, std::vector<std::string>& list) {
  list.clear();
  WithArchive(Access::Read, [&](TArchive& zip) { list = zip.Find(mask); });
}

}  // namespace dorvanel
