// The window's part in keeping data safe: a script that runs too long can be
// stopped, a save over a file that another program changed asks first, and a
// damaged file is named as such.

#include "WindowFixture.h"

#include "Archive.h"
#include "OpenDatabase.h"
#include "DataListBox.h"
#include "FileLock.h"
#include "ScriptStopDialog.h"
#include "ScriptStopOffer.h"
#include "Startup.h"
#include "TelBase.h"
#include "core/FileSizeLimit.h"
#include "QtText.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <fstream>

namespace dorvanel::test {
namespace {

// Two rows are the base count for the tests: a file shows 2 until a save brings in the row a test
// adds, then 3.
const std::vector<Fields> kRows = {{{'"', "Иванов"}}, {{'"', "Сидорова"}}};

class SafeWindowTest : public WindowTest {
 protected:
  // Another program's change of the file: a configuration written beside the rows.
  void ChangeOnDisk(const std::string& path) {
    // The rows' entry is left alone, so the file differs on disk while its row count stays the
    // same. That lets a test tell a foreign change from a change of rows.
    TArchive other;
    other.SetFileName(path);
    other.Open();
    other.Add("SCIN\\other", "[x]\r\n");
    other.Close();
  }
  // Counts the rows by reading the file itself with an archive and a store of its own, not the
  // window's. What the window holds in memory therefore can't pass for something saved.
  int RowsInFile(const std::string& path) {
    TArchive archive;
    archive.SetFileName(path);
    archive.SetPassword(ArchivePassword(settings_));
    archive.OpenForReading();
    std::string rows;
    archive.Extract(kBaseEntry, rows);
    archive.Close();
    TTelBase store;
    store.LoadFromStream(rows);
    return store.RowCount();
  }
  // Opens a database of kRows and adds a row to it, not saved.
  std::string OpenAndChange(const std::string& name) {
    const std::string path = MakeDatabase(name, kRows);
    OpenThroughMenu(path);
    // AddRow runs first and its result tells AddField which row gets the field. The new field
    // makes the rows count as changed, which the closing tests depend on.
    db_->Rows()->AddField(db_->Rows()->AddRow(), '"', "Z");
    return path;
  }
  // Exactly one message must be recorded, so a second question fails the check as well. Clear
  // dialogs_.messages before a step if an earlier one has already asked.
  bool AskedToSave() const {
    return dialogs_.messages.size() == 1 && dialogs_.messages[0] == U("Сохранить изменения в базе данных?");
  }
};

// Cancel leaves the database open with 2 rows in the file, "Нет" closes it with 2, and "Да" writes
// the added row before closing, giving 3.
TEST_F(SafeWindowTest, LeavingADatabaseWithChangedRowsAsksToSaveThem) {
  struct Case {
    MessageAnswer answer;
    bool stillOpen;
    int rowsInFile;
  };
  for (const Case& c : {Case{MessageAnswer::Cancel, true, 2}, Case{MessageAnswer::No, false, 2},
                        Case{MessageAnswer::Yes, false, 3}}) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    // The answer's number is part of the file name, so the row saved in one case can't change the
    // count in another.
    const std::string path = OpenAndChange("close" + std::to_string(static_cast<int>(c.answer)) + ".alz");
    dialogs_.messages.clear();
    dialogs_.answers = {c.answer};
    Trigger("N5");  // Зыкрыть..
    EXPECT_TRUE(AskedToSave()) << dialogs_.messages.join("; ").toStdString();
    EXPECT_EQ(db_->Rows() != nullptr, c.stillOpen);
    EXPECT_EQ(RowsInFile(path), c.rowsInFile);
    EXPECT_TRUE(dialogs_.errors.isEmpty()) << dialogs_.errors.join("; ").toStdString();
    // After Cancel the changed database is still open. Closing it with "Нет" here lets the next
    // case start with nothing open.
    dialogs_.answers = {MessageAnswer::No};
    Trigger("N5");
  }
}

TEST_F(SafeWindowTest, CancelKeepsTheDatabaseWhenAnotherIsOpenedOrCreated) {
  const std::string path = OpenAndChange("a.alz");
  for (const char* command : {"N2", "N37"}) {
    SCOPED_TRACE(command);
    dialogs_.messages.clear();
    dialogs_.answers = {MessageAnswer::Cancel};
    // The queued file is bait: it must still be in the queue after the command, which shows that
    // Cancel ended the command before the file dialog.
    dialogs_.files = {QString::fromStdString((folder_ / "other.alz").string())};
    Trigger(command);
    EXPECT_TRUE(AskedToSave());
    EXPECT_EQ(db_->Path(), path);
    EXPECT_EQ(db_->Rows()->RowCount(), 3);
    EXPECT_EQ(dialogs_.files.size(), 1);  // no file was asked for
  }
}

// The window is closed three times with the same unsaved row: Cancel refuses the close, "Нет"
// closes and leaves 2 rows in the file, "Да" closes and leaves 3.
TEST_F(SafeWindowTest, ClosingTheWindowWithChangedRowsAsksToSaveThem) {
  const std::string path = OpenAndChange("a.alz");
  dialogs_.answers = {MessageAnswer::Cancel};
  EXPECT_FALSE(form_->close());
  EXPECT_TRUE(form_->isVisible());
  EXPECT_TRUE(AskedToSave());
  dialogs_.messages.clear();
  dialogs_.answers = {MessageAnswer::No};
  EXPECT_TRUE(form_->close());
  EXPECT_TRUE(AskedToSave());
  EXPECT_EQ(RowsInFile(path), 2);

  // Closing with "Нет" doesn't drop the changed rows from memory, so the window shown again has
  // the same question to ask.
  form_->show();
  dialogs_.messages.clear();
  dialogs_.answers = {MessageAnswer::Yes};
  EXPECT_TRUE(form_->close());
  EXPECT_TRUE(AskedToSave());
  EXPECT_EQ(RowsInFile(path), 3);
}

TEST_F(SafeWindowTest, AFailedSaveOnClosingKeepsTheWindowAndTheRows) {
  const std::string path = OpenAndChange("a.alz");
  dialogs_.answers = {MessageAnswer::Yes};
  {
    // The limit makes the save fail partway. Its block ends before the checks, so they run without
    // it.
    FileSizeLimit full(200);
    EXPECT_FALSE(form_->close());
  }
  EXPECT_TRUE(form_->isVisible());
  EXPECT_EQ(dialogs_.errors.size(), 1);
  EXPECT_EQ(RowsInFile(path), 2);
  // The failed save must leave the added row in memory and still marked as changed, so that the
  // user can try again. The file keeps its 2 old rows.
  EXPECT_EQ(db_->Rows()->RowCount(), 3);
  EXPECT_TRUE(db_->Rows()->Changed());
}

// Four closings without a question: rows untouched, rows changed but already saved, the window
// closed over untouched rows, and changed rows in a file that can't be written.
TEST_F(SafeWindowTest, NothingIsAskedWhenNoRowChangedOrNothingCanBeSaved) {
  const std::string path = MakeDatabase("a.alz", kRows);
  OpenThroughMenu(path);
  Trigger("N5");
  OpenAndChange("b.alz");
  Trigger("nSave");
  Trigger("N5");
  OpenThroughMenu(path);
  EXPECT_TRUE(form_->close());
  EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join("; ").toStdString();

  const std::string readOnly = MakeReadOnlyDatabase(kRows);
  // The read-only part depends on the system enforcing permissions, which it doesn't do for root.
  // The checks above have already run by the time of the skip.
  if (!ReadOnlyHolds()) GTEST_SKIP() << "the folder could not be made read-only";
  OpenThroughMenu(readOnly);
  db_->Rows()->AddField(db_->Rows()->AddRow(), '"', "Z");
  Trigger("N5");
  EXPECT_EQ(db_->Rows(), nullptr);
  EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join("; ").toStdString();
}

TEST_F(SafeWindowTest, AScriptRunningTwoSecondsOffersAStopButton) {
  OpenThroughMenu(MakeDatabase("a.alz", kRows));
  // The loop has no end of its own, so RunDoubleClickScript returns here only if the script is
  // stopped.
  form_->lb1()->SetDubleClickScript("begin while True do begin end end.");
  const auto start = std::chrono::steady_clock::now();
  std::chrono::steady_clock::duration offeredAfter{};
  // RunDoubleClickScript keeps this function busy until the script ends, so the click has to come
  // from a timer. It fires while the running script lets events through.
  QTimer clicker;
  QObject::connect(&clicker, &QTimer::timeout, [&] {
    auto* offer = form_->findChild<TScriptStopDialog*>("ScriptStop");
    // The dialog may not exist yet, or may exist without being shown; both mean that nothing has
    // been offered, and the next tick looks again.
    if (!offer || !offer->isVisible()) return;
    offeredAfter = std::chrono::steady_clock::now() - start;
    QTest::mouseClick(offer->StopButton(), Qt::LeftButton);
  });
  clicker.start(50);
  form_->lb1()->RunDoubleClickScript();
  // The clock starts before the script does, so the measured time can't come out shorter than the
  // real wait. With no offer it would stay zero and fail.
  EXPECT_GE(offeredAfter, kStopOfferAfter);
  ASSERT_EQ(dialogs_.errors.size(), 1);
  EXPECT_EQ(dialogs_.errors[0], U("Скрипт остановлен до своего завершения."));
  // The dialog must be gone from the window's children after the run, not merely hidden.
  EXPECT_EQ(form_->findChild<TScriptStopDialog*>("ScriptStop"), nullptr);
  EXPECT_EQ(form_->findChild<QPushButton*>("Stop"), nullptr);
}

TEST_F(SafeWindowTest, AShortScriptShowsNoOffer) {
  OpenThroughMenu(MakeDatabase("a.alz", kRows));
  // The loop does real work, 300000 passes, but must finish before the offer is due.
  form_->lb1()->SetDubleClickScript("var i: Integer; begin for i := 1 to 300000 do begin end end.");
  form_->lb1()->RunDoubleClickScript();
  EXPECT_TRUE(dialogs_.errors.isEmpty()) << dialogs_.errors.join("; ").toStdString();
  EXPECT_EQ(form_->findChild<TScriptStopDialog*>("ScriptStop"), nullptr);
}

// The row counts follow the answers. The first save writes 2 + 1 = 3 rows; "Нет" drops a fourth
// row and goes back to the file's 3; "Да" writes 3 + 1 = 4.
TEST_F(SafeWindowTest, SavingOverAFileChangedOnDiskAsksFirst) {
  const std::string path = MakeDatabase("a.alz", kRows);
  OpenThroughMenu(path);
  db_->Rows()->AddField(db_->Rows()->AddRow(), '"', "Z");
  Trigger("nSave");  // the file is as it was read: no question
  EXPECT_TRUE(dialogs_.messages.isEmpty());
  EXPECT_EQ(RowsInFile(path), 3);

  // "Нет" keeps the file's rows: nothing is written and they are read again.
  ChangeOnDisk(path);
  db_->Rows()->AddField(db_->Rows()->AddRow(), '"', "Y");
  dialogs_.answers = {MessageAnswer::No};
  Trigger("nSave");
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_TRUE(dialogs_.messages[0].contains(U("изменён другой программой")));
  EXPECT_EQ(RowsInFile(path), 3);
  // Reading the rows again finishes through the event loop, so events must run before the rows are
  // looked at.
  QCoreApplication::processEvents();
  ASSERT_TRUE(db_->LoadedRows());
  EXPECT_EQ(db_->Rows()->RowCount(), 3);
  EXPECT_FALSE(db_->Rows()->Changed());

  ChangeOnDisk(path);
  db_->Rows()->AddField(db_->Rows()->AddRow(), '"', "Y");
  dialogs_.answers = {MessageAnswer::Yes};
  Trigger("nSave");
  EXPECT_EQ(dialogs_.messages.size(), 2);
  EXPECT_EQ(RowsInFile(path), 4);
  // After its own save the window must take the new file as the known state. Otherwise this save
  // would ask a third time.
  Trigger("nSave");  // the rows are the file's again
  EXPECT_EQ(dialogs_.messages.size(), 2);
  EXPECT_TRUE(dialogs_.errors.isEmpty()) << dialogs_.errors.join("; ").toStdString();
}

TEST_F(SafeWindowTest, ASaveWaitsForAnotherProgramsLockThenSaysSo) {
  const std::string path = MakeDatabase("a.alz", kRows);
  OpenThroughMenu(path);
  db_->Rows()->AddField(db_->Rows()->AddRow(), '"', "Z");
  // A second lock object in this process stands for the other program. It is held during the whole
  // save, so the save has to wait the full kLockWait before it gives up.
  TFileLock other;
  other.Lock(path);
  const auto start = std::chrono::steady_clock::now();
  Trigger("nSave");
  EXPECT_GE(std::chrono::steady_clock::now() - start, kLockWait);
  ASSERT_EQ(dialogs_.errors.size(), 1);
  EXPECT_TRUE(dialogs_.errors[0].startsWith(U("Файл базы данных занят другой программой: ")))
      << dialogs_.errors[0].toStdString();
  other.Unlock();
  // The failed save kept the added row, so the same command succeeds once the lock is released and
  // the file gets its third row.
  Trigger("nSave");
  EXPECT_EQ(RowsInFile(path), 3);
}

TEST_F(SafeWindowTest, ADamagedFileIsNamedSo) {
  const std::string bad = (folder_ / "bad.alz").string();
  // The unnamed stream is destroyed at the end of this statement, so the text is flushed and the
  // file closed before the window opens it.
  std::ofstream(bad) << "this is no zip archive";
  OpenThroughMenu(bad);
  ASSERT_EQ(dialogs_.errors.size(), 1);
  EXPECT_TRUE(dialogs_.errors[0].startsWith(U("Файл базы данных повреждён: ") + QString::fromStdString(bad)))
      << dialogs_.errors[0].toStdString();
}

}  // namespace
}  // namespace dorvanel::test
