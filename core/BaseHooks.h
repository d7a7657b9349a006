#pragma once
// The window's part in opening and closing a database. The open database
// (TOpenDatabase) calls these at fixed points of Open and Close; the main
// window implements them. Without a window (the command-line tool, tests)
// there are none.

#include <string_view>

namespace dorvanel {

class TBaseHooks {
 public:
  virtual ~TBaseHooks() = default;

  // The bytes of the PICTURE entry: show them as the splash picture (kept
  // 2 seconds longer when `delay`), or say that they are no bitmap.
  virtual void ShowSplash(std::string_view /*picture*/, bool /*delay*/) {}
  virtual void CloseSplash() {}
  // The results list reserves room for this many row indexes.
  virtual void ReserveResults(int /*rowCount*/) {}
  // Loads the window configuration named by the database's ConfigName, which
  // also sets the window caption and the configuration's base parameters.
  virtual void LoadConfiguration() {}
  // The application's title := the main window's caption.
  virtual void ShowTitle() {}
  // The last step of Open: the rows, the configuration and the parameters
  // are in place.
  virtual void Opened() {}
  // The user keeps the rows another program saved in the file over the ones
  // in memory: the window opens the file again, once the save that asked
  // has returned.
  virtual void KeepFileRows() {}
  // The database's icon has changed.
  virtual void ApplyIcon() {}
  // Close: empty the results list, caption "Kvelt", remove the panel's
  // controls, reset the window's colours.
  virtual void ClearWindow() {}
};

}  // namespace dorvanel
