// The sync as one run: find what changed on each side, merge it into the
// rows and into writes for the server, save rows and state together, then
// send the writes, saving again at checkpoints.
//
// Why an interruption anywhere loses and duplicates nothing:
//  - The state's token and the cards' ETags move only with what the rows
//    hold: both are saved in one write of the file. Until a write is answered
//    its card keeps its former state, so a sync run again finds the same
//    difference and sends the same write.
//  - Every new card gets its UID, and a state entry naming what will be sent,
//    in the rows saved before the card is sent; it is created under a file
//    name made of that UID with If-None-Match. Sent again, the create is
//    refused (412) and the card fetched and merged against what was sent:
//    nothing differs, so no second card or row comes of it.
//  - A change received is merged the same way however often it arrives.

#include "SyncEngine.h"

#include "CardIdentity.h"
#include "CardModel.h"
#include "OpenDatabase.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <optional>
#include <set>
#include <unordered_map>

namespace dorvanel::sync {

ESyncCancelled::ESyncCancelled() : ESyncError("Синхронизация отменена") {}

namespace {

// Writes between two saves of rows and state.
constexpr std::size_t kCheckpointWrites = 500;
// New cards a batch (the store may send a batch side by side).
constexpr std::size_t kCreateBatch = 100;
// Cards fetched and merged at a time.
constexpr std::size_t kFetchPart = 500;
// Rounds of fetching and merging cards whose writes were refused (412).
constexpr int kRefusedRounds = 4;

// The cards of the state, found by UID and by href. Held once: the indexes
// view the strings of cards that never move (a deque), a card dropped is
// left empty until the state is written.
class TCardIndex {
 public:
  void Take(std::vector<TCardState> cards) {
    for (TCardState& card : cards) Set(std::move(card));
  }
  TCardState* OfUid(std::string_view uid) const { return Find(byUid_, uid); }
  TCardState* OfHref(std::string_view href) const { return Find(byHref_, href); }

  void Set(TCardState card) {
    TCardState* held = OfUid(card.uid);
    if (!held) {
      held = &cards_.emplace_back();
      held->uid = std::move(card.uid);
      byUid_[held->uid] = held;
    }
    if (!held->href.empty()) byHref_.erase(held->href);
    held->href = std::move(card.href);
    if (!held->href.empty()) byHref_[held->href] = held;
    held->etag = std::move(card.etag);
    held->fingerprint = std::move(card.fingerprint);
    held->remote = std::move(card.remote);
  }
  void Drop(std::string_view uid) {
    TCardState* held = OfUid(uid);
    if (!held) return;
    if (!held->href.empty()) byHref_.erase(held->href);
    byUid_.erase(held->uid);
    *held = {};
  }

  template <class F>
  void ForEach(F&& take) const {
    for (const TCardState& card : cards_)
      if (!card.uid.empty()) take(card);
  }

 private:
  using TIndex = std::unordered_map<std::string_view, TCardState*>;
  static TCardState* Find(const TIndex& index, std::string_view key) {
    auto it = index.find(key);
    return it == index.end() ? nullptr : it->second;
  }

  std::deque<TCardState> cards_;
  TIndex byUid_, byHref_;
};

struct TWrite {
  enum Kind { Create, Update, Remove } kind;
  std::string uid;
  std::string target;  // the file name (Create) or href
  std::string etag;
  std::string text;
  TCardState done;  // the card's state once the write is stored
};

class TSyncRun {
 public:
  TSyncRun(TOpenDatabase& db, TCardStore& store, const TSyncOptions& options)
      : db_(db), rows_(*db.LoadedRows()), store_(store), options_(options) {}

  TSyncSummary Run() {
    LoadState();
    std::string token;
    std::set<std::string> fetch;
    {
      TChanges changes = store_.ChangesSince(state_.token);  // the listing goes once read
      token = std::move(changes.token);
      fetch = RemoteChanges(changes);
    }
    AddLocalChanges(fetch);
    total_ = fetch.size();
    MergeFetched(std::move(fetch));
    DeleteRows();
    PlanNewRows();
    if (changed_ || stateChanged_ || !writes_.empty()) Checkpoint();
    SendWrites();
    state_.token = std::move(token);
    state_.lastSync = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count();
    Save();
    return summary_;
  }

 private:
  // --- the state ------------------------------------------------------------

