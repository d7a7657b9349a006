// The script machine on the programs of bench/scripts (the same ones that
// script_vs_lua.sh times against Lua and LuaJIT as whole processes): each
// compiled once, then run, so the figures leave out the start of the tool.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Cp1251.h"
#include "HostFunctions.h"
#include "KepComp.h"
#include "KepRuner.h"
#include "ScriptEngine.h"

namespace {

using namespace dorvanel;

// The file must be valid UTF-8, as the converted result is used without a test. Binary mode hands
// the bytes over as they are stored.
std::string ReadScript(const std::string& name) {
  std::ifstream in(std::string(DORVANEL_BENCH_SCRIPTS) + "/" + name + ".pas", std::ios::binary);
  return *Utf8ToCp1251(std::string(std::istreambuf_iterator<char>(in), {}));
}

void RunProgram(benchmark::State& state, const std::string& name) {
  StartScriptEngine();
  StartHostFunctions();  // text_replace calls two of them
  {
    TKepComp comp;
    comp.SetScriptText(ReadScript(name));
    comp.Prepare({}, nullptr);
    comp.Compile();
    TBinProg& program = *comp.Runner()->Program();
    for (auto _ : state) program.Run();
  }
  StopHostFunctions();
  StopScriptEngine();
}

// One benchmark a program, named after its file, in the order of the names.
void RegisterPrograms() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(DORVANEL_BENCH_SCRIPTS))
    if (entry.path().extension() == ".pas") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  for (const std::string& name : names)
    benchmark::RegisterBenchmark(("BM_Script/" + name).c_str(), [name](benchmark::State& state) {
      RunProgram(state, name);
    })->Unit(benchmark::kMillisecond);
}

// What the translation costs when a program is loaded: a program of 2,000
// statements loaded translated and plain.
void LoadProgram(benchmark::State& state, TRunMode mode) {
  StartScriptEngine();
  {
    std::string source = "var i, s, t: Integer; x: Double; b: Boolean;\nbegin\n";
    // Four statements a pass, counting the if and its branch as one, so 500 passes give the 2,000.
    for (int k = 0; k < 500; ++k)
      source += "s := s xor i + 3; if s > t then t := t - 1; x := x * 1.5 + s / 2; b := (s < 7) and not b;\n";
    source += "end.";
    TKepComp comp;
    comp.SetScriptText(source);
    comp.Prepare({}, nullptr);
    comp.Compile();
    // Taken once outside the loop: each iteration then times the building of a program from the
    // same stream, and its destruction, without any compiling.
    const std::string stream = comp.Runner()->ProgramStream();
    for (auto _ : state) {
      TBinProg program(stream, mode);
      // Using the count keeps the optimiser from dropping a program that nothing else reads.
      benchmark::DoNotOptimize(program.CodeCount());
    }
    // Counted on a separate program built without a mode argument, so both benchmarks get this
    // figure in the same way.
    state.counters["instructions"] = static_cast<double>(TBinProg(stream).CodeCount());
  }
  StopScriptEngine();
}
void BM_LoadTranslated(benchmark::State& state) { LoadProgram(state, TRunMode::Translated); }
void BM_LoadPlain(benchmark::State& state) { LoadProgram(state, TRunMode::Plain); }
BENCHMARK(BM_LoadTranslated)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadPlain)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  RegisterPrograms();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
