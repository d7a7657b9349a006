// Synchronisation against a local Radicale (started as the tests start it):
//  - the first upload of 2,000 generated contacts, beside vdirsyncer
//    uploading the same cards to a book of the same server in the same run;
//  - a sync with nothing changed on either side, 10,000 contacts: its
//    requests and time;
//  - the peak memory of the first sync of 10,000 contacts (a book that
//    already holds their cards) beside the memory of the open database,
//    each measured in a process of its own.

#include "CardDavStore.h"
#include "CardModel.h"
#include "ContactGen.h"
#include "DavServer.h"
#include "OpenDatabase.h"
#include "SettingsFile.h"
#include "Startup.h"
#include "SyncEngine.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace dorvanel;
using namespace dorvanel::sync;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The store counting the calls the engine makes: each is one request here
// (a listing or a fetch of up to a hundred cards), or as many as it writes.
class TCounted : public TCardStore {
 public:
  explicit TCounted(TCardStore& real) : real_(real) {}
  TChanges ChangesSince(const std::string& token) override { return ++calls, real_.ChangesSince(token); }
  std::vector<TCard> Fetch(const std::vector<std::string>& hrefs) override {
    calls += (hrefs.size() + TCardDavStore::kFetchBatch - 1) / TCardDavStore::kFetchBatch;
    return real_.Fetch(hrefs);
  }
  TWritten Create(const std::string& name, const std::string& text) override { return ++calls, real_.Create(name, text); }
  std::vector<TWritten> CreateMany(const std::vector<TNewCard>& cards) override {
    calls += cards.size();
    return real_.CreateMany(cards);
  }
  TWritten Update(const std::string& href, const std::string& etag, const std::string& text) override {
    return ++calls, real_.Update(href, etag, text);
  }
  TWriteResult Remove(const std::string& href, const std::string& etag) override {
    return ++calls, real_.Remove(href, etag);
  }
  std::size_t calls = 0;

 private:
  TCardStore& real_;
};

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

long StatusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::string(key).size());
  return 0;
}

// Runs `work` in a child process; gives its peak memory (kB) past what the
// child held before `work`.
template <class F>
long PeakOf(F&& work) {
  int pipe[2];
  if (::pipe(pipe) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    const long before = StatusKb("VmRSS:");
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts from here
    work();
    const long peak = StatusKb("VmHWM:") - before;
    (void)!::write(pipe[1], &peak, sizeof peak);
    ::_exit(0);
  }
  long peak = -1;
  ::close(pipe[1]);
  (void)!::read(pipe[0], &peak, sizeof peak);
  ::close(pipe[0]);
  ::waitpid(child, nullptr, 0);
  return peak;
}

class TBench {
 public:
  TBench() : folder_(fs::temp_directory_path() / ("dorvanel-syncbench-" + std::to_string(::getpid()))) {
    fs::create_directories(folder_);
    bench::UseShippedCatalogue();
    OpenProgramSettings(settings_, /*readOnly=*/true);
  }
  ~TBench() { fs::remove_all(folder_); }

  // A database of `count` generated rows, each with its card's UID; the
  // cards' texts go to `cards` when asked.
  std::string MakeBase(const std::string& name, int count, std::vector<std::pair<std::string, std::string>>* cards) {
    TTelBase store;
    bench::FillStore(store, count);
    TCardMapper mapper;
    for (int row = 0; row < store.RowCount() && cards; ++row) {
      const TFields fields = FieldsOfRow(store.Row(row));
      const std::string uid = NewUid();
      cards->emplace_back(uid, mapper.CardOfFields(fields, uid, ""));
      WriteRow(store, row, fields, uid);
    }
    const std::string path = (folder_ / name).string();
    fs::remove(path);
    TOpenDatabase db(settings_);
    db.Load(path, store.SaveToStream());
    return path;
  }

  TSyncSummary Sync(const std::string& path, const test::TDavServer& server, const std::string& book,
                    std::size_t* calls = nullptr) {
    TOpenDatabase db(settings_);
    db.Open(path);
    TAccount account = server.Account();
    account.url = book;
    TCardDavStore real(account);
    TCounted counted(real);
    const TSyncSummary summary = Synchronise(db, counted, {TConflictPolicy::KeepBoth, book, account.user, "", {}});
    if (calls) *calls = counted.calls;
    return summary;
  }

  // vdirsyncer uploading a folder of cards into `book`; its time in seconds.
  double Vdirsyncer(const std::vector<std::pair<std::string, std::string>>& cards, const test::TDavServer& server,
                    const std::string& book) {
    const fs::path dir = folder_ / "vdirsyncer";
    fs::create_directories(dir / "cards");
    for (const auto& [uid, text] : cards) std::ofstream(dir / "cards" / (uid + ".vcf"), std::ios::binary) << text;
    std::ofstream(dir / "config") << "[general]\nstatus_path = \"" << (dir / "status").string() << "/\"\n"
                                  << "[pair p]\na = \"local\"\nb = \"remote\"\ncollections = null\n"
                                  << "[storage local]\ntype = \"filesystem\"\npath = \"" << (dir / "cards").string()
                                  << "/\"\nfileext = \".vcf\"\n"
                                  << "[storage remote]\ntype = \"carddav\"\nurl = \"" << book << "\"\nusername = \""
                                  << server.Account().user << "\"\npassword = \"" << server.Account().password
                                  << "\"\n";
    const std::string run = "vdirsyncer -c '" + (dir / "config").string() + "' ";
    const std::string log = " >>'" + (dir / "log").string() + "' 2>&1";
    const auto ran = [&](const std::string& command) {
      if (std::system((run + command + log).c_str()) == 0) return true;
      std::fprintf(stderr, "vdirsyncer %s failed:\n%s", command.c_str(), ReadText(dir / "log").c_str());
      return false;
    };
    if (!ran("discover </dev/null")) return -1;
    const auto start = Clock::now();
    if (!ran("sync")) return -1;
    return Seconds(start);
  }