  void LoadState() {
    TSyncState stored = ReadSyncState(db_);
    // Another book's cards mean nothing here: rows meet its cards by UID.
    if (stored.url == options_.url) state_ = std::move(stored);
    state_.url = options_.url;
    state_.user = options_.user;
    state_.certificate = options_.certificate;
    state_.policy = options_.policy;
    cards_.Take(std::move(state_.cards));
    state_.cards.clear();
    for (int row = 0; row < rows_.RowCount(); ++row)
      if (std::string uid = UidOfRow(rows_.Row(row)); !uid.empty()) rowOfUid_.emplace(std::move(uid), row);
  }

  TCardState* CardOfHref(const std::string& href) { return cards_.OfHref(href); }
  TCardState* CardOfUid(const std::string& uid) { return cards_.OfUid(uid); }
  int RowOfUid(const std::string& uid) const {
    auto it = rowOfUid_.find(uid);
    return it == rowOfUid_.end() ? -1 : it->second;
  }

  void SetCard(TCardState card) {
    cards_.Set(std::move(card));
    stateChanged_ = true;
  }
  void DropCard(const std::string& uid) {
    cards_.Drop(uid);
    stateChanged_ = true;
  }

  void Save() {
    std::string stored = StoredSyncState(state_);
    cards_.ForEach([&](const TCardState& card) { AppendStoredCard(stored, card); });
    if (changed_) {
      SaveRowsAndState(db_, std::move(stored));
    } else {
      db_.WriteEntry(kSyncEntry, stored);
    }
    changed_ = stateChanged_ = false;
  }

  void Checkpoint() {
    Save();
    if (!Continue()) throw ESyncCancelled();
  }

  // Asked after every part fetched and every batch written. Between parts,
  // rows and state agree once the rows removed on the server are gone: they
  // are saved so, as at a checkpoint, and the live rows stay the file's.
  bool Continue() const { return !options_.progress || options_.progress(done_, total_); }
  void GoOn() {
    if (Continue()) return;
    DeleteRows();
    Save();
    throw ESyncCancelled();
  }

  // --- what changed ---------------------------------------------------------

  // The hrefs to fetch for the server's changes; cards removed there are
  // dealt with at once.
  std::set<std::string> RemoteChanges(const TChanges& changes) {
    std::set<std::string> fetch, listed;
    for (const TCardRef& ref : changes.changed) {
      listed.insert(ref.href);
      const TCardState* card = CardOfHref(ref.href);
      // A card with the ETag known is the version this side last saw.
      if (!card || card->etag != ref.etag) fetch.insert(ref.href);
    }
    std::vector<std::string> removed = changes.removed;
    if (changes.complete)
      cards_.ForEach([&](const TCardState& card) {
        if (!card.etag.empty() && !listed.count(card.href)) removed.push_back(card.href);
      });
    for (const std::string& href : removed)
      if (const TCardState* card = CardOfHref(href)) RemovedRemotely(card->uid);
    return fetch;
  }

  // The card is gone from the server: its row goes too, unless it changed
  // here, when it becomes a new card.
  void RemovedRemotely(std::string uid) {  // a copy: the entry holding it goes
    const int row = RowOfUid(uid);
    const TCardState card = *CardOfUid(uid);
    DropCard(uid);
    if (row < 0) return;
    if (LocallyChanged(row, card)) {
      PlanCreate(uid, FieldsOfRow(rows_.Row(row)), "");
    } else {
      deleteRows_.push_back(row);
      ++summary_.removed;
    }
  }

  bool LocallyChanged(int row, const TCardState& card) const {
    return FingerprintOf(HashesOf(FieldsOfRow(rows_.Row(row)))) != card.fingerprint;
  }

  // Rows changed here are merged with their cards as the server has them
  // now; cards whose rows were deleted here are removed there.
  void AddLocalChanges(std::set<std::string>& fetch) {
    cards_.ForEach([&](const TCardState& card) {
      if (card.etag.empty() || fetch.count(card.href)) return;  // a create not yet answered; or fetched anyway
      const int row = RowOfUid(card.uid);
      if (row < 0) {
        writes_.push_back({TWrite::Remove, card.uid, card.href, card.etag, "", {}});
      } else if (LocallyChanged(row, card)) {
        fetch.insert(card.href);
      }
    });
  }

