#include "OpenDatabase.h"

#include "BaseHooks.h"
#include "BaseParams.h"
#include "Cp1251Literal.h"
#include "ExeFolder.h"
#include "FileLock.h"
#include "MemIni.h"
#include "ProgramIcon.h"
#include "SettingsFile.h"
#include "Startup.h"
#include "TelBase.h"
#include "TextFold.h"
#include "../InChild.h"
#include "../ReadOnlyPlace.h"
#include "../TempFolder.h"
#include "FileSizeLimit.h"
#include "TestCatalog.h"

#include <gtest/gtest.h>

#include <random>

using namespace dorvanel;
using namespace dorvanel::test;

namespace {

const std::string kMain = "параметры"_cp;

// The window's side, as a list of what was asked of it.
struct RecordingHooks : TBaseHooks {
  void ShowSplash(std::string_view picture, bool delay) override {
    calls.push_back("splash " + std::string(picture) + (delay ? " delayed" : ""));
  }
  void CloseSplash() override { calls.push_back("close splash"); }
  void ReserveResults(int rows) override { calls.push_back("reserve " + std::to_string(rows)); }
  void LoadConfiguration() override { calls.push_back("configuration " + base->Params().ConfigName); }
  void ShowTitle() override { calls.push_back("title"); }
  void ApplyIcon() override { calls.push_back("icon"); }
  void ClearWindow() override { calls.push_back("clear"); }
  const TOpenDatabase* base = nullptr;  // whose configuration is loaded
  std::vector<std::string> calls;
};

class OpenDatabaseTest : public ::testing::Test {
 protected:
  OpenDatabaseTest() {
    SetExeFolder(dir.Folder());
    WriteFile(dir.Path("LV"), SmallCatalog());
    SetCatalogPath(dir.Path("LV"));
    OpenProgramSettings(settings);
    hooks.base = &base;
  }
  ~OpenDatabaseTest() override {
    SetExeFolder(savedExeFolder);
    SetCatalogPath("");
  }

  std::string Entry(const std::string& path, std::string_view name, std::string password = "") {
    TArchive zip;
    zip.SetFileName(path);
    zip.SetPassword(std::move(password));
    zip.Open();
    std::string content;
    bool found = zip.Extract(name, content);
    zip.Close();
    return found ? content : "<missing>";
  }
  std::vector<std::string> Entries(std::string_view mask = "*") { return base.ListEntries(mask); }
  // A database file made by another writer, with the given entries.
  void MakeArchive(const std::string& path,
                   std::vector<std::pair<std::string, std::string>> entries,
                   const std::string& password = "") {
    TArchive zip;
    zip.SetFileName(path);
    zip.Open();
    for (auto& [name, content] : entries) {
      zip.SetPassword(name == "Base" || name == "BASE" || name == "base" ? password : "");
      zip.Add(name, content);
    }
    zip.Close();
  }
  void AddRows() {
    TTelBase& rows = *base.Rows();
    int r = rows.AddRow();
    rows.AddField(r, 'A', "ёлка"_cp);
    rows.AddField(r, ',', "x@y\r\nz");
    rows.AddRow();  // a row without fields
    r = rows.AddRow();
    rows.AddField(r, 'B', "я"_cp);  // 0xFF, stored as 0x00
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int r = 0; r < base.Rows()->RowCount(); ++r) {
      std::string text;
      for (FieldRef f : base.Rows()->Row(r)) text += char(f.TypeCode) + std::string(f.Value) + "|";
      rows.push_back(text);
    }
    return rows;
  }

  const std::string savedExeFolder = ExeFolder();
  TempFolder dir{"dorvanel-db-"};
  RecordingHooks hooks;
  TSettingsFile settings;
  TOpenDatabase base{settings, &hooks};
  const std::string db = dir.Path("db.alz");
};

