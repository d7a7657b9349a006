// The script machine on the programs of bench/scripts (the same ones that
// script_vs_lua.sh times against Lua): each compiled once, then run.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "Cp1251.h"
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

// Compiling is done before the loop, so only Run is timed, and the same program object is run
// again in each iteration.
void RunProgram(benchmark::State& state, const std::string& name) {
  StartScriptEngine();
  {
    // This inner block ends the compiler's life before StopScriptEngine is called, so nothing of
    // it is destroyed after the engine has stopped.
    TKepComp comp;
    comp.SetScriptText(ReadScript(name));
    comp.Prepare({}, nullptr);
    comp.Compile();
    TBinProg& program = *comp.Runner()->Program();
    for (auto _ : state) program.Run();
  }
  StopScriptEngine();
}

void BM_ForSum10M(benchmark::State& state) { RunProgram(state, "for_sum"); }
void BM_WhileIf10M(benchmark::State& state) { RunProgram(state, "while_if"); }
void BM_Calls1M(benchmark::State& state) { RunProgram(state, "calls"); }
void BM_Concat100K(benchmark::State& state) { RunProgram(state, "concat"); }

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

BENCHMARK(BM_ForSum10M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WhileIf10M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Calls1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Concat100K)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
