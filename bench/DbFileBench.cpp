// Opening and saving a database file of a million generated contact rows: the
// archive read, decryption, inflation and loading of the rows, and the
// parameters written back, as the program does at every opening.

#include "Archive.h"
#include "OpenDatabase.h"
#include "ContactGen.h"
#include "ExeFolder.h"
#include "SettingsFile.h"
#include "Startup.h"
#include "TelBase.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace dorvanel;

constexpr int kRows = 1000000;

// The program's settings, and its open database, for every benchmark.
TSettingsFile& Settings() {
  static TSettingsFile settings;
  return settings;
}
TOpenDatabase& Base() {
  static TOpenDatabase base(Settings());
  return base;
}

// A folder of its own as ExeFolder (for KVELT.ini) holding the database.
const std::string& Database() {
  static const std::string path = [] {
    std::string folder = (std::filesystem::temp_directory_path() / "dorvanel-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) std::abort();
    std::atexit([] { std::filesystem::remove_all(ExeFolder()); });
    bench::UseShippedCatalogue();
    SetExeFolder(folder);
    OpenProgramSettings(Settings());
    const std::string db = ExeFolder() + "bench.alz";
    Base().Create(db);
    bench::FillStore(*Base().Rows(), kRows);
    Base().SaveRows();
    Base().Close();
    return db;
  }();
  return path;
}

// A field of /proc/self/status in MB ("VmRSS", "VmHWM").
double StatusMB(const std::string& key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024;
  return 0;
}

// The process's peak resident memory starts again from what it holds now.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Also what opening costs in memory: the peak above what the process held
// before, beside what the open store then holds (both resident memory).
void BM_OpenBase(benchmark::State& state) {
  const std::string& db = Database();
  double peak = 0, held = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const double before = StatusMB("VmRSS");
    ResetPeak();
    state.ResumeTiming();
    Base().Open(db);
    state.PauseTiming();
    peak = StatusMB("VmHWM") - before;
    held = StatusMB("VmRSS") - before;
    Base().Close();
    state.ResumeTiming();
  }
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(db)) / 1e6;
  state.counters["peak_MB"] = peak;
  state.counters["store_MB"] = held;
  state.counters["peak_per_store"] = held > 0 ? peak / held : 0;
}
BENCHMARK(BM_OpenBase)->Unit(benchmark::kMillisecond);

// The stages of opening. The archive read alone (decryption, checking and
// inflation, the content dropped as it comes), the rows read from a stream
// in memory, and both as opening runs them: the rows parsed while the entry
// is inflated.
TArchive& RowsArchive() {
  static TArchive zip;
  zip.SetFileName(Database());
  zip.SetPassword(ArchivePassword(Settings()));
  return zip;
}

void BM_ReadRowsEntry(benchmark::State& state) {
  TArchive& zip = RowsArchive();
  std::size_t size = 0;
  for (auto _ : state) {
    size = 0;
    zip.OpenForReading();
    zip.Read("Base", [&](std::string_view piece) { size += piece.size(); });
    zip.Close();
  }
  state.counters["stream_MB"] = static_cast<double>(size) / 1e6;
}
BENCHMARK(BM_ReadRowsEntry)->Unit(benchmark::kMillisecond);

void BM_LoadFromStream(benchmark::State& state) {
  TArchive& zip = RowsArchive();
  std::string stored;
  zip.OpenForReading();
  zip.Extract("Base", stored);
  zip.Close();
  for (auto _ : state) {
    state.PauseTiming();
    std::string stream = stored;
    TTelBase store;
    state.ResumeTiming();
    store.LoadFromStream(stream);
  }
}
BENCHMARK(BM_LoadFromStream)->Unit(benchmark::kMillisecond);

void BM_ReadRows(benchmark::State& state) {
  Base().UseFile(Database());
  for (auto _ : state) {
    state.PauseTiming();
    TTelBase store;
    state.ResumeTiming();
    Base().ReadRows(store);
  }
}
BENCHMARK(BM_ReadRows)->Unit(benchmark::kMillisecond);

void BM_SaveRows(benchmark::State& state) {
  Base().Open(Database());
  for (auto _ : state) Base().SaveRows();
  Base().Close();
}
BENCHMARK(BM_SaveRows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