  // --- merging --------------------------------------------------------------

  // Fetched and merged a part at a time, so the texts of a whole book are
  // never held at once.
  void MergeFetched(std::set<std::string> hrefs) {
    std::vector<std::string> part;
    std::set<std::string> missing;
    while (!hrefs.empty()) {
      part.push_back(std::move(hrefs.extract(hrefs.begin()).value()));
      if (!hrefs.empty() && part.size() < kFetchPart) continue;
      std::set<std::string> asked(part.begin(), part.end());
      for (const TCard& card : store_.Fetch(part)) {
        asked.erase(card.href);
        Merge(card);
        ++done_;
      }
      missing.merge(asked);
      part.clear();
      GoOn();
    }
    // Gone between the listing and the fetch: removed there.
    for (const std::string& href : missing)
      if (const TCardState* card = CardOfHref(href)) RemovedRemotely(card->uid);
  }

  void Merge(const TCard& card) {
    const TCardState* known = CardOfHref(card.href);
    std::string uid = known ? known->uid : CardUid(card.text);
    if (uid.empty()) uid = card.href;  // a card without UID is known by its href
    if (!known) known = CardOfUid(uid);
    const TFields remote = mapper_.FieldsOfCard(card.text);
    TCardState received{uid, card.href, card.etag, "", FingerprintOf(HashesOf(remote))};
    const int row = RowOfUid(uid);
    if (row < 0 && known && known->etag == card.etag) {
      writes_.push_back({TWrite::Remove, uid, card.href, card.etag, "", {}});
    } else if (row < 0) {
      AddRow(remote, uid);
      received.fingerprint = FingerprintOf(HashesOf(remote));
      SetCard(received);
    } else {
      MergeRow(row, card, remote, known ? std::optional<TCardState>(*known) : std::nullopt, received);
    }
  }

  void AddRow(const TFields& fields, const std::string& uid) {
    const int row = rows_.AddRow();
    WriteRow(rows_, row, fields, uid);
    rowOfUid_[uid] = row;
    changed_ = true;
    ++summary_.received;
  }

  struct TMerged {
    TFields fields;
    bool conflict = false;
    bool upload = false;  // a property changed here differs from the server's
  };

  void MergeRow(int row, const TCard& card, const TFields& remote, const std::optional<TCardState>& base,
                TCardState received) {
    const TFields local = FieldsOfRow(rows_.Row(row));
    const TMerged merged = ThreeWay(local, remote, base);
    if (merged.conflict) {
      ++summary_.conflicts;
      if (options_.policy == TConflictPolicy::KeepBoth) {
        const std::string copy = NewUid();
        AddRow(local, copy);
        --summary_.received;  // the local version, not received
        PlanCreate(copy, local, "");
      }
    }
    if (merged.fields != local) {
      WriteRow(rows_, row, merged.fields, received.uid);
      changed_ = true;
      ++summary_.received;
    }
    received.fingerprint = FingerprintOf(HashesOf(merged.fields));
    if (!merged.upload) {
      SetCard(received);
      return;
    }
    // Until the server takes the merged card, the former state stays: run
    // again, the merge gives the same card.
    const std::string text = mapper_.CardOfFields(merged.fields, received.uid, card.text);
    received.remote = FingerprintOf(HashesOf(mapper_.FieldsOfCard(text)));
    writes_.push_back({TWrite::Update, received.uid, card.href, card.etag, text, received});
  }

  // Property by property (the values of one type code): the side that
  // changed it since the base wins; both changed to different values is a
  // conflict, decided by the policy. Without a base, a property one side
  // lacks is taken from the other.
  TMerged ThreeWay(const TFields& local, const TFields& remote, const std::optional<TCardState>& base) const {
    const TPropertyHashes l = HashesOf(local), r = HashesOf(remote);
    const TPropertyHashes bl = base ? ParseFingerprint(base->fingerprint) : TPropertyHashes{};
    const TPropertyHashes br = base ? ParseFingerprint(base->remote) : TPropertyHashes{};
    std::set<unsigned char> codes, fromRemote;
    for (const auto& [code, hash] : l) codes.insert(code);
    for (const auto& [code, hash] : r) codes.insert(code);
    TMerged merged;
    for (unsigned char code : codes) {
      const auto lh = Hash(l, code), rh = Hash(r, code);
      const bool localChanged = !base || lh != Hash(bl, code);
      const bool remoteChanged = !base || rh != Hash(br, code);
      bool takeRemote = false;
      if (!remoteChanged || lh == rh) {
      } else if (!localChanged) {
        takeRemote = true;
      } else if (!base && (lh == 0 || rh == 0)) {
        takeRemote = lh == 0;
      } else {
        merged.conflict = true;
        takeRemote = options_.policy != TConflictPolicy::Local;
      }
      if (takeRemote) fromRemote.insert(code);
      merged.upload = merged.upload || (!takeRemote && localChanged && lh != rh);
    }
    merged.fields = Combined(local, remote, fromRemote);
    return merged;
  }

