// dorvanel-tool sync against a real Radicale or Xandikos, run as a user runs
// it: the password from a file or the environment, the book remembered.

#include "RunTool.h"

#include "CardDavStore.h"
#include "DavServer.h"
#include "PhoneClient.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace dorvanel::test {
namespace {

using sync::test::TDavServer;
using sync::test::TServerKind;

// The summary of a run with nothing to do; after an earlier sync it shows that the run's results
// were saved in the database.
constexpr char kSummaryNothing[] = "Получено: 0, отправлено: 0, удалено: 0, конфликтов: 0\n";

class ToolSyncTest : public ToolTest, public ::testing::WithParamInterface<TServerKind> {
 protected:
  // server_ is already running here, as members are built before the constructor's body. The
  // second line of the file checks that the password is taken from the first line alone.
  ToolSyncTest() {
    WriteText(Path("password"), server_.Account().password + "\nа это уже не пароль\n");
  }

  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before the tool is started on it.
  static void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

  // A database of `rows` rows, from the dump format.
  std::string MakeBase(int rows, const std::string& name = "base.alz") {
    std::string dump;
    // The 4 after the TAB is the type code and not part of the number: row 1 is the surname
    // "Контакт 1" and the phone "+7 900 1".
    for (int i = 0; i < rows; ++i) dump += "\"Контакт " + std::to_string(i) + "\t4+7 900 " + std::to_string(i) + "\n";
    return Load(dump, name);
  }
  // Loading over an existing database replaces its rows but keeps what sync remembers there; the
  // edit in the first test depends on it.
  std::string Load(const std::string& dump, const std::string& name) {
    WriteText(Path("dump.txt"), dump);
    const std::string command = "'" + Tool() + "' load '" + Path(name) + "' <'" + Path("dump.txt") + "'";
    // EXPECT and not ASSERT, because ASSERT can be used only in a function that returns void.
    EXPECT_EQ(std::system(command.c_str()), 0);
    return Path(name);
  }

  // Gives the password but neither address nor user, so without `more` the run works only on a
  // database that remembers them.
  ToolRun Sync(const std::string& base, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"sync", base, "--password-file", Path("password")};
    args.insert(args.end(), more.begin(), more.end());
    return Run(args);
  }
  ToolRun FirstSync(const std::string& base, const std::string& url) {
    return Sync(base, {"--url", url, "--user", server_.Account().user});
  }

  // Asks the server directly through a store of its own, so the count is independent of what the
  // tool reports.
  std::size_t CardCount() {
    sync::TCardDavStore store(server_.Account());
    return store.ChangesSince("").changed.size();
  }

  // Each test gets a server of its own with an empty book, of the kind the test is instantiated
  // for.
  TDavServer server_{{GetParam()}};
};

TEST_P(ToolSyncTest, RemembersTheBookAndTellsTheRowsChangedSince) {
  const std::string base = MakeBase(3);
  ToolRun first = FirstSync(base, server_.BookUrl());
  ASSERT_EQ(first.exit, 0) << first.err;
  EXPECT_EQ(first.out, "Получено: 0, отправлено: 3, удалено: 0, конфликтов: 0\n");
  EXPECT_EQ(CardCount(), 3u);
  ToolRun status = Run({"sync", base, "--status"});
  ASSERT_EQ(status.exit, 0) << status.err;
  EXPECT_NE(status.out.find("Сервер: " + server_.BookUrl() + "\n"), std::string::npos) << status.out;
  EXPECT_NE(status.out.find("Пользователь: " + server_.Account().user + "\n"), std::string::npos) << status.out;
  // The time of the run cannot be known beforehand, so the check ends after the first digits of
  // the year.
  EXPECT_NE(status.out.find("Последняя синхронизация: 20"), std::string::npos) << status.out;
  // No --conflict was given, so this is the default policy.
  EXPECT_NE(status.out.find("При конфликте: keep-both\n"), std::string::npos) << status.out;
  EXPECT_NE(status.out.find("Изменено строк с тех пор: 0\n"), std::string::npos) << status.out;

  // Dumped and loaded again, one row edited and one deleted: the others
  // keep their cards.
  ToolRun dump = Run({"dump", base});
  ASSERT_EQ(dump.exit, 0);
  std::string rows = dump.out;
  // The first match is in row 1, whose phone becomes "+7 900 11"; the next line then cuts off the
  // first line, row 0. Row 2 stays as it was, which gives the two changes expected below: one card
  // to send and one to delete, leaving two of three.
  rows.replace(rows.find("+7 900 1"), 8, "+7 900 11");
  rows.erase(0, rows.find('\n') + 1);
  Load(rows, "base.alz");
  status = Run({"sync", base, "--status"});
  EXPECT_NE(status.out.find("Изменено строк с тех пор: 2\n"), std::string::npos) << status.out;

  // Remembered: no --url nor --user; the password from the environment.
  ::setenv("DORVANEL_SYNC_PASSWORD", server_.Account().password.c_str(), 1);
  // The variable is removed right after the run and before the checks, so a failed ASSERT cannot
  // leave it set for later tests.
  ToolRun again = Run({"sync", base});
  ::unsetenv("DORVANEL_SYNC_PASSWORD");
  ASSERT_EQ(again.exit, 0) << again.err;
  EXPECT_EQ(again.out, "Получено: 0, отправлено: 1, удалено: 1, конфликтов: 0\n");
  EXPECT_EQ(CardCount(), 2u);
  // The edit and the deletion are now recorded too, so nothing is sent a second time.
  EXPECT_EQ(Sync(base).out, kSummaryNothing);

  // The policy is remembered too, until another is given.
  ASSERT_EQ(Sync(base, {"--conflict", "remote"}).exit, 0);
  // Run without --conflict: if the policy lasted for one run only, the status would be back at
  // keep-both.
  EXPECT_EQ(Sync(base).exit, 0);
  EXPECT_NE(Run({"sync", base, "--status"}).out.find("При конфликте: remote\n"), std::string::npos);
}

