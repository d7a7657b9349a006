#include "TrustGate.h"

#include "Dialogs.h"
#include "Errors.h"
#include "ExeFolder.h"
#include "OpenDatabase.h"
#include "QtText.h"
#include "Trust.h"

#include <filesystem>

namespace dorvanel {

const char* const kTrustQuestion = "База данных содержит сценарии и команды запуска программ. Разрешить их для этой базы?";
const char* const kTrustButtons[3] = {"Разрешить", "Только в этот раз", "Запретить"};

namespace {
constexpr int kRefuse = 2;  // the index of "Запретить"
}  // namespace

TTrustGate::TTrustGate(TOpenDatabase& db, TDialogs& dialogs, QWidget& window)
    : db_(db), dialogs_(dialogs), window_(window) {}

std::string TTrustGate::Path() const { return db_.Rows() ? db_.Path() : std::string(); }

// The demo is the file the build or the installation made beside the
// program: whoever can change it there can change the program as well. A copy
// elsewhere is a database like any other.
bool TTrustGate::IsDemo() const {
  std::error_code error;
  return std::filesystem::equivalent(Path(), std::filesystem::path(ExeFolder()) / "demo.alz", error);
}

bool TTrustGate::Trusted() const {
  if (AnsweredForNow()) return forNow_->second;
  return IsDemo() || RecordedTrust(db_.Settings(), Path(), fingerprint_) == TTrust::Allowed;
}

void TTrustGate::Opened() {
  try {
    fingerprint_ = TrustFingerprint(db_);
  } catch (const EInOutError&) {
    fingerprint_.clear();  // unreadable: no answer recorded for a readable file applies
  }
}

void TTrustGate::Closed() {
  forNow_.reset();
  fingerprint_.clear();
}

void TTrustGate::Keep(bool allowed) {
  if (!RecordTrust(db_.Settings(), Path(), fingerprint_, allowed ? TTrust::Allowed : TTrust::Refused))
    forNow_.emplace(fingerprint_, allowed);
}

bool TTrustGate::Allows() {
  if (Path().empty()) return true;  // no database, nothing of its own to run
  if (Trusted()) return true;
  if (AnsweredForNow() || RecordedTrust(db_.Settings(), Path(), fingerprint_) == TTrust::Refused)
    return false;
  QStringList buttons;
  for (const char* button : kTrustButtons) buttons << U(button);
  // Enter and Escape refuse: only a deliberate choice lets a stranger's code run.
  switch (dialogs_.Choose(&window_, U(kTrustQuestion), U("Безопасность"), buttons, kRefuse)) {
    case 0: Keep(true); return true;
    case 1: forNow_.emplace(fingerprint_, true); return true;
    case 2: Keep(false); return false;
    default: return false;
  }
}

void TTrustGate::Renew() {
  if (Path().empty()) return;
  const bool trusted = Trusted();
  const bool forNow = AnsweredForNow();
  Opened();
  if (!trusted || IsDemo()) return;
  if (forNow) forNow_.emplace(fingerprint_, true);
  else Keep(true);
}

void TTrustGate::TrustMade() {
  Opened();
  Keep(true);
}

}  // namespace dorvanel
