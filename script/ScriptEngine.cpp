/*
 * Creates, hands out and frees the one set of script tables of the process. StartScriptEngine
 * builds the set and registers the built-in routines in it; the accessors reach it through Engine,
 * which throws while nothing is started. References they return end with StopScriptEngine or a
 * restart, so they must not be kept across either.
 */
#include "ScriptEngine.h"
#include "Cp1251Literal.h"

#include <memory>

#include "KepComp.h"
#include "ScriptErrors.h"
#include "ScriptHost.h"
#include "ScriptPaths.h"

namespace dorvanel {

namespace {

struct TScriptEngine {
  TFunList funList;
  TObjectTypesList objectTypes;
  TDynaVars dynaVars;
  TInternalVar internalVar;
  TResConstList resConsts;
  THostObject screen{"TScreen"};
  THostObject application{"TApplication"};
};

std::unique_ptr<TScriptEngine> gEngine;

TScriptEngine& Engine() {
  if (!gEngine) throw EScriptError("The script engine is not started");
  return *gEngine;
}

// RUNMACROFRIEND: the script stored in a file, run in a component of its own
// owned by the object behind the handle (none for any other value).
TVariant RunMacroFriend(const TVariant& fileName, const TVariant& owner) {
  const std::string name = fileName.ToText();
  std::string text;
  std::error_code error;
  // The error_code form makes an unusable path count as not found instead of throwing. A file that
  // exists but cannot be read gets the same message.
  if (!std::filesystem::is_regular_file(FsPath(name), error) || !ReadScriptFile(name, text)) {
    // "Скрипт" LF "Файл %S не найден"
    ScriptHost()->ShowMessage("Скрипт\nФайл "_cp + name +
                              " не найден"_cp);
    return {};
  }
  // Anything but an integer becomes handle 0.
  const std::int32_t handle = owner.IsInteger() ? static_cast<std::int32_t>(owner.IntValue()) : 0;
  return RunNestedScript(THostObject::FromHandle(handle), text);
}

void RegisterBuiltIns(TScriptEngine& e) {
  // The callbacks below capture this reference, not a copy. It holds because the engine sits on
  // the heap and is freed together with the tables that store them.
  TInternalVar& iv = e.internalVar;
  e.dynaVars.RegisterProvider(
      "__InternalVar", false, nullptr, [&iv](std::int32_t id) { return iv.GetVar(id); },
      [&iv](std::int32_t id, const TVariant& value) { iv.SetVar(id, value); },
      [&iv](std::string_view name) { return iv.NameToId(name); });
  // In these calls the last number is the length of the kind string less one: two pkValue go with
  // 1, and a routine without parameters passes a single pkNone with 0.
  e.funList.RegisterProcedure(
      "ClearKepParams", [&iv](std::int32_t, TArgs&, TVariant&) { iv.ClearParams(); }, std::string(1, char(pkNone)), 0);
  e.funList.RegisterFunction(
      "GetKepParam", [&iv](std::int32_t, TArgs& a, TVariant& r) { r = iv.GetParam(a[0].ToText()); },
      std::string(1, char(pkValue)), 0);
  e.funList.RegisterProcedure(
      "SetKepParam", [&iv](std::int32_t, TArgs& a, TVariant&) { iv.SetParam(a[0].ToText(), a[1]); },
      std::string(2, char(pkValue)), 1);
  e.funList.RegisterFunction(
      "RUNMACROFRIEND", [](std::int32_t, TArgs& a, TVariant& r) { r = RunMacroFriend(a[0], a[1]); },
      std::string(2, char(pkValue)), 1);
}

}  // namespace

void StartScriptEngine() {
  // Frees the old tables before new ones are made, so two sets never exist together.
  StopScriptEngine();
  gEngine = std::make_unique<TScriptEngine>();
  RegisterBuiltIns(*gEngine);
}

void StopScriptEngine() { gEngine.reset(); }

bool ScriptEngineStarted() { return gEngine != nullptr; }

TFunList& FunList() { return Engine().funList; }
TDynaVars& DynaVars() { return Engine().dynaVars; }
TObjectTypesList& ObjectTypes() { return Engine().objectTypes; }
TResConstList& ResConstList() { return Engine().resConsts; }
TInternalVar& InternalVar() { return Engine().internalVar; }
THostObject& ScreenObject() { return Engine().screen; }
THostObject& ApplicationObject() { return Engine().application; }

}  // namespace dorvanel
