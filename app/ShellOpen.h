#pragma once
// The shell's "Open": a URL or a document goes to the desktop's handler, an
// executable file is started directly with the given parameters. No shell
// command line is ever built, so no value from a database can change what
// runs. Nothing waits for the program and the outcome is not reported.

#include <QString>

namespace dorvanel {

// The exit-code-like answer of the old shell call: > 32 means started.
int ShellOpen(const QString& target, const QString& parameters);

}  // namespace dorvanel
