// The row store's speed and size on a database of 200,000 generated contact
// rows (about a million fields): folding, loading and writing the stored rows.

#include "ContactGen.h"
#include "TelBase.h"
#include "TextFold.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

using namespace dorvanel;

constexpr int kRows = 200000;

// The stored rows of the generated database, made once.
const std::string& StoredRows() {
  static const std::string stream = [] {
    bench::UseShippedCatalogue();
    TTelBase store;
    bench::FillStore(store, kRows);
    return store.SaveToStream();
  }();
  return stream;
}

// Every value of the database one after another: text as the search folds it.
const std::string& AllValues() {
  static const std::string values = [] {
    std::string text = StoredRows();
    for (char& b : text) b = static_cast<char>(~b);
    return text;
  }();
  return values;
}

std::size_t HeapInUse() {
  struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

void BM_FoldBytes(benchmark::State& state) {
  const std::string& text = AllValues();
  std::string out(text.size(), '\0');
  for (auto _ : state) {
    FoldBytes(text.data(), text.size(), out.data(), state.range(0) != 0);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_FoldBytes)->ArgName("merge")->Arg(0)->Arg(1);

// A typical search word or field value, allocating its result.
void BM_FoldTextShort(benchmark::State& state) {
  const std::string text = AllValues().substr(1000, static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(FoldText(text, true));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_FoldTextShort)->Arg(16)->Arg(4096);

void BM_LoadFromStream(benchmark::State& state) {
  const std::string& stored = StoredRows();
  std::size_t memory = 0, fields = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string stream = stored;
    const std::size_t before = HeapInUse();
    auto store = std::make_unique<TTelBase>();
    state.ResumeTiming();
    store->SetMergeLetters(true);
    store->LoadFromStream(stream);
    state.PauseTiming();
    memory = HeapInUse() - before;
    fields = 0;
    for (int r = 0; r < store->RowCount(); ++r) fields += static_cast<std::size_t>(store->FieldCount(r));
    store.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stored.size()));
  state.counters["stream_MB"] = static_cast<double>(stored.size()) / 1e6;
  state.counters["fields"] = static_cast<double>(fields);
  state.counters["memory_per_stream_byte"] = static_cast<double>(memory) / static_cast<double>(stored.size());
}
BENCHMARK(BM_LoadFromStream)->Unit(benchmark::kMillisecond);

void BM_SaveToStream(benchmark::State& state) {
  std::string stream = StoredRows();
  TTelBase store;
  store.LoadFromStream(stream);
  for (auto _ : state) benchmark::DoNotOptimize(store.SaveToStream());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * StoredRows().size()));
}
BENCHMARK(BM_SaveToStream)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
