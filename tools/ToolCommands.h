#pragma once
// One function per top-level command of dorvanel-tool; each takes its own
// options and positionals and returns the exit code.

#include "ToolArgs.h"

namespace dorvanel::tool {

int RunTypes(ToolArgs& args);
int RunScript(ToolArgs& args);
int CompileScript(ToolArgs& args);
int DisasmScript(ToolArgs& args);
// ToolDatabase.cpp
int RunLoad(ToolArgs& args);
int RunDump(ToolArgs& args);
int RunParams(ToolArgs& args);
int RunEntries(ToolArgs& args);
int RunConfig(ToolArgs& args);
// ToolFind.cpp
int RunFind(ToolArgs& args);
// ToolPrint.cpp: the print program, in builds with the window
inline constexpr char kPrintUsage[] = "print BASE.alz --pdf OUT.pdf [--line MODE TYPES TEXT]...";
int RunPrint(ToolArgs& args);
// ToolExchange.cpp
int RunImport(ToolArgs& args);
int RunExport(ToolArgs& args);
// ToolDuplicates.cpp
int RunDuplicates(ToolArgs& args);
// ToolSync.cpp
inline constexpr char kSyncUsage[] =
    "sync BASE.alz [--url URL] [--user NAME] [--password-file FILE] [--conflict keep-both|local|remote] "
    "[--accept-certificate FINGERPRINT] [--allow-http] | sync BASE.alz --status";
int RunSync(ToolArgs& args);

}  // namespace dorvanel::tool
