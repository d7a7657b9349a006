#include "BaseFile.h"

#include "BaseHooks.h"
#include "BaseParams.h"
#include "MemIni.h"
#include "ProgramIcon.h"
#include "Startup.h"
#include "TelBase.h"

#include <filesystem>

namespace dorvanel {

namespace {

TBaseHooks gNoWindow;
TBaseHooks* gHooks = &gNoWindow;

// One archive operation: opened before, closed after. When the operation
// fails, its changes are dropped, so the file stays as it was.
template <class F>
void WithArchive(F&& operation) {
  TArchive& zip = BaseArchive();
  zip.Open();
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
    WithArchive([&](TArchive& zip) {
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

std::string ExtractRows() {
  std::string rows;
  try {
    WithArchive([&](TArchive& zip) {
      zip.SetPassword(ArchivePassword());
      zip.Extract(kBaseEntry, rows);
    });
  } catch (const EWrongPassword&) {
    throw EWrongPassword(BaseArchive().FileName() +
                         ": the rows cannot be decrypted: the file was written under another "
                         "archive password (setting ArchivePassword of KVELT.ini)");
  }
  return rows;
}

}  // namespace

TBaseHooks& BaseHooks() { return *gHooks; }
void SetBaseHooks(TBaseHooks* hooks) { gHooks = hooks ? hooks : &gNoWindow; }

TArchive& BaseArchive() {
  static TArchive archive;
  return archive;
}

void ReadRows(TTelBase& store) {
  store.SetMergeLetters(BaseParams.Noc);
  std::string rows = ExtractRows();
  store.LoadFromStream(rows);
}

void OpenBase(const std::string& path) {
  if (!FileExists(path)) return;
  BaseArchive().SetFileName(path);
  LastBase = path;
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
  SaveBaseParams();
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

void CloseBase() {
  CurrentBase.reset();
  LastBase.clear();
  BaseHooks().ClearWindow();
}

void SaveRows() {
  if (!CurrentBase || !CurrentBase->Loaded()) return;
  const std::string rows = CurrentBase->SaveToStream();
  WithArchive([&](TArchive& zip) {
    zip.BeginUpdate();
    zip.SetPassword(ArchivePassword());
    zip.Add(kBaseEntry, rows);
  });
}

void LoadBaseParams() {
  std::string param, icon;
  WithArchive([&](TArchive& zip) {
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
  WithArchive([&](TArchive& zip) {
    zip.Add(kIconEntry, AppIcon);
    zip.Add(kParamEntry, param);
  });
}

bool ReadEntry(std::string_view name, std::string& content) {
  bool found = false;
  WithArchive([&](TArchive& zip) { found = zip.Extract(name, content); });
  return found;
}

void WriteEntry(std::string_view name, std::string_view content) {
  WithArchive([&](TArchive& zip) { zip.Add(name, content); });
}

void DeleteEntry(std::string_view name) {
  WithArchive([&](TArchive& zip) { zip.Delete(name); });
}

void ListArchiveEntries(std::string_view mask, std::vector<std::string>& list) {
  list.clear();
  WithArchive([&](TArchive& zip) { list = zip.Find(mask); });
}

}  // namespace dorvanel