// The PARAM text of a new database, byte for byte.
const std::string kDefaultParam =
    "[параметры]\r\n"_cp
    "vBaseName=Новая\r\n"_cp
    "vWWWFile=\r\n"
    "факс_VentaFax=0\r\n"_cp
    "поиск=Обыкновенный поиск\r\n"_cp
    "телефон=\r\n"_cp
    "факс=\r\n"_cp
    "Задержать_Заставку=0\r\n"_cp
    "KeyFind=0\r\n"
    "Noc=0\r\n"
    "\r\n"
    "[e-mail]\r\n"
    "присоединить=\r\n"_cp
    "\r\n"
    "[печать]\r\n"_cp
    "исправить ошибку=0\r\n"_cp
    "две колонки=0\r\n"_cp
    "\r\n";

}  // namespace

TEST_F(OpenDatabaseTest, CreatingGivesAnEmptyDatabaseWithDefaultsWrittenBack) {
  base.Create(db);
  ASSERT_TRUE(base.Rows());
  EXPECT_TRUE(base.Rows()->Loaded());
  EXPECT_EQ(base.Rows()->RowCount(), 0);
  EXPECT_EQ(base.Path(), db);
  EXPECT_EQ(base.Params().vBaseName, "Новая"_cp);
  EXPECT_EQ(base.Params().VisibleTypes, "ABC,!");
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"icon", "reserve 0",
                                                   "configuration " + TBaseParams{}.ConfigName,
                                                   "title"}));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"ICON", "PARAM"}));
  EXPECT_EQ(Entry(db, "PARAM"), kDefaultParam);
  EXPECT_EQ(Entry(db, "ICON"), BuiltInIcon());
  EXPECT_EQ(ReadFile(dir.Path("KVELT.ini")), "[" + kMain + "]\r\nLast=" + db + "\r\n\r\n");
}

TEST_F(OpenDatabaseTest, ParametersAreStoredInTheirFixedOrderAndReadBack) {
  base.Create(db);
  base.Params().vBaseName = "Contacts";
  base.Params().MailAttachment = "/tmp/a.txt";
  base.Params().UseVentaFax = base.Params().PrintTwoColumns = base.Params().Noc = true;
  base.Params().PhoneProgram = "dialer";
  base.SaveParams();
  std::string expected = kDefaultParam;
  for (auto [from, to] : {std::pair<std::string, std::string>{"=Новая"_cp, "=Contacts"},
                          {"VentaFax=0", "VentaFax=1"},
                          {"телефон="_cp, "телефон=dialer"_cp},
                          {"Noc=0", "Noc=1"},
                          {"присоединить=\r\n"_cp, "присоединить=/tmp/a.txt\r\n"_cp},
                          {"две колонки=0"_cp, "две колонки=1"_cp}})
    expected.replace(expected.find(from), from.size(), to);
  EXPECT_EQ(Entry(db, "PARAM"), expected);

  base.Close();
  base.Params() = TBaseParams{};
  base.Open(db);
  EXPECT_EQ(base.Params().vBaseName, "Contacts");
  EXPECT_EQ(base.Params().MailAttachment, "/tmp/a.txt");
  EXPECT_TRUE(base.Params().UseVentaFax && base.Params().PrintTwoColumns && !base.Params().PrintFixError);
  EXPECT_TRUE(base.Rows()->MergeLetters());
}

// Files made before the parameter lack its key and read as off; it is
// written only when on, so their stored text stays as it was.
TEST_F(OpenDatabaseTest, ShowingAllRowsOnOpeningIsStoredOnlyWhenOn) {
  base.Create(db);
  EXPECT_FALSE(base.Params().ShowAllOnOpen);
  EXPECT_EQ(Entry(db, "PARAM"), kDefaultParam);
  base.Params().ShowAllOnOpen = true;
  base.SaveParams();
  std::string expected = kDefaultParam;
  expected.insert(expected.find("\r\n\r\n") + 2, "Показать_Все_Записи=1\r\n"_cp);
  EXPECT_EQ(Entry(db, "PARAM"), expected);
  base.Close();
  base.Params() = TBaseParams{};
  base.Open(db);
  EXPECT_TRUE(base.Params().ShowAllOnOpen);
}

