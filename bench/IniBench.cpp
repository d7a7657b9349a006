// Reading ini text: the PARAM entry and the window configurations come from
// files anyone may hand over, so reading must stay linear in the number of
// keys (goal: 1M keys in under a second).

#include "MemIni.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// `keys` distinct keys spread over sections of 1000 keys each, as CR LF text.
std::string ManyKeys(long keys) {
  std::string text;
  for (long k = 0; k < keys; ++k) {
    if (k % 1000 == 0) text += "[section" + std::to_string(k / 1000) + "]\r\n";
    text += "key" + std::to_string(k) + "=" + std::to_string(k * 7) + "\r\n";
  }
  return text;
}

void BM_StreamToIni(benchmark::State& state) {
  const std::string text = ManyKeys(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(dorvanel::StreamToIni(text));
  state.SetBytesProcessed(static_cast<long>(state.iterations() * text.size()));
  state.counters["keys"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_StreamToIni)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// All keys of one section: the case that was quadratic.
void BM_StreamToIniOneSection(benchmark::State& state) {
  std::string text = "[x]\r\n";
  for (long k = 0; k < state.range(0); ++k) text += "k" + std::to_string(k) + "=1\r\n";
  for (auto _ : state) benchmark::DoNotOptimize(dorvanel::StreamToIni(text));
}
BENCHMARK(BM_StreamToIniOneSection)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ReadEveryKey(benchmark::State& state) {
  const dorvanel::TMemIni ini = dorvanel::StreamToIni(ManyKeys(state.range(0)));
  for (auto _ : state)
    for (long k = 0; k < state.range(0); k += 97)
      benchmark::DoNotOptimize(ini.ReadString("SECTION" + std::to_string(k / 1000), "KEY" + std::to_string(k), ""));
}
BENCHMARK(BM_ReadEveryKey)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
