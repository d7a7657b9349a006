/*
 * Keeps the conflict policy and the automatic sync flag as ini text in one database entry; without
 * that entry Read gives the defaults.
 */
#include "SyncSettings.h"

#include "MemIni.h"
#include "OpenDatabase.h"

namespace dorvanel {
namespace {

constexpr const char* kSection = "sync";

}  // namespace

TSyncSettings TSyncSettings::Read(TOpenDatabase& db) {
  TSyncSettings settings;
  std::string stored;
  if (!db.ReadEntry(kSyncWindowEntry, stored)) return settings;
  const TMemIni ini = StreamToIni(stored);
  const int policy = ini.ReadInteger(kSection, "policy", 0);
  // Checked before the cast, since the entry may hold any number: -1, or one past Remote, leaves
  // the policy at KeepBoth.
  if (policy >= 0 && policy <= static_cast<int>(sync::TConflictPolicy::Remote))
    settings.policy = static_cast<sync::TConflictPolicy>(policy);
  settings.onOpenAndClose = ini.ReadBool(kSection, "auto", false);
  return settings;
}

void TSyncSettings::Write(TOpenDatabase& db) const {
  TMemIni ini;
  ini.WriteInteger(kSection, "policy", static_cast<int>(policy));
  ini.WriteBool(kSection, "auto", onOpenAndClose);
  db.WriteEntry(kSyncWindowEntry, IniToStream(ini));
}

}  // namespace dorvanel
