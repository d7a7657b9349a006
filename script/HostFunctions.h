#pragma once
// The eighteen host routines the program gives its scripts, and the global
// script component. Start-up follows the engine's: StartScriptEngine, then
// StartHostFunctions; shut-down in the reverse order.

namespace dorvanel {

// Creates the global component (no owner) and registers REPLACETEXT,
// SHELLEXECUTE, SELECTFROM, RUNSCRIPT, PATH, GETTEMPPATH, STRINGALL,
// COUNTDATAROW, EOLN, COPYTOCLIPBOARD, PATHTHISBASE, CURRENTROW, SHOWMESSAGE,
// OPENDIALOG, SAVE, COPYFILE, EXTRACTFILEPATH and EXTRACTFILE in this order.
void StartHostFunctions();
// Frees the global component.
void StopHostFunctions();

}  // namespace dorvanel