TEST_F(OpenDatabaseTest, ParametersMissingFromPARAMTakeTheirDefaults) {
  MakeArchive(db, {{"PARAM", "[" + kMain + "]\r\nKeyFind=1\r\nNoc=x\r\n"}});
  base.Params().PrintFixError = true;  // left from a database open before
  base.Open(db);
  EXPECT_TRUE(base.Params().KeyFind);
  EXPECT_FALSE(base.Params().Noc);  // not a number: the default
  EXPECT_FALSE(base.Params().PrintFixError);
  EXPECT_EQ(base.Params().ConfigName, TBaseParams{}.ConfigName);
}

TEST_F(OpenDatabaseTest, RowsSurviveSavingAndOpeningAndAreStoredEncrypted) {
  base.Create(db);
  EXPECT_FALSE(base.Rows()->Changed());
  AddRows();
  EXPECT_TRUE(base.Rows()->Changed());
  const std::vector<std::string> rows = Rows();
  base.SaveRows();
  EXPECT_FALSE(base.Rows()->Changed());
  base.SaveRows();
  EXPECT_EQ(Entries("base"), std::vector<std::string>{"Base"});
  base.Close();
  base.Open(db);
  EXPECT_EQ(Rows(), rows);
  EXPECT_FALSE(base.Rows()->Changed());
  EXPECT_THROW(Entry(db, "Base"), EWrongPassword);
  EXPECT_EQ(Entry(db, "Base", kDefaultArchivePassword).size(), 20u);
  EXPECT_EQ(Entry(db, "PARAM"), kDefaultParam);  // the other entries are plain
}

TEST_F(OpenDatabaseTest, RowsAreFoundUnderAnyCaseOfTheirEntryName) {
  TTelBase store;
  store.AddField(store.AddRow(), 'C', "v");
  std::string stream = store.SaveToStream();
  MakeArchive(db, {{"base", stream}}, kDefaultArchivePassword);
  base.Open(db);
  EXPECT_EQ(Rows(), std::vector<std::string>{"Cv|"});
}

TEST_F(OpenDatabaseTest, CreatingOverAnExistingDatabaseKeepsItsRows) {
  base.Create(db);
  AddRows();
  base.SaveRows();
  const std::vector<std::string> rows = Rows();
  base.Close();
  base.Create(db);
  EXPECT_EQ(Rows(), rows);
}

TEST_F(OpenDatabaseTest, AMissingFileOpensNothing) {
  base.Create(db);
  hooks.calls.clear();
  base.Open(dir.Path("none.alz"));
  EXPECT_EQ(base.Path(), db);
  EXPECT_TRUE(base.Rows());
  EXPECT_TRUE(hooks.calls.empty());
}

TEST_F(OpenDatabaseTest, ThePictureIsShownWhileTheDatabaseOpens) {
  MakeArchive(db, {{"PICTURE", "BM.."}, {"PARAM", "[" + kMain + "]\r\n" +
                                           "Задержать_Заставку=1\r\n"_cp}});
  base.Open(db);
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"icon", "splash BM.. delayed", "reserve 0",
                                                   "configuration " + TBaseParams{}.ConfigName,
                                                   "close splash", "title"}));

  // A picture entry that cannot be read is a picture that cannot be shown:
  // the window gets nothing to show and says so.
  base.Close();
  std::filesystem::remove(db);
  TArchive zip;
  zip.SetFileName(db);
  zip.Open();
  zip.SetPassword("not the archive password");
  zip.Add("PICTURE", "BM..");
  zip.Close();
  hooks.calls.clear();
  base.Open(db);
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"icon", "splash ", "reserve 0",
                                                   "configuration " + TBaseParams{}.ConfigName,
                                                   "close splash", "title"}));
}

