// Saving a database file safely: through links, keeping the owner, one writer
// at a time, and no temporaries left behind by signals or kills.

#include "OpenDatabase.h"
#include "FileLock.h"
#include "SafeSave.h"
#include "SettingsFile.h"

#include "../InChild.h"
#include "../ReadOnlyPlace.h"
#include "../TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <atomic>
#include <random>
#include <thread>

using namespace dorvanel;
using dorvanel::test::InChild;
using dorvanel::test::ReadFile;
using dorvanel::test::TempFolder;
using dorvanel::test::WriteFile;

namespace {

namespace fs = std::filesystem;

// Writes entries through a TOpenDatabase and then checks what is left on disk: contents, inode,
// owner, mode and the names in the folder. Each test starts with its own temporary folder and a
// db.alz holding a single PARAM entry, so PARAM shows whether a later save kept what was there
// before. Child processes and threads play the other writers and the saves that get killed, while
// the parent waits for them and inspects the result. The helper that reads an entry back also
// points the shared database object at the file it read, so a write after it goes to that file.
class SafeSaveTest : public ::testing::Test {
 protected:
  SafeSaveTest() {
    db = dir.Path("db.alz");
    base.UseFile(db);
    base.WriteEntry("PARAM", "[x]\r\n");
  }

  std::string Read(const std::string& path, const std::string& entry) {
    base.UseFile(path);
    std::string content;
    EXPECT_TRUE(base.ReadEntry(entry, content)) << entry;
    return content;
  }

  // The names in the folder that are no database.
  std::vector<std::string> Leftovers() const {
    // Only the exact name db.alz is left out, so a link or a second database in the folder is
    // listed too.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Folder()))
      if (entry.path().filename() != "db.alz") names.push_back(entry.path().filename());
    return names;
  }

