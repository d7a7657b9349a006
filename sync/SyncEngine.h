#pragma once
// Two-way synchronisation of the open database's rows with an address book
// (TCardStore). A synchronised row holds its card's UID in a field of the
// card-identity type (kCardUidCode, CardIdentity.h); the state of the last
// sync lives in the database file's entry SYNC and is written together with
// the rows, in one write of the file, so the file never pairs rows of one
// sync with the state of another.
//
// The merge is three-way, property by property: a property is the list of a
// row's values of one field type. The state keeps, per card, a hash of every
// property as last synchronised; a side whose hash differs changed it.

#include "CardStore.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvanel {
class TOpenDatabase;
}

namespace dorvanel::sync {

// What wins when both sides changed the same property of a card.
enum class TConflictPolicy {
  KeepBoth,  // the server's version; the local one kept beside it as a new row and card
  Local,     // the local version is uploaded
  Remote,    // the server's version is taken
};

// The words of the policies ("keep-both", "local", "remote"), as the
// command line and the stored state write them; nullopt for another word.
const char* PolicyWord(TConflictPolicy policy);
std::optional<TConflictPolicy> PolicyOfWord(std::string_view word);

struct TSyncSummary {
  std::size_t received = 0;   // rows added or changed from the server
  std::size_t sent = 0;       // cards created or changed on the server
  std::size_t removed = 0;    // rows or cards removed, on either side
  std::size_t conflicts = 0;  // properties changed on both sides, decided by the policy
};

// Called as the work goes on (after every part of the cards fetched, every
// batch of new cards and every checkpoint); returning false cancels the sync
// (ESyncCancelled) with the file as consistent as after a failure: what was
// written to the server is saved, a later sync finishes the rest.
using TSyncProgress = std::function<bool(std::size_t done, std::size_t total)>;

struct ESyncCancelled : ESyncError {
  ESyncCancelled();
};

struct TSyncOptions {
  TConflictPolicy policy = TConflictPolicy::KeepBoth;
  // The book and its user, remembered in the state when the sync succeeds.
  // A state of another book is started anew (rows meet cards by UID).
  std::string url;
  std::string user;
  std::string certificate;  // an accepted fingerprint; empty: none
  TSyncProgress progress;
};

// A card as last synchronised.
struct TCardState {
  std::string uid;   // the UID, as the row holds it
  std::string href;  // the server's path of the card
  std::string etag;  // empty: the card's write was sent, its answer not seen
  // The hashes of the properties as last synchronised (CardModel.h): of
  // the row (fingerprint) and of the card read back as fields (remote). The
  // two may differ where the mapping is not one-to-one (a full name read as
  // a surname), so each side is compared with its own.
  std::string fingerprint;
  std::string remote;
};

struct TSyncState {
  std::string url;          // the address book; empty: never synchronised
  std::string user;
  std::string certificate;  // the accepted self-signed certificate's fingerprint
  std::string token;        // the server's sync token; empty: none
  std::int64_t lastSync = 0;  // seconds since 1970 (UTC) of the last finished sync; 0: none
  // The generation of the rows as last synchronised is no use across
  // processes, so the rows changed since are told by the fingerprints.
  std::vector<TCardState> cards;
  TConflictPolicy policy = TConflictPolicy::KeepBoth;  // the last sync's: the next one's default
};

// The stored form of the state (the entry SYNC) and back; a damaged entry
// throws ESyncError.
std::string StoredSyncState(const TSyncState& state);
// Appends the stored line of one card (the whole state is its book's lines
// followed by these).
void AppendStoredCard(std::string& stored, const TCardState& card);
TSyncState ParseSyncState(const std::string& stored);

// The state of the open database; an empty one when it has none.
TSyncState ReadSyncState(TOpenDatabase& db);
// The rows of the open database and its state (stored form), in one write
// of the file.
void SaveRowsAndState(TOpenDatabase& db, std::string storedState);

// How many rows differ from their cards as last synchronised, or are new
// (no card yet), plus the cards whose rows were deleted.
std::size_t RowsChangedSince(const TOpenDatabase& db, const TSyncState& state);

// Runs on the thread that owns the database: it reads the field-type
// catalogue anew, as opening a database does.
// Synchronises the open database (loaded rows, writable) with the book:
// changes of the server come into the rows, local changes go to the server,
// and the rows with the new state are saved at checkpoints and at the end.
// Throws ESyncError (the rows and state as of the last checkpoint, which a
// later sync finishes without duplicates) or EInOutError of the file.
TSyncSummary Synchronise(TOpenDatabase& db, TCardStore& store, const TSyncOptions& options);

// The summary line: "Получено: N, отправлено: M, удалено: K, конфликтов: C" (UTF-8).
std::string SummaryLine(const TSyncSummary& summary);

inline constexpr const char* kSyncEntry = "SYNC";

}  // namespace dorvanel::sync