TEST_F(OpenDatabaseTest, OnlyAWellFormedIconIsKept) {
  std::string icon = BuiltInIcon();
  icon[icon.size() - 1] = 'x';  // another picture, still a well-formed file
  const std::string cases[][2] = {{icon, icon}, {"not an icon", BuiltInIcon()}, {"", BuiltInIcon()}};
  for (const auto& c : cases) {
    MakeArchive(db, {{"ICON", c[0]}});
    base.Open(db);
    EXPECT_EQ(base.Icon(), c[1]);
    EXPECT_EQ(Entry(db, "ICON"), c[1]);
    std::filesystem::remove(db);
  }
  EXPECT_TRUE(IsIconFile(BuiltInIcon()));
  EXPECT_FALSE(IsIconFile(BuiltInIcon().substr(0, 100)));
}

TEST_F(OpenDatabaseTest, ClosingForgetsTheDatabaseButNotTheSetting) {
  base.Create(db);
  hooks.calls.clear();
  base.Close();
  EXPECT_FALSE(base.Rows());
  EXPECT_EQ(base.Path(), "");
  EXPECT_EQ(hooks.calls, std::vector<std::string>{"clear"});
  EXPECT_EQ(LoadLastBase(settings), db);
}

// Opening another database while one is open closes the open one first: the
// window lets go of what it showed of the old store before the new store's
// rows reach it, and the old rows, never saved, are gone with their store.
TEST_F(OpenDatabaseTest, OpeningAnotherDatabaseClosesTheOpenOneFirst) {
  TTelBase stored;
  stored.AddField(stored.AddRow(), 'C', "v");
  const std::string other = dir.Path("other.alz");
  MakeArchive(other, {{"Base", stored.SaveToStream()}}, kDefaultArchivePassword);
  base.Create(db);
  AddRows();
  hooks.calls.clear();

  base.Open(other);
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"clear", "icon", "reserve 1",
                                                   "configuration " + TBaseParams{}.ConfigName,
                                                   "title"}));
  EXPECT_EQ(base.Path(), other);
  EXPECT_EQ(Rows(), std::vector<std::string>{"Cv|"});
  EXPECT_FALSE(base.Rows()->Changed());
  EXPECT_EQ(LoadLastBase(settings), other);

  hooks.calls.clear();
  base.Open(db);
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"clear", "icon", "reserve 0",
                                                   "configuration " + TBaseParams{}.ConfigName,
                                                   "title"}));
  EXPECT_EQ(Rows(), std::vector<std::string>{});  // the rows added before were never saved
}

TEST_F(OpenDatabaseTest, ConfigurationsAreListedByMask) {
  MakeArchive(db, {{"SCIN\\one", "1"}, {"PARAM", ""}, {"scin\\two", "2"}});
  base.UseFile(db);
  EXPECT_EQ(Entries("SCIN\\*"), (std::vector<std::string>{"SCIN/one", "scin/two"}));
}

TEST_F(OpenDatabaseTest, FilesThatCannotBeOpenedLeaveNoStoreOfAnotherFile) {
  base.Create(db);  // a database open before: its rows must not be saved elsewhere
  AddRows();
  const std::string other = dir.Path("other.alz");
  MakeArchive(other, {{"Base", "rows"}}, kDefaultArchivePassword);
  const std::string archive = ReadFile(other);
  std::string param;
  for (int i = 0; i < 300; ++i) param += "key" + std::to_string(i * 7919) + "=" + std::to_string(i) + "\r\n";
  MakeArchive(dir.Path("param.alz"), {{"PARAM", param}});
  std::string damagedParam = ReadFile(dir.Path("param.alz"));
  damagedParam[45] = static_cast<char>(damagedParam[45] ^ 0x10);  // inside PARAM's data
  struct Case {
    const char* what;
    std::string content;
  } cases[] = {
      {"text file", "not an archive at all"},
      {"truncated", archive.substr(0, archive.size() - 5)},
      {"damaged PARAM", damagedParam},
  };
  for (const Case& c : cases) {
    WriteFile(other, c.content);
    EXPECT_THROW(base.Open(other), EInOutError) << c.what;
    EXPECT_FALSE(base.Rows()) << c.what;
    EXPECT_TRUE(ReadFile(other) == c.content) << c.what;
  }
}