  TempFolder dir{"dorvanel-safe-"};
  std::string db;
  TSettingsFile settings;
  TOpenDatabase base{settings};
};


// The same size and seed give the same bytes. Random bytes hardly compress, so the stored entry
// stays about as large as asked for.
std::string Noise(std::size_t size, unsigned seed) {
  std::mt19937 gen(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(gen());
  return bytes;
}

}  // namespace

TEST_F(SafeSaveTest, ASaveThroughASymbolicLinkWritesTheLinkedFile) {
  fs::create_directory(dir.Path("real"));
  fs::rename(db, dir.Path("real/db.alz"));
  // The relative target is resolved from the link's own folder, not from the working directory.
  fs::create_symlink("real/db.alz", dir.Path("link.alz"));
  base.UseFile(dir.Path("link.alz"));
  base.WriteEntry("SCIN\\a", "new");
  EXPECT_TRUE(fs::is_symlink(dir.Path("link.alz")));
  EXPECT_EQ(Read(dir.Path("real/db.alz"), "SCIN\\a"), "new");
  EXPECT_EQ(Read(dir.Path("real/db.alz"), "PARAM"), "[x]\r\n");
}

TEST_F(SafeSaveTest, AHardLinkedFileStaysOneFile) {
  fs::create_hard_link(db, dir.Path("other.alz"));
  base.WriteEntry("SCIN\\a", "new");
  // Renaming a new file over one name would leave the other name on the old inode with the old
  // content, and this comparison would fail.
  EXPECT_TRUE(fs::equivalent(db, dir.Path("other.alz")));
  EXPECT_EQ(Read(dir.Path("other.alz"), "SCIN\\a"), "new");
}

TEST_F(SafeSaveTest, AFileOfAnotherUserKeepsOwnerGroupAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the file away";
  ASSERT_EQ(::chown(db.c_str(), 12345, 23456), 0);
  ASSERT_EQ(::chmod(db.c_str(), 0604), 0);
  base.WriteEntry("SCIN\\a", "as root");  // root: the new file is given back to its owner
  struct stat st;
  ASSERT_EQ(::stat(db.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 12345u);
  EXPECT_EQ(st.st_gid, 23456u);
  EXPECT_EQ(st.st_mode & 07777, 0604u);

  // A user who may write the file but not give it back: it is rewritten in place.
  ASSERT_EQ(::chmod(db.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(dir.Folder().c_str(), 0777), 0);
  // The inode after root's save. A save that renames a new file into place would change it;
  // rewriting in place keeps it.
  const ino_t inode = st.st_ino;
  EXPECT_EQ(InChild([&] {
              // The group goes first, because after giving up root the process could no longer
              // change it. Status 2 means the switch failed, 1 that the save threw.
              if (::setgid(34567) != 0 || ::setuid(34567) != 0) return 2;
              try {
                base.WriteEntry("SCIN\\b", "as another user");
              } catch (...) {
                return 1;
              }
              return 0;
            }),
            0);
  ASSERT_EQ(::stat(db.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 12345u);
  EXPECT_EQ(st.st_ino, inode);
  EXPECT_EQ(Read(db, "SCIN\\b"), "as another user");
  EXPECT_EQ(Read(db, "SCIN\\a"), "as root");
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(SafeSaveTest, TwoWritersNeverDropEachOthersChange) {
  constexpr int kEach = 15;
  auto write = [&](char who) {
    for (int i = 0; i < kEach; ++i)
      base.WriteEntry(std::string("SCIN\\") + who + std::to_string(i), std::string(2000, who));
  };
  // The child inherits the fixture, so it leaves through _exit: a normal exit path could run the
  // parent's cleanup and remove the folder under it.
  const pid_t pid = ::fork();
  if (pid == 0) {
    int status = 0;
    try {
      write('a');
    } catch (...) {
      status = 1;
    }
    ::_exit(status);
  }
  write('b');
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // 15 entries from each process make 30. A writer that replaced the file from a stale copy would
  // lose some of the other's.
  EXPECT_EQ(base.ListEntries("SCIN\\*").size(), 2u * kEach);
  EXPECT_TRUE(Leftovers().empty());
}

// A reader that never waits for the lock sees the old file or the new one,
// even while saves of other sizes are renamed into place under it.
TEST_F(SafeSaveTest, AReaderDuringSavesNeverSeesADamagedFile) {
  constexpr int kSaves = 400;
  std::atomic<bool> done = false;
  std::thread writer([&] {
    TOpenDatabase other{settings};
    other.UseFile(db);
    // Sizes cycle through seven values from 100 to 18100 bytes: i = 8 gives 100 + 1 * 3000 = 3100.
    // The archive thus grows and shrinks between reads.
    for (unsigned i = 0; i < kSaves; ++i) other.WriteEntry("SCIN\\x", Noise(100 + i % 7 * 3000, i));
    done = true;
  });
  int reads = 0, faults = 0;
  std::string firstFault;
  for (TArchive reader; !done; ++reads) {
    reader.SetFileName(db);
    try {
      reader.OpenForReading();
      std::string content;
      reader.Extract("PARAM", content);
    } catch (const EInOutError& e) {
      if (faults++ == 0) firstFault = e.what();
    }
    reader.Close();
  }
  writer.join();
  EXPECT_EQ(faults, 0) << "of " << reads << " reads; the first: " << firstFault;
}

TEST_F(SafeSaveTest, AWriterWaitsBrieflyForTheLockThenSaysWhy) {
  TFileLock other;
  // Both locks belong to this process, so the second must be refused by the first object's hold,
  // not merely by another process.
  other.Lock(db);
  TFileLock second;
  try {
    second.Lock(db, std::chrono::milliseconds(50));
    ADD_FAILURE() << "locked twice";
  } catch (const EFileLocked& e) {
    EXPECT_NE(std::string(e.what()).find("in use by another program"), std::string::npos);
    EXPECT_EQ(e.File, db);
  }
  other.Unlock();
  second.Lock(db, std::chrono::milliseconds(50));
  EXPECT_TRUE(second.Locked());
}

TEST_F(SafeSaveTest, ASaveKilledBySignalsLeavesNoTemporary) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    const pid_t pid = ::fork();
    if (pid == 0) {
      // Installed in the child only, so the test runner's own signal handling stays as it was.
      InstallSaveSignals();
      // Saves big entries until killed, mostly while libzip compresses into
      // its own temporary beside ours.
      for (unsigned i = 0;; ++i) base.WriteEntry("SCIN\\x", Noise(1 << 21, i));
    }
    ::usleep(300000);
    ::kill(pid, signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // True only if the signal itself ended the process; a handler that cleaned up and then called
    // exit would fail here.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
    EXPECT_TRUE(Leftovers().empty()) << Leftovers().front();
  }
}

TEST_F(SafeSaveTest, TemporariesOfAKilledSaveGoAtTheNextWrite) {
  // SIGKILL cannot be caught, so the dying process has no chance to clean up and the work falls to
  // the next writer.
  const pid_t pid = ::fork();
  if (pid == 0)
    for (unsigned i = 0;; ++i) base.WriteEntry("SCIN\\x", Noise(1 << 21, i));
  ::usleep(300000);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  WriteFile(dir.Path("db.alz.dorvanel-save-abcdef"), "left by a crash");
  // This name begins with a different database's file name, so a write to db.alz must leave it
  // alone.
  WriteFile(dir.Path("other.alz.dorvanel-save-abcdef"), "another database's");
  base.WriteEntry("SCIN\\y", "next");
  EXPECT_EQ(Leftovers(), std::vector<std::string>{"other.alz.dorvanel-save-abcdef"});
  EXPECT_EQ(Read(db, "PARAM"), "[x]\r\n");
}

TEST_F(SafeSaveTest, AFolderOrADeviceIsNoDatabaseFile) {
  // Reading /dev/zero never reaches an end, so the refusal cannot depend on reading the whole file
  // first.
  for (const std::string& path : {dir.Folder(), std::string("/dev/zero")}) {
    base.UseFile(path);
    std::string content;
    EXPECT_THROW(base.WriteEntry("PARAM", "x"), EInOutError) << path;
    EXPECT_THROW(base.ReadEntry("PARAM", content), EInOutError) << path;
  }
}

// Whether a file can be saved is tried as this process: the file and its
// folder, where the temporary goes, must both take writes.
TEST_F(SafeSaveTest, CanSaveTriesTheFileAndItsFolder) {
  struct Case {
    mode_t file, folder;
    bool saves;
  };
  // A file of mode 0444 refuses the write itself; a folder of mode 0555 refuses the temporary even
  // though the file is writable.
  for (const Case& c : {Case{0666, 0777, true}, Case{0444, 0777, false}, Case{0666, 0555, false}}) {
    const std::string folder = dir.Path("place");
    fs::create_directory(folder);
    const std::string path = folder + "/db.alz";
    WriteFile(path, "x");
    ::chmod(path.c_str(), c.file);
    ::chmod(folder.c_str(), c.folder);
    {
      // Permission bits do not hold root back, so the trial runs as an ordinary user, and only
      // within this block.
      test::OrdinaryUser user;
      if (!user.Holds()) GTEST_SKIP() << "root could not act as an ordinary user";
      EXPECT_EQ(CanSave(path), c.saves) << std::oct << c.file << " in " << c.folder;
    }
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1);  // the trial left nothing behind
    EXPECT_EQ(ReadFile(path), "x");
    fs::remove_all(folder);
  }
}
