#pragma once
// The window's part in opening and closing a database. The core calls these
// at fixed points of OpenBase and CloseBase; the main window implements them.
// Without a window (the command-line tool, tests) they do nothing.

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
  // Loads the window configuration BaseParams.ConfigName, which also sets the
  // window caption and the configuration's base parameters.
  virtual void LoadConfiguration() {}
  // The application's title := the main window's caption.
  virtual void ShowTitle() {}
  // AppIcon has changed.
  virtual void ApplyIcon() {}
  // CloseBase: empty the results list, caption "Kvelt", remove the panel's
  // controls, reset the window's colours.
  virtual void ClearWindow() {}
};

// The hooks in use; SetBaseHooks(nullptr) goes back to doing nothing.
TBaseHooks& BaseHooks();
void SetBaseHooks(TBaseHooks* hooks);

}  // namespace dorvanel
