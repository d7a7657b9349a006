#pragma once
// What only the window knows, as the host routines of scripts need it: the
// open database's rows, the results list's selection, the clipboard, message
// boxes, the file-open dialog and the shell. The main window implements it; the command-line tool and the
// tests have their own. Without one set, the host routines see no selection
// and show nothing.
//
// Texts are Windows-1251, as in scripts. File names (the dialog's folder and
// choice, the shell's file, the database path) are the file system's own
// bytes; the host routines convert them at the script's edge.

#include <cstdint>
#include <string>

namespace dorvanel {

class TTelBase;

class TScriptHost {
 public:
  virtual ~TScriptHost() = default;

  // The rows of the open database, when they are loaded; nullptr otherwise.
  // Valid until the host's next step outside the script.
  virtual const TTelBase* Rows() const = 0;
  // How many items of the results list are selected.
  virtual int SelectedCount() const = 0;
  // The row index behind the results list's current item; -1 for none.
  virtual int CurrentItemRow() const = 0;
  virtual void SetClipboardText(const std::string& text) = 0;
  // A modal message box with an OK button; returns when it is closed.
  virtual void ShowMessage(const std::string& text) = 0;
  // A file-open dialog; the chosen file, or empty when cancelled. The filter
  // alternates descriptions and masks separated by "|"; both may be empty.
  virtual std::string OpenDialog(const std::string& filter, const std::string& folder) = 0;
  // Opens a file, document or URL as the desktop does (never through a shell
  // command line); the platform's return code.
  virtual std::uint32_t ShellOpen(const std::string& file, const std::string& parameters) = 0;
  // The full file name of the open database; empty when none is open.
  virtual std::string DatabasePath() const = 0;
};

// The host of the running program; until one is set (and after it is reset
// with nullptr), a host that sees no selection, no database, no clipboard and
// shows nothing. The setter does not take ownership.
TScriptHost* ScriptHost();
void SetScriptHost(TScriptHost* host);

}  // namespace dorvanel
