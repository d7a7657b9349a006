// The stored form of the sync state: UTF-8 lines "key=value" for the book,
// then one line a card, "card" and its fields separated by tabs. Values are
// percent-escaped where they hold '%', a tab or a line break, so every line
// splits back exactly.

#include "SyncEngine.h"

#include "OpenDatabase.h"

#include <charconv>
#include <string_view>

namespace dorvanel::sync {
namespace {

// '%' itself is escaped so that a value already holding "%09" survives: it is stored as "%2509"
// and comes back as typed, not as a tab. All other bytes, UTF-8 ones included, pass unchanged.
std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '%' || c == '\t' || c == '\n' || c == '\r') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      // Unsigned, because a negative char shifted right would index before the digits. A tab (9)
      // gives "%09".
      const auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out;
}

[[noreturn]] void Damaged() {
  throw ESyncError("Состояние синхронизации в файле базы повреждено (запись SYNC)");
}

std::string Unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    unsigned value = 0;
    // Both digits must lie inside the view before from_chars is given its range: for "%4" at the
    // end, i + 2 equals the size and the entry is refused.
    if (i + 2 >= text.size()) Damaged();
    // from_chars stops without an error at the first character that is no hex digit, so "%4g"
    // reads as 4; only the check of the end pointer catches it.
    const auto [end, error] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
    if (error != std::errc() || end != text.data() + i + 3) Damaged();
    out += static_cast<char>(value);
    i += 2;
  }
  return out;
}

// Empty parts are kept, so a card with an empty ETag still splits into its full number of fields.
// The parts are views into the line and must not outlive the stored text. At the last part, end -
// start is larger than what is left, and substr cuts it to the rest.
std::vector<std::string_view> Split(std::string_view line, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = line.find(separator, start);
    parts.push_back(line.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

void ReadKey(TSyncState& state, std::string_view key, const std::string& value) {
  if (key == "url") state.url = value;
  else if (key == "user") state.user = value;
  else if (key == "certificate") state.certificate = value;
  else if (key == "token") state.token = value;
  else if (key == "last") {
    // The whole value has to be a number: "12x" stops before its end and counts as damage.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), state.lastSync);
    if (error != std::errc() || end != value.data() + value.size()) Damaged();
  }
  else if (key == "policy") {
    const std::optional<TConflictPolicy> policy = PolicyOfWord(value);
    if (!policy) Damaged();
    state.policy = *policy;
  }
  // Keys of a later version are skipped: its state stays readable.
}

}  // namespace

const char* PolicyWord(TConflictPolicy policy) {
  switch (policy) {
    case TConflictPolicy::Local: return "local";
    case TConflictPolicy::Remote: return "remote";
    case TConflictPolicy::KeepBoth: break;
  }
  return "keep-both";
}

std::optional<TConflictPolicy> PolicyOfWord(std::string_view word) {
  // Compares with PolicyWord, so the two directions cannot drift apart; a new policy has to be
  // added to this list as well, or its stored word reads as damage.
  for (TConflictPolicy policy : {TConflictPolicy::KeepBoth, TConflictPolicy::Local, TConflictPolicy::Remote})
    if (word == PolicyWord(policy)) return policy;
  return std::nullopt;
}

std::string StoredSyncState(const TSyncState& state) {
  std::string out = "url=" + Escaped(state.url) + "\nuser=" + Escaped(state.user) +
                    "\ncertificate=" + Escaped(state.certificate) + "\ntoken=" +
                    Escaped(state.token) + "\nlast=" + std::to_string(state.lastSync) +
                    "\npolicy=" + PolicyWord(state.policy) + "\n";
  // A sync run passes a state whose cards were moved out, gets the book's lines alone and appends
  // its live cards itself.
  for (const TCardState& card : state.cards) AppendStoredCard(out, card);
  return out;
}

// The two fingerprints are mostly alike: a remote one equal to the other is
// stored as "=" (no fingerprint is that text).
void AppendStoredCard(std::string& stored, const TCardState& card) {
  stored += "card\t" + Escaped(card.uid) + "\t" + Escaped(card.href) + "\t" + Escaped(card.etag) + "\t" +
            Escaped(card.fingerprint) + "\t" + (card.remote == card.fingerprint ? "=" : Escaped(card.remote)) +
            "\n";
}

TSyncState ParseSyncState(const std::string& stored) {
  TSyncState state;
  for (std::string_view line : Split(stored, '\n')) {
    if (line.empty()) continue;
    // Tested before the search for '=', since a card's fields may hold that character and end in
    // the "=" shorthand.
    if (line.starts_with("card\t")) {
      const std::vector<std::string_view> parts = Split(line, '\t');
      // The word "card" and its five fields; tabs inside values are escaped, so the count is
      // exact.
      if (parts.size() != 6) Damaged();
      std::string fingerprint = Unescaped(parts[4]);
      // Compared in stored form, before unescaping, and copied here because the fingerprint is
      // moved away in the next statement.
      std::string remote = parts[5] == "=" ? fingerprint : Unescaped(parts[5]);
      state.cards.push_back({Unescaped(parts[1]), Unescaped(parts[2]), Unescaped(parts[3]), std::move(fingerprint),
                             std::move(remote)});
      continue;
    }
    // The first '=' ends the key, so a value may hold more of them unescaped, as a URL with a
    // query does.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) Damaged();
    ReadKey(state, line.substr(0, equals), Unescaped(line.substr(equals + 1)));
  }
  return state;
}

TSyncState ReadSyncState(TOpenDatabase& db) {
  std::string stored;
  if (!db.ReadEntry(kSyncEntry, stored)) return {};
  return ParseSyncState(stored);
}

void SaveRowsAndState(TOpenDatabase& db, std::string storedState) {
  db.SaveRowsWithEntry(kSyncEntry, std::move(storedState));
}

}  // namespace dorvanel::sync