  static std::uint64_t Hash(const TPropertyHashes& hashes, unsigned char code) {
    auto it = hashes.find(code);
    return it == hashes.end() ? 0 : it->second;
  }

  // The local fields in their order, those of the codes taken from the
  // server replaced by its values where the first of the code stood (at the
  // end when the row had none).
  static TFields Combined(const TFields& local, const TFields& remote, const std::set<unsigned char>& fromRemote) {
    TFields out;
    std::set<unsigned char> placed;
    const auto placeRemote = [&](unsigned char code) {
      if (!placed.insert(code).second) return;
      for (const auto& field : remote)
        if (field.first == code) out.push_back(field);
    };
    for (const auto& field : local) {
      if (fromRemote.count(field.first)) {
        placeRemote(field.first);
      } else {
        out.push_back(field);
      }
    }
    for (const auto& field : remote)
      if (fromRemote.count(field.first)) placeRemote(field.first);
    return out;
  }

  // --- rows new here --------------------------------------------------------

  // Rows without a card: each gets a UID (kept in the row saved before the
  // card is sent) and becomes a card.
  void PlanNewRows() {
    for (int row = 0; row < rows_.RowCount(); ++row) {
      RowRef ref = rows_.Row(row);
      TFields fields = FieldsOfRow(ref);
      if (fields.empty()) continue;
      std::string uid = UidOfRow(ref);
      const TCardState* card = uid.empty() ? nullptr : CardOfUid(uid);
      if (card && !card->etag.empty()) continue;
      if (uid.empty()) {
        uid = NewUid();
        WriteRow(rows_, row, fields, uid);
        rowOfUid_[uid] = row;
        changed_ = true;
      }
      if (!planned_.count(uid)) PlanCreate(uid, fields, "");
    }
  }

  void PlanCreate(const std::string& uid, const TFields& fields, std::string_view lastCard) {
    const std::string text = mapper_.CardOfFields(fields, uid, lastCard);
    TCardState pending{uid, "", "", FingerprintOf(HashesOf(fields)),
                       FingerprintOf(HashesOf(mapper_.FieldsOfCard(text)))};
    SetCard(pending);
    planned_.insert(uid);
    writes_.push_back({TWrite::Create, uid, CardFileName(uid), "", text, pending});
  }

  void DeleteRows() {
    std::sort(deleteRows_.begin(), deleteRows_.end(), std::greater<>());
    for (int row : deleteRows_) rows_.DeleteRow(row);
    if (!deleteRows_.empty()) changed_ = true;
    deleteRows_.clear();
    rowOfUid_.clear();
    for (int row = 0; row < rows_.RowCount(); ++row)
      if (std::string uid = UidOfRow(rows_.Row(row)); !uid.empty()) rowOfUid_.emplace(std::move(uid), row);
  }

  // --- writing --------------------------------------------------------------

  void SendWrites() {
    for (int round = 0; round < kRefusedRounds && !writes_.empty(); ++round) {
      std::vector<TWrite> writes = std::move(writes_);
      writes_.clear();
      total_ = done_ + writes.size();
      TAnswers answers;
      // Creates go in batches, which the store may send side by side.
      std::vector<TWrite*> creates;
      for (TWrite& write : writes) {
        if (write.kind == TWrite::Create) {
          creates.push_back(&write);
          if (creates.size() == kCreateBatch) SendCreates(creates, answers);
        } else {
          Answered(write, Send(write), answers);
        }
      }
      SendCreates(creates, answers);
      TakeMissingEtags(answers.unnamed);
      planned_.clear();
      MergeFetched(std::move(answers.refused));
      DeleteRows();
      if (changed_ || stateChanged_ || !writes_.empty()) Checkpoint();
    }
  }