TEST_P(ToolSyncTest, FindsTheOneBookFromTheServersRoot) {
  const std::string base = MakeBase(1);
  ToolRun run = FirstSync(base, server_.RootUrl());
  ASSERT_EQ(run.exit, 0) << run.err;
  // What is remembered is the address of the book that was found, not the root that was given.
  EXPECT_NE(Run({"sync", base, "--status"}).out.find("Сервер: " + server_.BookUrl() + "\n"), std::string::npos);
}

TEST_P(ToolSyncTest, AskForOneBookWhenTheRootHoldsSeveral) {
  if (GetParam() != TServerKind::Radicale) GTEST_SKIP() << "the fixture adds books on Radicale";
  const std::string other = server_.AddBook("work", "Работа");
  const std::string base = MakeBase(1);
  // The file is compared byte for byte, so a refused sync may not even save the address it was
  // given.
  const std::string before = ReadFile(base);
  ToolRun run = FirstSync(base, server_.RootUrl());
  EXPECT_EQ(run.exit, 1);
  EXPECT_NE(run.err.find("укажите одну через --url"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(other), std::string::npos) << run.err;
  EXPECT_EQ(ReadFile(base), before);
}

TEST_P(ToolSyncTest, FailuresExitWithOneAndLeaveTheDatabaseAsItWas) {
  const std::string base = MakeBase(2);
  const std::string before = ReadFile(base);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int exit;
  };
  // Exit 1 is for a sync that was tried and failed, 2 for a command line refused beforehand. A
  // password given as an argument is among the latter: it is taken from a file or the environment.
  std::vector<Case> cases = {
      {"no server there", {"sync", base, "--url", "http://127.0.0.1:1/book/", "--user", "x"}, 1},
      {"no address", {"sync", base, "--password-file", Path("password")}, 2},
      {"unknown policy", {"sync", base, "--url", server_.BookUrl(), "--conflict", "mine"}, 2},
      {"password as an argument", {"sync", base, "--url", server_.BookUrl(), "--password", "x"}, 2},
  };
  // A server that takes any password would let this case succeed, so it is added only where the
  // password is checked.
  if (server_.ChecksPassword()) {
    WriteText(Path("wrong"), "неверный\n");
    cases.push_back({"wrong password",
                     {"sync", base, "--url", server_.BookUrl(), "--user", server_.Account().user, "--password-file",
                      Path("wrong")},
                     1});
  }
  for (const Case& c : cases) {
    const ToolRun run = Run(c.args);
    EXPECT_EQ(run.exit, c.exit) << c.what << ": " << run.err;
    EXPECT_TRUE(run.out.empty()) << c.what;
    EXPECT_NE(run.err.find("dorvanel-tool sync: "), std::string::npos) << c.what;
    // The messages are Russian: Cyrillic letters, whose UTF-8 starts 0xD0 or 0xD1.
    EXPECT_TRUE(std::any_of(run.err.begin(), run.err.end(),
                            [](char b) { return static_cast<unsigned char>(b) == 0xD0 || static_cast<unsigned char>(b) == 0xD1; }))
        << c.what << ": " << run.err;
    EXPECT_EQ(ReadFile(base), before) << c.what;
  }
  // No failed run may have left a card on the server either.
  EXPECT_EQ(CardCount(), 0u);
}

// A self-signed certificate: refused with its fingerprint, accepted with
// it, then remembered; another fingerprint is refused.
using ToolSyncCertificateTest = ToolTest;