TEST_F(OpenDatabaseTest, RowsThatCannotBeReadLeaveAStoreThatIsNotLoaded) {
  std::string rows;
  for (unsigned i = 0; i < 5000; ++i) rows += static_cast<char>((i * 2654435761u) >> 24);
  MakeArchive(db, {{"Base", rows}}, kDefaultArchivePassword);
  std::string damaged = ReadFile(db);
  const std::size_t middle = damaged.size() / 2;  // inside the encrypted data
  damaged[middle] = static_cast<char>(damaged[middle] ^ 1);
  const std::string wrongPassword = dir.Path("wrong.alz");
  MakeArchive(wrongPassword, {{"Base", "rows"}}, "another password");
  const std::string damagedDb = dir.Path("damaged.alz");
  WriteFile(damagedDb, damaged);
  for (const std::string& path : {wrongPassword, damagedDb}) {
    const std::string before = ReadFile(path);
    EXPECT_THROW(base.Open(path), EInOutError) << path;
    ASSERT_TRUE(base.Rows()) << path;
    EXPECT_FALSE(base.Rows()->Loaded()) << path;
    base.SaveRows();  // refused: the empty store would replace the rows
    EXPECT_TRUE(ReadFile(path) == before) << path;
  }
  EXPECT_THROW(base.Open(wrongPassword), EWrongPassword);
  try {
    base.Open(damagedDb);
  } catch (const EWrongPassword&) {
    ADD_FAILURE() << "damage is not a wrong password";
  } catch (const EInOutError&) {
  }
}

TEST_F(OpenDatabaseTest, TheArchivePasswordIsASetting) {
  settings.WriteString(kMain, "ArchivePassword", "4242");
  base.Create(db);
  AddRows();
  base.SaveRows();
  EXPECT_EQ(Entry(db, "Base", "4242").size(), 20u);
  EXPECT_THROW(Entry(db, "Base", kDefaultArchivePassword), EWrongPassword);
}

TEST_F(OpenDatabaseTest, AMissingCatalogueLeavesNoStore) {
  MakeArchive(db, {{"PARAM", ""}});
  std::filesystem::remove(dir.Path("LV"));
  EXPECT_THROW(base.Open(db), EInOutError);
  EXPECT_FALSE(base.Rows());
}

TEST_F(OpenDatabaseTest, AFailedSaveKeepsTheFormerRowsAndTellsTheCaller) {
  base.Create(db);
  AddRows();
  base.SaveRows();
  const std::string before = ReadFile(db);
  for (int i = 0; i < 20000; ++i) base.Rows()->AddField(base.Rows()->AddRow(), 'C', std::to_string(i * 7919));
  {
    FileSizeLimit full(before.size() + 100);
    EXPECT_THROW(base.SaveRows(), EInOutError);
  }
  EXPECT_TRUE(base.Rows()->Changed());  // still to be saved
  EXPECT_TRUE(ReadFile(db) == before);
  TFileLock writer;  // the archive let go of the file: another writer takes it at once
  EXPECT_NO_THROW(writer.Lock(db, std::chrono::milliseconds(0)));
  writer.Unlock();
  base.SaveParams();  // the password was cleared after the failure: PARAM stays plain
  EXPECT_EQ(Entry(db, "PARAM"), kDefaultParam);
  base.Close();
  base.Open(db);
  EXPECT_EQ(base.Rows()->RowCount(), 3);
}

