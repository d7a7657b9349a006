// Compile speed: a generated script of routines, loops and expressions, the
// kind of text an active label or a script file holds, only much longer. The
// lexer lets the host pump messages before every token, so compile time is
// what the window waits for between two pumps at most per token.
#include "Compiler.h"
#include "ScriptEngine.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace dorvanel;

// `routines` functions of a dozen statements each and a main block calling them.
std::string GeneratedScript(int routines) {
  std::string text = "var total, i: Integer; s: String;\r\n";
  for (int r = 0; r < routines; ++r) {
    std::string name = "F" + std::to_string(r);
    text += "function " + name + "(a: Integer; var b: Integer): Integer;\r\nvar k: Integer;\r\nbegin\r\n";
    text += "  k := 0; b := a * 2 + (a div 3) - 1;\r\n";
    text += "  while k < a do begin k := k + 1; if k mod 2 = 0 then b := b + k else b := b - 1 end;\r\n";
    text += "  for k := 1 to 10 do s := s + 'x'#13#10;\r\n";
    text += "  repeat k := k - 1 until k <= 0;\r\n  Result := b + $0FF + [1, 2, 3] <> 0\r\nend;\r\n";
  }
  text += "begin\r\n  total := 0;\r\n";
  for (int r = 0; r < routines; ++r) text += "  total := total + F" + std::to_string(r) + "(" + std::to_string(r) + ", i);\r\n";
  return text + "  Result := total\r\nend.\r\n";
}

void BM_Compile(benchmark::State& state) {
  StartScriptEngine();
  std::string script = GeneratedScript(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TKepCompiler compiler(script);
    benchmark::DoNotOptimize(compiler.Compile());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * script.size()));
  StopScriptEngine();
}
// Each routine declares four slots, so 200 routines stay inside the 1000.
BENCHMARK(BM_Compile)->Arg(1)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
