// Opening and saving a database file of a million generated contact rows: the
// archive read, decryption, inflation and loading of the rows, and the
// parameters written back, as the program does at every opening.

#include "Archive.h"
#include "BaseFile.h"
#include "ContactGen.h"
#include "ExeFolder.h"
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

// A folder of its own as ExeFolder (for KVELT.ini) holding the database.
const std::string& Database() {
  static const std::string path = [] {
    std::string folder = (std::filesystem::temp_directory_path() / "dorvanel-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) std::abort();
    std::atexit([] { std::filesystem::remove_all(ExeFolder()); });
    bench::UseShippedCatalogue();
    SetExeFolder(folder);
    OpenProgramSettings();
    const std::string db = ExeFolder() + "bench.alz";
    CreateBase(db);
    bench::FillStore(*CurrentBase, kRows);
    SaveRows();
    CloseBase();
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
    OpenBase(db);
    state.PauseTiming();
    peak = StatusMB("VmHWM") - before;
    held = StatusMB("VmRSS") - before;
    CloseBase();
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
  zip.SetPassword(ArchivePassword());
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
  BaseArchive().SetFileName(Database());
  for (auto _ : state) {
    state.PauseTiming();
    TTelBase store;
    state.ResumeTiming();
    ReadRows(store);
  }
}
BENCHMARK(BM_ReadRows)->Unit(benchmark::kMillisecond);

void BM_SaveRows(benchmark::State& state) {
  OpenBase(Database());
  for (auto _ : state) SaveRows();
  CloseBase();
}
BENCHMARK(BM_SaveRows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
