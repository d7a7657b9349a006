#pragma once
// What the synchronisation window remembers of a database beside the
// engine's state (which holds the book, the user and the certificate): the
// conflict policy and whether to sync when the database opens and before
// it closes. Kept in the database file's entry SYNCWIN as ini text; never
// the password (SecretStore.h).

#include "SyncEngine.h"

namespace dorvanel {

class TOpenDatabase;

struct TSyncSettings {
  sync::TConflictPolicy policy = sync::TConflictPolicy::KeepBoth;
  bool onOpenAndClose = false;

  static TSyncSettings Read(TOpenDatabase& db);
  void Write(TOpenDatabase& db) const;
};

inline constexpr const char* kSyncWindowEntry = "SYNCWIN";

}  // namespace dorvanel