// A file that cannot be written opens with its rows and parameters as they
// are stored; nothing is written back, and every later write is refused.
TEST_F(OpenDatabaseTest, AReadOnlyFileOpensWithNothingWrittenAndRefusesWrites) {
  const std::string folder = dir.Path("readonly");
  std::filesystem::create_directory(folder);
  const std::string path = folder + "/db.alz";
  base.Create(path);
  AddRows();
  base.SaveRows();
  base.WriteEntry(kParamEntry, "[параметры]\r\nvBaseName=Чужая\r\n"_cp);  // not as this program writes it
  base.Close();
  const std::string before = ReadFile(path);
  ReadOnlyPlace place(folder, dir.Folder());
  if (!place.Holds()) GTEST_SKIP() << "root could not act as an ordinary user";
  hooks.calls.clear();

  base.Open(path);
  EXPECT_TRUE(base.ReadOnly());
  ASSERT_TRUE(base.Rows() && base.Rows()->Loaded());
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Aёлка|,x@y\r\nz|"_cp, "", "B\xFF|"}));
  EXPECT_EQ(base.Params().vBaseName, "Чужая"_cp);
  EXPECT_EQ(hooks.calls, (std::vector<std::string>{"icon", "reserve 3", "configuration Обыкновенный поиск"_cp, "title"}));
  EXPECT_EQ(LoadLastBase(settings), path);  // the setting, in the program's folder, is still remembered

  EXPECT_THROW(base.SaveRows(), EReadOnlyBase);
  EXPECT_THROW(base.SaveParams(), EReadOnlyBase);
  EXPECT_THROW(base.WriteEntry("SCIN\\x", "y"), EReadOnlyBase);
  EXPECT_THROW(base.UpdateEntry(kPictureEntry, [](const std::string&) { return "x"; }), EReadOnlyBase);
  EXPECT_THROW(base.DeleteEntry(kParamEntry), EReadOnlyBase);
  EXPECT_EQ(Entries("SCIN\\*"), std::vector<std::string>{});
  EXPECT_TRUE(ReadFile(path) == before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);  // no temporary left

  base.Close();
  EXPECT_FALSE(base.ReadOnly());
}

