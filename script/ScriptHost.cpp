/*
 * Holds the pointer to the current script host, which starts at, and falls back to, a built-in
 * host that does nothing, so ScriptHost never returns null.
 */
#include "ScriptHost.h"

namespace dorvanel {

namespace {

class TNoHost final : public TScriptHost {
 public:
  int SelectedCount() const override { return 0; }
  int CurrentItemRow() const override { return -1; }
  void SetClipboardText(const std::string&) override {}
  void ShowMessage(const std::string&) override {}
  std::string OpenDialog(const std::string&, const std::string&) override { return {}; }
  std::uint32_t ShellOpen(const std::string&, const std::string&) override { return 0; }
  std::string DatabasePath() const override { return {}; }
  const TTelBase* Rows() const override { return nullptr; }
};

TNoHost gNoHost;
TScriptHost* gHost = &gNoHost;

}  // namespace

TScriptHost* ScriptHost() { return gHost; }

// Reset it before the host is destroyed, since gHost would go on pointing at it.
void SetScriptHost(TScriptHost* host) { gHost = host ? host : &gNoHost; }

}  // namespace dorvanel
