#pragma once
// Start-up and shut-down of the script engine: the global tables (host
// routines, providers, classes, named constants, named parameters), the
// built-in routines ClearKepParams, GetKepParam, SetKepParam and
// RUNMACROFRIEND, and the host objects Screen and Application.

#include "HostTables.h"
#include "InternalVar.h"

namespace dorvanel {

// Creates the tables in order and registers the built-in routines. Starting
// a started engine first stops it.
void StartScriptEngine();
// Frees the tables; scripts cannot be compiled or run afterwards.
void StopScriptEngine();
bool ScriptEngineStarted();

TInternalVar& InternalVar();

// The objects a script names as Screen and Application.
THostObject& ScreenObject();
THostObject& ApplicationObject();

}  // namespace dorvanel