namespace {

// Another process sets one key of PARAM, as `dorvanel-tool params --set` does.
void SetKeyElsewhere(const std::string& path, const std::string& key, const std::string& value) {
  const int status = InChild([&] {
    TSettingsFile settings;
    TOpenDatabase other{settings};
    other.UseFile(path);
    other.UpdateEntry(kParamEntry, [&](const std::string& stored) {
      TMemIni ini = StreamToIni(stored);
      ini.WriteString(kMain, key, value);
      return IniToStream(ini);
    });
    return 0;
  });
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Runs `meanwhile` where the window loads its configuration: after PARAM
// was read, before it is written back.
struct MeanwhileHooks : TBaseHooks {
  void LoadConfiguration() override {
    if (meanwhile) meanwhile();
  }
  std::function<void()> meanwhile;
};

}  // namespace

// Every write of PARAM puts only the keys changed here over what the file
// holds when it is written, so another writer's change made between the
// read and the write stays: an opening's write-back, and a save of changed
// parameters.
TEST_F(OpenDatabaseTest, AChangeMadeElsewhereSinceTheReadIsKept) {
  MeanwhileHooks meanwhile;
  TOpenDatabase window{settings, &meanwhile};
  window.Create(db);
  meanwhile.meanwhile = [&] { SetKeyElsewhere(db, "vBaseName", "Elsewhere"); };
  window.Open(db);
  EXPECT_NE(Entry(db, kParamEntry).find("vBaseName=Elsewhere\r\n"), std::string::npos) << Entry(db, kParamEntry);
  EXPECT_EQ(window.Params().vBaseName, "Elsewhere");

  SetKeyElsewhere(db, "vBaseName", "Again");
  window.Params().PhoneProgram = "dialer";
  window.SaveParams();
  const std::string param = Entry(db, kParamEntry);
  EXPECT_NE(param.find("vBaseName=Again\r\n"), std::string::npos) << param;
  EXPECT_NE(param.find("=dialer\r\n"), std::string::npos) << param;
  EXPECT_EQ(window.Params().vBaseName, "Again");
}

// What is already in the stored form is not written again: opening such a
// file leaves it untouched, while a foreign PARAM or a missing ICON is
// normalised.
TEST_F(OpenDatabaseTest, OpeningWritesBackOnlyWhatItNormalises) {
  base.Create(db);
  const TFileStamp stored = StampOf(db);
  base.Open(db);
  EXPECT_EQ(StampOf(db), stored);

  base.DeleteEntry(kIconEntry);
  base.WriteEntry(kParamEntry, "[параметры]\r\nvBaseName=Чужая\r\n"_cp);
  base.Open(db);
  EXPECT_EQ(Entry(db, kIconEntry), BuiltInIcon());
  std::string expected = kDefaultParam;
  expected.replace(expected.find("Новая"_cp), std::string("Новая"_cp).size(), "Чужая"_cp);
  EXPECT_EQ(Entry(db, kParamEntry), expected);
}

TEST_F(OpenDatabaseTest, AWritableFileIsNotReadOnly) {
  base.Create(db);
  EXPECT_FALSE(base.ReadOnly());
  EXPECT_NO_THROW(base.RequireWritable());
}

namespace {

// Rows of random fields: Latin and Cyrillic letters (ё and я among them),
// line breaks in the multi-line type, empty values and empty rows.
std::vector<std::vector<std::pair<char, std::string>>> GeneratedRows(int count) {
  const std::string letters = "abcXYZ ёЁяЯжЖъ-1"_cp;
  const std::string codes = "ABC,!";
  std::mt19937 gen(7);
  std::vector<std::vector<std::pair<char, std::string>>> rows(static_cast<std::size_t>(count));
  for (auto& row : rows) {
    for (std::size_t f = gen() % 8; f > 0; --f) {
      const char code = codes[gen() % codes.size()];
      std::string value;
      for (std::size_t n = gen() % 40; n > 0; --n) value += letters[gen() % letters.size()];
      if (code == 'C' && gen() % 2) value += "\r\nmore";
      row.emplace_back(code, value);
    }
  }
  return rows;
}

}  // namespace

// A base of several megabytes is read in parts on several threads: every field comes back with its value and the
// folded form of a stream, with and without merged letters; damage near the
// end of the rows, after most of them were read, still leaves no rows.
TEST_F(OpenDatabaseTest, AGeneratedBaseOpensAsItWasSaved) {
  const auto generated = GeneratedRows(60000);
  base.Create(db);
  for (const auto& row : generated) {
    const int r = base.Rows()->AddRow();
    for (const auto& [code, value] : row) base.Rows()->AddField(r, static_cast<unsigned char>(code), value);
  }
  base.SaveRows();
  ASSERT_GT(base.Rows()->SaveToStream().size(), 3u * TTelBase::kLoadPartBytes);
  for (const bool noc : {false, true}) {
    base.Params().Noc = noc;
    TTelBase store;
    base.ReadRows(store);
    ASSERT_EQ(store.RowCount(), static_cast<int>(generated.size()));
    std::size_t mismatches = 0;
    for (std::size_t r = 0; r < generated.size(); ++r) {
      const RowRef row = store.Row(static_cast<int>(r));
      bool same = row.size() == generated[r].size();
      for (std::size_t f = 0; same && f < row.size(); ++f)
        same = row[f].TypeCode == static_cast<unsigned char>(generated[r][f].first) &&
               row[f].Value == generated[r][f].second && row[f].Folded == FoldText(row[f].Value, noc);
      mismatches += !same;
    }
    EXPECT_EQ(mismatches, 0u) << "noc " << noc;
  }
  base.Close();

  // Saved last, Base is the last entry before the central directory.
  std::string damaged = ReadFile(db);
  const std::size_t end = damaged.find("PK\1\2");
  ASSERT_EQ(damaged.compare(damaged.rfind("PK\3\4", end) + 30, 4, "Base"), 0);
  damaged[end - 200] = static_cast<char>(damaged[end - 200] ^ 1);
  WriteFile(db, damaged);
  EXPECT_THROW(base.Open(db), EDamagedFile);
  ASSERT_TRUE(base.Rows());
  EXPECT_FALSE(base.Rows()->Loaded());
  EXPECT_EQ(base.Rows()->RowCount(), 0);
}