  struct TAnswers {
    std::set<std::string> refused;  // hrefs of writes refused (412)
    std::set<std::string> unnamed;  // hrefs of cards stored without an ETag in the answer
    std::size_t sinceSave = 0;
  };

  void SendCreates(std::vector<TWrite*>& creates, TAnswers& answers) {
    if (creates.empty()) return;
    std::vector<TNewCard> cards;
    for (const TWrite* write : creates) cards.push_back({write->target, write->text});
    const std::vector<TWritten> written = store_.CreateMany(cards);
    for (std::size_t i = 0; i < creates.size(); ++i) Answered(*creates[i], written.at(i), answers);
    creates.clear();
    GoOn();
  }

  TWritten Send(const TWrite& write) {
    if (write.kind == TWrite::Update) return store_.Update(write.target, write.etag, write.text);
    return {store_.Remove(write.target, write.etag), write.target, {}};
  }

  void Answered(TWrite& write, const TWritten& written, TAnswers& answers) {
    ++done_;
    if (written.result == TWriteResult::PreconditionFailed) {
      answers.refused.insert(written.href.empty() ? write.target : written.href);
    } else if (write.kind == TWrite::Remove) {
      DropCard(write.uid);
      ++summary_.removed;
    } else {
      write.done.href = written.href.empty() ? write.target : written.href;
      write.done.etag = written.etag;
      SetCard(write.done);
      ++summary_.sent;
      if (written.etag.empty()) answers.unnamed.insert(write.done.href);
    }
    if (++answers.sinceSave == kCheckpointWrites) {
      Checkpoint();
      answers.sinceSave = 0;
    }
  }

  // A server that sent no ETag with a write: the card is fetched for it.
  void TakeMissingEtags(const std::set<std::string>& hrefs) {
    if (hrefs.empty()) return;
    for (const TCard& card : store_.Fetch({hrefs.begin(), hrefs.end()}))
      if (TCardState* known = CardOfHref(card.href)) known->etag = card.etag;
  }

  TOpenDatabase& db_;
  TTelBase& rows_;
  TCardStore& store_;
  const TSyncOptions& options_;
  TCardMapper mapper_;
  TSyncState state_;
  TCardIndex cards_;
  std::unordered_map<std::string, int> rowOfUid_;
  std::set<std::string> planned_;  // UIDs with a create planned in this round
  std::vector<int> deleteRows_;
  std::vector<TWrite> writes_;
  TSyncSummary summary_;
  std::size_t done_ = 0, total_ = 0;
  bool changed_ = false;       // the rows differ from the file's
  bool stateChanged_ = false;  // the state differs from the file's
};

}  // namespace

TSyncSummary Synchronise(TOpenDatabase& db, TCardStore& store, const TSyncOptions& options) {
  db.RequireWritable();
  if (!db.LoadedRows()) throw ESyncError("База данных не открыта");
  return TSyncRun(db, store, options).Run();
}

std::size_t RowsChangedSince(const TOpenDatabase& db, const TSyncState& state) {
  const TTelBase* rows = db.LoadedRows();
  if (!rows) return 0;
  std::unordered_map<std::string, const TCardState*> cards;
  for (const TCardState& card : state.cards) cards.emplace(card.uid, &card);
  std::size_t changed = 0, kept = 0;
  for (int row = 0; row < rows->RowCount(); ++row) {
    RowRef ref = rows->Row(row);
    const TFields fields = FieldsOfRow(ref);
    auto it = cards.find(UidOfRow(ref));
    if (it == cards.end()) {
      changed += fields.empty() ? 0 : 1;
      continue;
    }
    ++kept;
    changed += FingerprintOf(HashesOf(fields)) != it->second->fingerprint ? 1 : 0;
  }
  return changed + (state.cards.size() - std::min(kept, state.cards.size()));
}

std::string SummaryLine(const TSyncSummary& summary) {
  return "Получено: " + std::to_string(summary.received) + ", отправлено: " + std::to_string(summary.sent) +
         ", удалено: " + std::to_string(summary.removed) + ", конфликтов: " + std::to_string(summary.conflicts);
}

}  // namespace dorvanel::sync