TEST_F(ToolSyncCertificateTest, IsAcceptedByItsFingerprintAndRemembered) {
  sync::test::TDavServerOptions options;
  options.https = true;
  TDavServer server(options);
  std::ofstream(Path("password")) << server.Account().password << "\n";
  std::ofstream(Path("dump.txt")) << "\"Орлов\n";
  ASSERT_EQ(std::system(("'" + Tool() + "' load '" + Path("b.alz") + "' <'" + Path("dump.txt") + "'").c_str()), 0);
  const std::vector<std::string> sync = {"sync", Path("b.alz"), "--url", server.BookUrl(), "--user",
                                         server.Account().user, "--password-file", Path("password")};
  // Taken before the first attempt, to show that the refusal leaves the database unchanged.
  const std::string before = ReadFile(Path("b.alz"));
  ToolRun refused = Run(sync);
  EXPECT_EQ(refused.exit, 1);
  // The error prints the option ready to be copied into the next command line.
  EXPECT_NE(refused.err.find("--accept-certificate " + server.Fingerprint()), std::string::npos) << refused.err;
  EXPECT_EQ(ReadFile(Path("b.alz")), before);

  std::vector<std::string> other = sync;
  other.insert(other.end(), {"--accept-certificate", "00:11:22"});
  // Naming some fingerprint is not enough; it has to be that of the certificate the server shows.
  EXPECT_EQ(Run(other).exit, 1);
  std::vector<std::string> accepted = sync;
  accepted.insert(accepted.end(), {"--accept-certificate", server.Fingerprint()});
  ToolRun first = Run(accepted);
  EXPECT_EQ(first.exit, 0) << first.err;
  // Address, user and certificate all come from the database now, and the empty summary shows that
  // the connection worked and the card was already known.
  ToolRun later = Run({"sync", Path("b.alz"), "--password-file", Path("password")});
  EXPECT_EQ(later.exit, 0) << later.err;
  EXPECT_EQ(later.out, kSummaryNothing);
}

// The tool killed outright while it uploads; the next run finishes the
// work: every row one card, no card twice.
TEST_P(ToolSyncTest, AKilledSyncIsFinishedWithoutDuplicates) {
  if (GetParam() != TServerKind::Radicale) GTEST_SKIP() << "cards are counted in Radicale's folder";
  // Enough rows that the upload is still going on when the tool is killed at about 80 cards.
  constexpr int kRows = 300;
  const std::string base = MakeBase(kRows);
  const std::filesystem::path storage = server_.Folder() / "storage";
  // Radicale's own temporary files come and go meanwhile.
  const auto stored = [&] {
    // The error_code forms keep a file that vanishes during the walk from throwing. The walk then
    // ends early and the count is too low, which the waiting loop mends by asking again.
    std::size_t n = 0;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(storage, error), end; !error && it != end;
         it.increment(error))
      n += it->path().extension() == ".vcf" ? 1 : 0;
    return n;
  };
  // Started by hand and not through Run, because the test needs the process id while the tool is
  // still working.
  const pid_t child = ::fork();
  if (child == 0) {
    ::setenv("DORVANEL_SYNC_PASSWORD", server_.Account().password.c_str(), 1);
    // Kept in a variable so that the pointers passed to execl stay valid. If execl fails, _exit
    // ends the child at once; otherwise it would go on as a second copy of the test.
    const std::string tool = Tool();
    ::execl(tool.c_str(), tool.c_str(), "sync", base.c_str(), "--url", server_.BookUrl().c_str(), "--user",
            server_.Account().user.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Waits for work half done: at least 80 of the 300 cards stored. The deadline keeps a sync that
  // never gets there from hanging the test.
  while (stored() < 80 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A tool that had ended by itself, finished or failed, would prove nothing about an
  // interruption.
  ASSERT_TRUE(WIFSIGNALED(status)) << "the sync ended before it was killed";
  const std::size_t killedAt = stored();
  EXPECT_LT(killedAt, std::size_t{kRows});

  // Address and user are given again, so the run does not rely on what the killed one managed to
  // save.
  ToolRun finish = FirstSync(base, server_.BookUrl());
  ASSERT_EQ(finish.exit, 0) << finish.err;
  // Fewer would mean rows left out, more that cards uploaded before the kill were uploaded again.
  EXPECT_EQ(CardCount(), std::size_t{kRows});
  ToolRun dump = Run({"dump", base});
  // A dump has one line per row. Cards not recognised as the database's own would come back from
  // the server as new rows and raise the count.
  EXPECT_EQ(std::count(dump.out.begin(), dump.out.end(), '\n'), kRows);
  EXPECT_EQ(Sync(base).out, kSummaryNothing);
}

INSTANTIATE_TEST_SUITE_P(Servers, ToolSyncTest, ::testing::Values(TServerKind::Radicale, TServerKind::Xandikos),
                         [](const ::testing::TestParamInfo<TServerKind>& server) {
                           // The name becomes part of the test's name, where only letters, digits
                           // and underscores are allowed.
                           return server.param == TServerKind::Radicale ? "Radicale" : "Xandikos";
                         });

}  // namespace
}  // namespace dorvanel::test
