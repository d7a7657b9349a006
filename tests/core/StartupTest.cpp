#include "Startup.h"

#include "Cp1251Literal.h"
#include "ExeFolder.h"
#include "../StartedElsewhere.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace dorvanel;
using namespace dorvanel::test;

namespace {

const std::string kMain = "параметры"_cp;

class StartupTest : public ::testing::Test {
 protected:
  StartupTest() {
    SetExeFolder(dir.Folder());
    OpenProgramSettings(settings);
  }
  ~StartupTest() override { SetExeFolder(savedExeFolder); }

  const std::string savedExeFolder = ExeFolder();
  TempFolder dir{"dorvanel-db-"};
  const std::string ini = dir.Path("KVELT.ini");
  TSettingsFile settings;
};

}  // namespace

TEST_F(StartupTest, TheLastDatabaseIsRememberedInTheSettingsFile) {
  EXPECT_EQ(LoadLastBase(settings), "");  // no KVELT.ini yet: empty
  RememberLastBase(settings, "/home/u/my base.alz");
  EXPECT_EQ(ReadFile(ini), "[" + kMain + "]\r\nLast=/home/u/my base.alz\r\n\r\n");
  EXPECT_EQ(LoadLastBase(settings), "/home/u/my base.alz");
}

TEST_F(StartupTest, WritesKeepWhatElseTheFileHolds) {
  WriteFile(ini, "[other]\nx=1\n[PARAMETRY]\n[" + kMain + "]\nArchivePassword=77\nLast=old\n");
  RememberLastBase(settings, "new");
  EXPECT_EQ(ReadFile(ini), "[other]\r\nx=1\r\n\r\n[PARAMETRY]\r\n\r\n[" + kMain +
                               "]\r\nArchivePassword=77\r\nLast=new\r\n\r\n");
  EXPECT_EQ(ArchivePassword(settings), "77");
}

TEST_F(StartupTest, TheArchivePasswordDefaultsWhenMissingOrBlank) {
  EXPECT_EQ(ArchivePassword(settings), kDefaultArchivePassword);
  settings.WriteString(kMain, "archivepassword", "  ");
  EXPECT_EQ(ArchivePassword(settings), kDefaultArchivePassword);
  settings.WriteString(kMain, "ArchivePassword", "s3cret");
  EXPECT_EQ(ArchivePassword(settings), "s3cret");
}

TEST_F(StartupTest, TheScriptMemoryIsAWholeNumberOfMegabytesElseTheDefault) {
  EXPECT_EQ(ScriptMemoryLimit(settings), kDefaultScriptMemory);
  const std::pair<const char*, std::size_t> cases[] = {
      {"64", std::size_t{64} << 20}, {" 1 ", std::size_t{1} << 20}, {"0", kDefaultScriptMemory},
      {"-5", kDefaultScriptMemory},  {"1.5", kDefaultScriptMemory},  {"lots", kDefaultScriptMemory},
  };
  for (const auto& [text, bytes] : cases) {
    settings.WriteString(kMain, "ScriptMemoryMB", text);
    EXPECT_EQ(ScriptMemoryLimit(settings), bytes) << text;
  }
}

TEST_F(StartupTest, AReadOnlySettingsFileIsNeverWritten) {
  OpenProgramSettings(settings, true);
  RememberLastBase(settings, "x");
  EXPECT_FALSE(std::filesystem::exists(ini));
}

TEST_F(StartupTest, OnlyOneArgumentNamingAFileBecomesTheLastDatabase) {
  const std::string db = dir.Path("my base.alz");
  WriteFile(db, "");
  RememberLastBase(settings, "old");
  const std::vector<std::string> ignored[] = {
      {}, {dir.Path("missing.alz")}, {dir.Path("my"), dir.Path("base.alz")}, {db, db}, {dir.Folder()}};
  for (const auto& arguments : ignored) {
    EXPECT_EQ(TakeStartupArgument(settings, arguments), std::nullopt);
    EXPECT_EQ(LoadLastBase(settings), "old");
  }
  EXPECT_EQ(TakeStartupArgument(settings, {db}), db);
  EXPECT_EQ(LoadLastBase(settings), db);
}

// A path on the command line means the file in the user's folder, not one
// of the program folder; it is remembered so as to name that file from any
// folder the program starts in later.
TEST_F(StartupTest, ACommandLinePathIsReadFromTheCurrentFolder) {
  const std::filesystem::path user = dir.Path("user");
  std::filesystem::create_directories(user);
  WriteFile(user / "here.alz", "");
  WriteFile(dir.Path("beside.alz"), "");  // in the program folder only
  {
    CurrentFolder inUsersFolder(user);
    OpenProgramSettings(settings);
    EXPECT_EQ(std::filesystem::current_path(), user);  // opening the settings leaves it alone
    EXPECT_EQ(settings.Path(), ini);
    EXPECT_EQ(TakeStartupArgument(settings, {"beside.alz"}), std::nullopt);
    EXPECT_EQ(TakeStartupArgument(settings, {"here.alz"}), (user / "here.alz").string());
  }
  EXPECT_EQ(LoadLastBase(settings), (user / "here.alz").string());
}

TEST_F(StartupTest, SettingsGoToTheUsersConfigurationWhenTheProgramFolderIsNotWritable) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  const std::string savedValue = saved ? saved : "", savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("XDG_CONFIG_HOME", dir.Path("config").c_str(), 1);
  SetExeFolder("/proc/");  // no file can be made there, not even by the superuser
  OpenProgramSettings(settings);
  EXPECT_EQ(settings.Path(), dir.Path("config") + "/dorvanel/KVELT.ini");
  RememberLastBase(settings, "x");
  EXPECT_TRUE(std::filesystem::exists(dir.Path("config") + "/dorvanel/KVELT.ini"));
  ::setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
  ::setenv("HOME", dir.Path("home").c_str(), 1);
  OpenProgramSettings(settings, true);
  EXPECT_EQ(settings.Path(), dir.Path("home") + "/.config/dorvanel/KVELT.ini");
  EXPECT_FALSE(std::filesystem::exists(dir.Path("home")));  // read-only makes nothing
  if (saved)
    ::setenv("XDG_CONFIG_HOME", savedValue.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", savedHome.c_str(), 1);
  SetExeFolder(dir.Folder());
  OpenProgramSettings(settings);
  EXPECT_EQ(settings.Path(), ini);  // a writable program folder keeps its settings
}
