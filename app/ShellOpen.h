#pragma once
// The shell's "Open": a URL or a document goes to the desktop's handler, an
// executable file is started directly with the given parameters (split into
// its arguments by ParameterWords.h, as dorvanel-tool splits them), in the
// program folder. A relative target is a file of the program folder
// (ProgramFolder.h) when there is one there, else an address. No shell
// command line is ever built, so no value from a database can change what
// runs. Nothing waits for the program and the outcome is not reported.
//
// Every command opens things through ShellOpen; what actually opens them is
// the installed TShell, the desktop's unless a test has put a stand-in there.

#include <QString>
#include <QUrl>

namespace dorvanel {

class TShell {
 public:
  virtual ~TShell() = default;
  // The exit-code-like answer of the old shell call: > 32 means started.
  virtual int Open(const QString& target, const QString& parameters) = 0;
};

// The desktop's shell.
class TDesktopShell : public TShell {
 public:
  int Open(const QString& target, const QString& parameters) override;
};

// Every later ShellOpen goes to `shell`; nullptr puts the desktop's back.
void SetShell(TShell* shell);

int ShellOpen(const QString& target, const QString& parameters);

// The URL the desktop is given for a target that is no executable file: an
// existing file as a file URL, a text with a scheme ("mailto:...",
// "https://...") as that URL, anything else as a user would type it into a
// browser. Only what a URL cannot hold is percent-encoded (spaces, quotes,
// non-ASCII letters as UTF-8); a "mailto:" URL arrives built and encoded
// (MailtoUrl, Communication.h) and stays as it is.
QUrl ShellUrl(const QString& target);

}  // namespace dorvanel
