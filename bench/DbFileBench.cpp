// Opening and saving a database file of 200,000 generated contact rows: the
// archive read, decryption, inflation and loading of the rows, and the
// parameters written back, as the program does at every opening.

#include "BaseFile.h"
#include "ContactGen.h"
#include "ExeFolder.h"
#include "Startup.h"
#include "TelBase.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace dorvanel;

constexpr int kRows = 200000;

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

void BM_OpenBase(benchmark::State& state) {
  const std::string& db = Database();
  for (auto _ : state) {
    OpenBase(db);
    state.PauseTiming();
    CloseBase();
    state.ResumeTiming();
  }
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(db)) / 1e6;
}
BENCHMARK(BM_OpenBase)->Unit(benchmark::kMillisecond);

void BM_SaveRows(benchmark::State& state) {
  OpenBase(Database());
  for (auto _ : state) SaveRows();
  CloseBase();
}
BENCHMARK(BM_SaveRows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
