/*
 * Takes a script from text to result: the setters store lines, Prepare builds a runner when the
 * text has changed, and Execute or Compile binds the host objects and starts it. Prepare must come
 * first. The busy flag guards one component against re-entry, while the nesting count is shared by
 * all of them; the run result is read from the shared InternalVar.
 */
#include "KepComp.h"

#include "KepRuner.h"
#include "ScriptEngine.h"
#include "ScriptErrors.h"
#include "TextFold.h"

namespace dorvanel {

namespace {

// How many runs of any components are in progress, one inside the other
// (RUNSCRIPT and RUNMACROFRIEND run scripts from scripts, each on the native
// stack): a script that starts itself again is stopped before the stack ends.
constexpr int kMaxNestedRuns = 64;
int gNestedRuns = 0;

// Marks the component busy for the span of a run; the run may end in an error.
class TBusyScope {
 public:
  explicit TBusyScope(bool& busy) : busy_(busy) {
    // Checked before anything changes: a constructor that throws gets no destructor call, so the
    // count and the flag must still be untouched. Compiling counts as a run here too.
    if (gNestedRuns == kMaxNestedRuns)
      throw EScriptError("Scripts nested too deeply (more than 64 runs one inside the other)");
    ++gNestedRuns;
    busy_ = true;
  }
  ~TBusyScope() {
    --gNestedRuns;
    busy_ = false;
  }
  TBusyScope(const TBusyScope&) = delete;
  TBusyScope& operator=(const TBusyScope&) = delete;

 private:
  bool& busy_;
};

}  // namespace

TKepComp::TKepComp(THostObject* owner, std::string name)
    : THostObject("TKepComp"), owner_(owner), name_(std::move(name)), script_{"begin", "end."} {}

TKepComp::~TKepComp() {
  // The global tables raise an error once the engine has stopped, and an exception leaving a
  // destructor would end the process.
  if (providerRegistered_ && ScriptEngineStarted()) DynaVars().UnregisterProvider(name_);
}

void TKepComp::SetScript(std::vector<std::string> lines) {
  script_ = std::move(lines);
  // Only marks the change; the old runner stays in use until the next Prepare.
  dirty_ = true;
}

void TKepComp::SetScriptText(std::string_view text) {
  std::vector<std::string> lines;
  for (std::string_view line : SplitLines(text)) lines.emplace_back(line);
  SetScript(std::move(lines));
}

void TKepComp::SetExpression(std::string_view text) {
  expression_ = std::string(text);
  // An empty expression is remembered but leaves the current script in place.
  if (text.empty()) return;
  std::string assignment = "Result:=" + expression_;
  // "2+2" gives "Result:=2+2;", and "2+2;" gives the same line without a second semicolon.
  if (assignment.back() != ';') assignment += ';';
  SetScript({"begin", assignment, "end."});
}

void TKepComp::Loaded() {
  if (providerRegistered_ || !VarNameTOID || !GetVar || !SetVar) return;
  DynaVars().RegisterProvider(name_, true, this, GetVar, SetVar, VarNameTOID);
  providerRegistered_ = true;
}

void TKepComp::ProcessMessages() const {
  if (OnProcessMessages) OnProcessMessages();
}

void TKepComp::Refuse(const char* what) const {
  if (busy_) throw EScriptError(std::string("Script is already running: ") + what + " refused");
}

void TKepComp::Prepare(std::string_view senderName, THostObject* sender) {
  // Must come first, since the steps below may free the runner that a run in progress is using.
  Refuse("a new run");
  if (dirty_) {
    dirty_ = false;
    runner_.reset();
  }
  if (!runner_) {
    sourceStream_.clear();
    for (const std::string& line : script_) sourceStream_ += line + "\r\n";
    runner_ = std::make_unique<TKepRuner>(sourceStream_, this);
  }
  senderName_ = std::string(senderName);
  sender_ = sender;
}

// The prepared runner with the objects of the next run.
TKepRuner& TKepComp::BindObjects() {
  Refuse("a new run");
  if (!runner_) throw EScriptError("Compile before run");
  // The runner may be reused from an earlier run, so the previous sender has to go before the new
  // objects are added.
  runner_->ClearObjects();
  runner_->AddObject("Screen", ScreenObject());
  runner_->AddObject("Application", ApplicationObject());
  if (sender_) runner_->AddObject(senderName_, *sender_);
  return *runner_;
}

void TKepComp::Execute() {
  TKepRuner& runner = BindObjects();
  // Set after BindObjects, which would otherwise refuse this very run.
  TBusyScope busy(busy_);
  runner.Run();
}

const std::string& TKepComp::Compile() {
  TKepRuner& runner = BindObjects();
  TBusyScope busy(busy_);
  runner.Compile();
  return runner.ProgramStream();
}

TVariant TKepComp::RunForResult() {
  Prepare({}, nullptr);
  Execute();
  return InternalVar().RunResult();
}

void TKepComp::HandleEvent(THostObject* sender) {
  Prepare("Sender", sender);
  Execute();
}

TVariant RunNestedScript(THostObject* owner, std::string_view text) {
  TKepComp component(owner);
  // The new component has its own busy flag, so it can run while the calling script's component is
  // busy; only the nesting limit stops it.
  if (const TKepComp* global = GlobalKepComp()) component.OnProcessMessages = global->OnProcessMessages;
  component.SetScriptText(text);
  return component.RunForResult();
}

}  // namespace dorvanel
