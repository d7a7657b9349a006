// dorvanel-tool run, compile and disasm: a script file (UTF-8) compiled and run
// by the script component as the program runs it, with the host routines
// answered by the terminal instead of the window.

#include "ToolCommands.h"
#include "ToolSettings.h"

#include "OpenDatabase.h"
#include "ParameterWords.h"
#include "BaseParams.h"
#include "Cp1251.h"
#include "Disassembler.h"
#include "HostFunctions.h"
#include "KepComp.h"
#include "RunControl.h"
#include "ScriptEngine.h"
#include "ScriptHost.h"
#include "ScriptPaths.h"
#include "Startup.h"
#include "TelBase.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace dorvanel::tool {
namespace {

void PrintLine(std::FILE* to, const std::string& cp1251) {
  const std::string utf8 = Cp1251ToUtf8(cp1251);
  std::fwrite(utf8.data(), 1, utf8.size(), to);
  std::fputc('\n', to);
}

// Shell return codes as the desktop's "open" gives them: above 32 when the
// program was started, 2 (file not found) when it could not be.
constexpr std::uint32_t kShellStarted = 33;
constexpr std::uint32_t kShellFailed = 2;

// Starts a program with its argument list, never through a shell command
// line, and does not wait for it.
bool Spawn(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  std::string name = program;
  argv.push_back(name.data());
  std::vector<std::string> args = arguments;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  return posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
}

// The terminal in place of the window: messages on standard output, no file
// dialog, a clipboard that lasts for the run, the selection of --row.
class TTerminalHost final : public TScriptHost {
 public:
  TTerminalHost(int row, std::string database, const TTelBase* rows)
      : row_(row), database_(std::move(database)), rows_(rows) {}

  const TTelBase* Rows() const override { return rows_; }
  int SelectedCount() const override { return row_ >= 0 ? 1 : 0; }
  int CurrentItemRow() const override { return row_; }
  void SetClipboardText(const std::string& text) override { clipboard_ = text; }
  void ShowMessage(const std::string& text) override { PrintLine(stdout, text); }
  std::string OpenDialog(const std::string&, const std::string&) override { return {}; }
  std::uint32_t ShellOpen(const std::string& file, const std::string& parameters) override {
    struct stat info {};
    const bool program = ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(file.c_str(), X_OK) == 0;
    const bool started = program ? Spawn(file, ParameterWords(Cp1251ToUtf8(parameters))) : Spawn("xdg-open", {file});
    return started ? kShellStarted : kShellFailed;
  }
  std::string DatabasePath() const override { return database_; }

 private:
  int row_;
  std::string database_;
  const TTelBase* rows_;
  std::string clipboard_;
};

// The engine, the host routines and the terminal host for one command.
class TToolEngine {
 public:
  explicit TToolEngine(TTerminalHost& host) {
    StartScriptEngine();
    StartHostFunctions();
    SetScriptHost(&host);
  }
  ~TToolEngine() {
    SetScriptHost(nullptr);
    StopHostFunctions();
    StopScriptEngine();
  }
  TToolEngine(const TToolEngine&) = delete;
  TToolEngine& operator=(const TToolEngine&) = delete;
};

// The global component holding the file's lines as its script; the byte-order
// mark that some editors put before UTF-8 text is no part of the script.
TKepComp& LoadScript(const std::string& file) {
  std::string text = ReadInputFile(file, "файл сценария");
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  TKepComp& comp = *GlobalKepComp();
  comp.SetScriptText(FromUtf8(text, file));
  comp.Prepare({}, nullptr);
  return comp;
}

// Runs a step of the engine; its errors (compile and run time) go to standard
// error in UTF-8, giving exit code 1.
template <typename Step>
int Guarded(Step step) {
  try {
    step();
    return 0;
  } catch (const ToolError&) {
    throw;
  } catch (const std::exception& e) {
    PrintLine(stderr, e.what());
    return kExitError;
  }
}

// The rows of a database for the script, read into `store` without changing
// the file (the program's settings give the archive password); its full name
// for PATHTHISBASE.
std::string UseDatabase(const std::string& path, TTelBase& store) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) throw ToolError("нет базы данных " + path);
  TToolSettings settings;
  TOpenDatabase db(settings);
  db.UseFile(path);
  db.LoadParams();
  db.ReadRows(store);
  return ScriptName(std::filesystem::absolute(path, error).string());
}

}  // namespace

// --max-seconds: a run that lasts longer is stopped by the machine's poll.
class TRunDeadline {
 public:
  explicit TRunDeadline(int seconds)
      : until_(std::chrono::steady_clock::now() + std::chrono::seconds(seconds)) {
    SetRunPoll([this] { return passed_ = std::chrono::steady_clock::now() >= until_; });
  }
  ~TRunDeadline() { SetRunPoll({}); }
  TRunDeadline(const TRunDeadline&) = delete;
  TRunDeadline& operator=(const TRunDeadline&) = delete;
  bool Passed() const { return passed_; }

 private:
  std::chrono::steady_clock::time_point until_;
  bool passed_ = false;
};

int RunScript(ToolArgs& args) {
  const std::optional<std::string> base = args.TakeOption("--base");
  const std::optional<std::string> row = args.TakeOption("--row");
  const std::optional<std::string> seconds = args.TakeOption("--max-seconds");
  const std::string file = args.TakePositional("файл сценария");
  args.Finish();
  const int selected = row ? ParseNumber(*row, 0, INT_MAX, "--row") : -1;
  const int limit = seconds ? ParseNumber(*seconds, 1, 1000000, "--max-seconds") : 0;
  std::unique_ptr<TTelBase> store;
  std::string database;
  if (base) {
    store = std::make_unique<TTelBase>();
    database = UseDatabase(*base, *store);
  }
  TTerminalHost host(selected, database, store && store->Loaded() ? store.get() : nullptr);
  TToolEngine engine(host);
  SetTextMemoryLimit(ScriptMemoryLimit(TToolSettings()));
  std::optional<TRunDeadline> deadline;
  if (limit) deadline.emplace(limit);
  const int status = Guarded([&] {
    TKepComp& comp = LoadScript(file);
    comp.Execute();
    PrintLine(stdout, "Result = " + Describe(InternalVar().RunResult()));
  });
  if (deadline && deadline->Passed())
    std::fprintf(stderr, "dorvanel-tool run: сценарий шёл дольше --max-seconds %d\n", limit);
  return status;
}

namespace {

// compile and disasm: the file's program stream, written out as `render` shows it.
int WriteCompiled(ToolArgs& args, std::string (*render)(const std::string& stream)) {
  const std::string file = args.TakePositional("файл сценария");
  args.Finish();
  TTerminalHost host(-1, {}, nullptr);
  TToolEngine engine(host);
  std::string out;
  const int status = Guarded([&] { out = render(LoadScript(file).Compile()); });
  if (status == 0) WriteOut(out);  // an output that cannot take it all is an error
  return status;
}

}  // namespace

int CompileScript(ToolArgs& args) {
  return WriteCompiled(args, [](const std::string& stream) { return stream; });
}

int DisasmScript(ToolArgs& args) {
  return WriteCompiled(args, [](const std::string& stream) { return Cp1251ToUtf8(Disassemble(ReadProgram(stream))); });
}

}  // namespace dorvanel::tool
