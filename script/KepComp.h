#pragma once
// The script component: holds a script's text, compiles it on demand through
// its runner, runs it and hands back the run result. One global component runs
// the scripts of active labels and of the results list (GlobalKepComp); host
// routines make short-lived ones of their own.

#include "HostTables.h"
#include "Variant.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dorvanel {

class TKepRuner;

class TKepComp : public THostObject {
 public:
  // A new component holds the two lines "begin" and "end.".
  explicit TKepComp(THostObject* owner = nullptr, std::string name = {});
  ~TKepComp() override;

  THostObject* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }

  const std::vector<std::string>& Script() const { return script_; }
  void SetScript(std::vector<std::string> lines);
  // The text split into lines at CR LF, LF or CR.
  void SetScriptText(std::string_view text);
  const std::string& Expression() const { return expression_; }
  // A non-empty text replaces the script by "begin", "Result:=" text ";", "end.".
  void SetExpression(std::string_view text);

  // Dynamic-variable callbacks a form may set; Loaded registers them as this
  // component's own provider when all three are set.
  TDynaVarNameTOId VarNameTOID;
  TDynaGetVar GetVar;
  TDynaSetVar SetVar;
  void Loaded();

  // Lets the host process pending user-interface messages; the lexer calls it
  // before every token. The main window sets it; empty means nothing to do.
  std::function<void()> OnProcessMessages;
  void ProcessMessages() const;

  // Makes a runner when needed and binds the sender for the next run.
  void Prepare(std::string_view senderName, THostObject* sender);
  // Runs the prepared script; EScriptError "Compile before run" without one.
  void Execute();
  // Compiles the prepared script without running it; its program stream.
  const std::string& Compile();
  // Prepare without a sender, Execute, and a copy of the run result.
  TVariant RunForResult();
  // A control's event: Prepare with the name "Sender", then Execute.
  void HandleEvent(THostObject* sender);

  // True while this component compiles or runs a script. A run request that
  // arrives meanwhile (through the message processing of the lexer or of a
  // modal host window) is refused with EScriptError, so the program in use is
  // never replaced or freed.
  bool Busy() const { return busy_; }

  TKepRuner* Runner() const { return runner_.get(); }

 private:
  void Refuse(const char* what) const;
  TKepRuner& BindObjects();

  THostObject* owner_;
  std::string name_;
  std::vector<std::string> script_;
  std::string expression_;
  bool dirty_ = true;
  std::unique_ptr<TKepRuner> runner_;
  std::string sourceStream_;
  std::string senderName_;
  THostObject* sender_ = nullptr;
  bool providerRegistered_ = false;
  bool busy_ = false;
};

// The one component of the program (none before the host functions' start-up).
TKepComp* GlobalKepComp();

// RUNSCRIPT and RUNMACROFRIEND: the text run in a component of its own with
// the given owner (may be nullptr), letting messages through as the global
// component does; the run result.
TVariant RunNestedScript(THostObject* owner, std::string_view text);

}  // namespace dorvanel