  // Cards written straight into the server's folder of the book, as if a
  // client had uploaded them (Xandikos keeps a book as a git repository).
  static void Plant(const test::TDavServer& server, test::TServerKind kind,
                    const std::vector<std::pair<std::string, std::string>>& cards) {
    const std::string path = server.BookUrl().substr(server.RootUrl().size());
    const bool radicale = kind == test::TServerKind::Radicale;
    const fs::path dir = server.Folder() / "storage" / (radicale ? "collection-root" : "") / path;
    for (const auto& [uid, text] : cards) std::ofstream(dir / (uid + ".vcf"), std::ios::binary) << text;
    if (!radicale)
      (void)!std::system(("git -C '" + dir.string() + "' add -A && git -C '" + dir.string() +
                          "' -c user.name=bench -c user.email=bench@localhost commit -qm cards")
                             .c_str());
  }

  fs::path folder_;
  TSettingsFile settings_;
};

void FirstUpload(TBench& bench, int kContacts) {
  // vdirsyncer sends passwords only in Latin-1: an ASCII one here.
  test::TDavServerOptions options;
  options.password = "secret";
  test::TDavServer server(options);
  std::vector<std::pair<std::string, std::string>> cards;
  bench.MakeBase("vdir.alz", kContacts, &cards);
  const std::string theirs = server.AddBook("vdirsyncer", "vdirsyncer");
  const double vdirsyncer = bench.Vdirsyncer(cards, server, theirs);
  const std::string ours = bench.MakeBase("upload.alz", kContacts, nullptr);
  std::size_t calls = 0;
  const auto start = Clock::now();
  const TSyncSummary summary = bench.Sync(ours, server, server.BookUrl(), &calls);
  const double dorvanel = Seconds(start);
  std::printf("first upload of %d contacts to Radicale: dorvanel %.2f s (%zu sent, %zu requests), "
              "vdirsyncer %.2f s, vdirsyncer / dorvanel %.2f\n",
              kContacts, dorvanel, summary.sent, calls, vdirsyncer, vdirsyncer / dorvanel);
}

void TenThousand(TBench& bench, test::TServerKind kind) {
  constexpr int kContacts = 10000;
  test::TDavServerOptions options;
  options.kind = kind;
  test::TDavServer server(options);
  std::printf("%s:\n", server.Name());
  std::vector<std::pair<std::string, std::string>> cards;
  const std::string base = bench.MakeBase("ten.alz", kContacts, &cards);
  TBench::Plant(server, kind, cards);
  const long open = PeakOf([&] {
    TOpenDatabase db(bench.settings_);
    db.Open(base);
  });
  const std::string copy = (bench.folder_ / "ten-copy.alz").string();
  fs::copy_file(base, copy, fs::copy_options::overwrite_existing);
  const long syncing = PeakOf([&] { bench.Sync(copy, server, server.BookUrl()); });
  std::printf("memory, 10000 contacts: open database %ld kB, first sync (all cards fetched and merged) %ld kB, "
              "ratio %.2f\n", open, syncing, double(syncing) / double(open));
  // What of it the client of the protocol takes: the listing, and fetching
  // every card in parts as the engine does, without rows.
  const long listing = PeakOf([&] { TCardDavStore(server.Account()).ChangesSince(""); });
  const long fetching = PeakOf([&] {
    TCardDavStore store(server.Account());
    const TChanges all = store.ChangesSince("");
    for (std::size_t from = 0; from < all.changed.size(); from += 500) {
      std::vector<std::string> part;
      for (std::size_t i = from; i < std::min(all.changed.size(), from + 500); ++i) part.push_back(all.changed[i].href);
      store.Fetch(part);
    }
  });
  std::printf("  of which the protocol: listing %ld kB, listing and fetching every card %ld kB\n", listing, fetching);
  bench.Sync(base, server, server.BookUrl());
  for (int run = 0; run < 3; ++run) {
    std::size_t calls = 0;
    const auto start = Clock::now();
    const TSyncSummary summary = bench.Sync(base, server, server.BookUrl(), &calls);
    std::printf("sync with nothing changed, 10000 contacts: %.3f s, %zu request(s), %s\n", Seconds(start), calls,
                SummaryLine(summary).c_str());
  }
  // The part of that time that is the server's answer to the one request.
  TOpenDatabase db(bench.settings_);
  db.Open(base);
  const std::string token = ReadSyncState(db).token;
  TCardDavStore store(server.Account());
  const auto start = Clock::now();
  store.ChangesSince(token);
  std::printf("  of which the listing of the changes since the token (the server's answer): %.3f s\n", Seconds(start));
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as soon as it is measured
  TBench bench;
  const std::string only = argc > 1 ? argv[1] : "";
  if (only.empty() || only == "upload") FirstUpload(bench, argc > 2 ? std::atoi(argv[2]) : 2000);
  for (test::TServerKind kind : {test::TServerKind::Radicale, test::TServerKind::Xandikos})
    if (only.empty() || only == "ten") TenThousand(bench, kind);
}
