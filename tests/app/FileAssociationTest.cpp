/*
 * Registers the .alz file type in a temporary user data folder and compares the files written and
 * the desktop tools called with what is expected. The fixture points XDG_DATA_HOME and PATH into
 * that folder before a test body runs, and StandIn puts scripts there whose log shows which tools
 * ran and in what order. Both variables are process-wide, so the destructor puts the earlier
 * values back. The last test needs none of this, as it only checks how DesktopExecArgument quotes
 * a path.
 */
#include "comm/FileAssociation.h"

#include "Errors.h"
#include "QtTestApp.h"
#include "QtText.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace dorvanel {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string, not as an error.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A temporary user data folder, and a PATH that holds only stand-ins for
// the desktop's tools: each writes its name and arguments to a log.
class FileAssociationTest : public ::testing::Test {
 protected:
  // The process id and the test's name keep the folders of tests running side by side apart. The
  // initialisers save both variables before the body overwrites them.
  FileAssociationTest()
      : root_(fs::temp_directory_path() / ("dorvanel-assoc-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name())),
        oldData_(qgetenv("XDG_DATA_HOME")),
        oldPath_(qgetenv("PATH")) {
    test::TestApp();
    fs::remove_all(root_);
    fs::create_directories(root_ / "bin");
    // The folder is only named here, so registration has to create it. The space in the name takes
    // every path below it through the quoting.
    data_ = root_ / "data home";
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data_.string()));
    qputenv("PATH", QByteArray::fromStdString((root_ / "bin").string()));
  }
  ~FileAssociationTest() override {
    qputenv("XDG_DATA_HOME", oldData_);
    qputenv("PATH", oldPath_);
    fs::remove_all(root_);
  }
  // The script uses only the shell's own echo and exit, so it runs although PATH holds no other
  // tools. "$*" joins the arguments with single spaces.
  void StandIn(const char* tool, int exitCode = 0) {
    fs::path script = root_ / "bin" / tool;
    std::ofstream(script) << "#!/bin/sh\necho \"" << tool << " $*\" >> \"" << (root_ / "log").string()
                          << "\"\nexit " << exitCode << "\n";
    // The stream above is a temporary, so the script is written and closed before it becomes
    // executable.
    fs::permissions(script, fs::perms::owner_all);
  }

  fs::path root_, data_;
  QByteArray oldData_, oldPath_;
};

TEST_F(FileAssociationTest, WritesTheTypeTheProgramAndTheIconThenUpdatesTheDesktop) {
  for (const char* tool : {"update-mime-database", "update-desktop-database", "xdg-mime", "gio"}) StandIn(tool);
  RegisterAlzAssociation("/opt/my programs/dorvanel");

  // The type the installation declares, content rule and all, so that a
  // database is told from an ALZip archive the same way.
  EXPECT_EQ(Read(data_ / "mime/packages/dorvanel-alz.xml"), Read(DORVANEL_MIME_PACKAGE_FILE));

  const std::string desktop = Read(data_ / "applications/dorvanel-alz.desktop");
  const std::string icon = (data_ / "icons/hicolor/16x16/mimetypes/application-x-dorvanel-alz.png").string();
  EXPECT_NE(desktop.find("\nExec=\"/opt/my programs/dorvanel\" %f\n"), std::string::npos) << desktop;
  EXPECT_NE(desktop.find("\nMimeType=application/x-dorvanel-alz;\n"), std::string::npos) << desktop;
  EXPECT_NE(desktop.find("\nIcon=" + icon + "\n"), std::string::npos) << desktop;
  EXPECT_NE(desktop.find("[Desktop Action open]\nName=Открыть\n"), std::string::npos) << desktop;
  EXPECT_FALSE(QImage(QString::fromStdString(icon)).isNull());

  // Comparing the whole log also proves that gio, though present, is not called when xdg-mime is
  // there.
  EXPECT_EQ(Read(root_ / "log"), "update-mime-database " + (data_ / "mime").string() + "\n" +
                                     "update-desktop-database " + (data_ / "applications").string() + "\n" +
                                     "xdg-mime default dorvanel-alz.desktop application/x-dorvanel-alz\n");
}

TEST_F(FileAssociationTest, MissingToolsAreSkippedAndAFailingOneIsAnError) {
  RegisterAlzAssociation("/usr/bin/dorvanel");
  EXPECT_TRUE(fs::exists(data_ / "applications/dorvanel-alz.desktop"));
  StandIn("gio");  // makes the default without xdg-utils
  RegisterAlzAssociation("/usr/bin/dorvanel");
  EXPECT_EQ(Read(root_ / "log"), "gio mime application/x-dorvanel-alz dorvanel-alz.desktop\n");
  // With both tools present xdg-mime is chosen again, and its exit code 3 becomes the exception.
  StandIn("xdg-mime", 3);
  EXPECT_THROW(RegisterAlzAssociation("/usr/bin/dorvanel"), EInOutError);
}

TEST_F(FileAssociationTest, AFolderThatCannotBeMadeIsAnError) {
  // A plain file stands where the data folder should be, so no folder can be made beneath it.
  std::ofstream((data_.parent_path() / "file").string()) << "x";
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString((root_ / "file").string()));
  EXPECT_THROW(RegisterAlzAssociation("/usr/bin/dorvanel"), EInOutError);
}

TEST_F(FileAssociationTest, TheDataFolderIsXdgDataHomeOnlyWhenAbsolute) {
  EXPECT_EQ(UserDataFolder(), QString::fromStdString(data_.string()));
  qputenv("XDG_DATA_HOME", "relative/folder");
  EXPECT_TRUE(UserDataFolder().endsWith("/.local/share"));
}

// The program path is one argument of Exec, whatever it holds.
TEST(DesktopExecArgumentTest, QuotesAndEscapesThePath) {
  // Quote, dollar, backtick and backslash each get a backslash, while a percent sign is doubled
  // because Exec reads a single one as a field code such as %f.
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/bin/dorvanel", "\"/usr/bin/dorvanel\""},
      {"/opt/my programs/дорванель", "\"/opt/my programs/дорванель\""},
      {"/a\"b$c`d", "\"/a\\\"b\\$c\\`d\""},
      {"/a\\b", "\"/a\\\\b\""},
      {"/100%/x", "\"/100%%/x\""},
  };
  for (const auto& [path, quoted] : cases) EXPECT_EQ(DesktopExecArgument(U(path)), U(quoted)) << path;
}

}  // namespace
}  // namespace dorvanel
