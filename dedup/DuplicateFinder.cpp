/*
 * Finds duplicate rows in one reading pass and one pass over sorted keys. Find has each row's name
 * stored in TNames and turns its numbers, addresses and name pairs into hashed entries; sorting
 * brings equal keys together as blocks. Each block then feeds TGroups, a union-find structure that
 * asks TNames whether two groups' names agree before it merges them. The names must be complete
 * before the first Join, and TGroups keeps only a reference to them.
 */
#include "DuplicateFinder.h"

#include "Cp1251Literal.h"
#include "RowKeys.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>

namespace dorvanel::dedup {

namespace {

constexpr std::size_t kTypoLeastLetters = 5;
constexpr int kProgressStep = 1 << 14;

// Good within one run only: std::hash may give other values in the next, so these must not be
// stored as RowFingerprint's are.
std::uint64_t Hash(std::string_view text) { return std::hash<std::string_view>{}(text); }

// Whether two different words differ by one letter changed, left out, added
// or swapped with its neighbour, unless it is left out or added at the end.
bool OneTypoApart(std::string_view a, std::string_view b) {
  // From here on a is the longer word, so a missing letter and an added one are the same case.
  if (a.size() < b.size()) std::swap(a, b);
  if (a == b || b.size() < kTypoLeastLetters || a.size() - b.size() > 1) return false;
  std::size_t i = 0;
  while (i < b.size() && a[i] == b[i]) ++i;
  // Skips the extra letter of a: "Иванов" and "Ивнов" part at i = 2, and "нов" follows in both.
  // When the extra letter is the last, i + 1 equals a.size() and the words stay different.
  if (a.size() != b.size()) return i + 1 < a.size() && a.substr(i + 1) == b.substr(i);
  if (a.substr(i + 1) == b.substr(i + 1)) return true;
  // Two neighbours swapped: "Петров" and "Пертов" part at i = 2, the next two letters cross over,
  // and "ов" is left in both.
  return i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] && a.substr(i + 2) == b.substr(i + 2);
}

enum class Agreement { No, Yes, WithTypo };

// What the search keeps of each row: its name, compactly.
class TNames {
 public:
  explicit TNames(int rows) : hash_(rows), wordStart_(rows + 1), surnameStart_(rows + 1) {}

  // Call once for each row, in ascending order from 0: a row's words and surname are appended to
  // shared arrays, and its end is the next row's start.
  void Set(int row, const TRowKeys& keys) {
    std::string joined;
    for (const std::string& word : keys.words) {
      joined += word;
      joined += '\0';
      words_.push_back(Hash(word));
    }
    // Setting the lowest bit keeps a real name's hash from being 0, the mark of a row without a
    // name.
    hash_[row] = joined.empty() ? 0 : Hash(joined) | 1;
    std::sort(words_.begin() + wordStart_[row], words_.end());
    wordStart_[row + 1] = static_cast<std::uint32_t>(words_.size());
    surnames_ += keys.surname;
    surnameStart_[row + 1] = surnames_.size();
  }

  std::uint64_t HashOf(int row) const { return hash_[row]; }
  std::size_t WordCount(int row) const { return wordStart_[row + 1] - wordStart_[row]; }

  // Tries the cheap tests first. A row without a name agrees with any other, so callers that must
  // tell it apart check HashOf for 0.
  Agreement Agree(int a, int b) const {
    if (hash_[a] == 0 || hash_[b] == 0 || hash_[a] == hash_[b]) return Agreement::Yes;
    if (Within(Words(a), Words(b)) || Within(Words(b), Words(a))) return Agreement::Yes;
    const std::string_view sa = Surname(a), sb = Surname(b);
    if (!OneTypoApart(sa, sb)) return Agreement::No;
    // With the misspelt surnames taken out, the other words must still fit: "Петров Иван" and
    // "Петрав Иван Ильич" leave {Иван} within {Иван, Ильич}. A surname alone leaves nothing, which
    // fits any name.
    const std::vector<std::uint64_t> ra = Without(Words(a), Hash(sa)), rb = Without(Words(b), Hash(sb));
    return Within(ra, rb) || Within(rb, ra) ? Agreement::WithTypo : Agreement::No;
  }

 private:
  using Span = std::pair<const std::uint64_t*, const std::uint64_t*>;
  Span Words(int row) const { return {words_.data() + wordStart_[row], words_.data() + wordStart_[row + 1]}; }
  std::string_view Surname(int row) const {
    return std::string_view(surnames_).substr(surnameStart_[row], surnameStart_[row + 1] - surnameStart_[row]);
  }
  static bool Within(Span part, Span whole) {
    // Both ranges must be sorted; an empty part lies within every whole.
    return std::includes(whole.first, whole.second, part.first, part.second);
  }
  static bool Within(const std::vector<std::uint64_t>& part, const std::vector<std::uint64_t>& whole) {
    return Within(Span{part.data(), part.data() + part.size()}, Span{whole.data(), whole.data() + whole.size()});
  }
  static std::vector<std::uint64_t> Without(Span words, std::uint64_t word) {
    std::vector<std::uint64_t> rest;
    for (const std::uint64_t* w = words.first; w != words.second; ++w)
      if (*w != word) rest.push_back(*w);
    return rest;
  }

  std::vector<std::uint64_t> hash_;  // 0 for a row without a name
  std::vector<std::uint32_t> wordStart_;
  std::vector<std::uint64_t> words_;  // the hashes of each row's words, sorted
  std::vector<std::size_t> surnameStart_;
  std::string surnames_;
};

// The groups as they grow: a union of rows that never joins two names that
// disagree. Each group has the row of its longest name as its face.
class TGroups {
 public:
  TGroups(const TNames& names, int rows) : names_(names), parent_(rows), reasons_(rows), face_(rows) {
    for (int r = 0; r < rows; ++r) parent_[r] = face_[r] = r;
  }

  // Compares the faces of the two groups, not rows a and b themselves. Once a nameless row has
  // joined "Иванов", the face is the named row, so a later join with "Петров" is refused and
  // changes neither group.
  void Join(int a, int b, unsigned reason) {
    a = Root(a);
    b = Root(b);
    if (a != b) {
      const Agreement agreement = names_.Agree(face_[a], face_[b]);
      if (agreement == Agreement::No) return;
      if (agreement == Agreement::WithTypo) reason |= kSurnameTypo;
      if (names_.WordCount(face_[b]) > names_.WordCount(face_[a])) face_[a] = face_[b];
      parent_[b] = a;
      // Only the root's reasons are kept up to date, so the absorbed group's are carried over
      // here.
      reasons_[a] |= reasons_[b];
    }
    reasons_[a] |= reason;
  }

  std::vector<TDuplicateGroup> Result() {
    const int rows = static_cast<int>(parent_.size());
    std::vector<int> size(rows, 0);
    for (int r = 0; r < rows; ++r) ++size[Root(r)];
    std::vector<int> slot(rows, -1);
    std::vector<TDuplicateGroup> groups;
    // Going through the rows in ascending order sorts the rows inside each group and the groups by
    // their first row.
    for (int r = 0; r < rows; ++r) {
      const int root = Root(r);
      if (size[root] < 2) continue;
      if (slot[root] < 0) {
        slot[root] = static_cast<int>(groups.size());
        groups.push_back({{}, reasons_[root]});
      }
      groups[slot[root]].rows.push_back(r);
    }
    return groups;
  }

 private:
  // Shortens the path as it climbs by pointing rows at their grandparents, so even a lookup
  // changes parent_.
  int Root(int r) {
    while (parent_[r] != r) r = parent_[r] = parent_[parent_[r]];
    return r;
  }

  const TNames& names_;
  std::vector<int> parent_;
  std::vector<unsigned> reasons_;
  std::vector<int> face_;
};

struct Entry {
  std::uint64_t key;
  int row;
  unsigned reason;
  // Ordering by row within a key puts repeated entries of one row side by side, where Find can
  // skip them.
  bool operator<(const Entry& o) const { return key != o.key ? key < o.key : row < o.row; }
};

// The kind letter keeps a phone from matching an address of the same text, and the zero byte keeps
// ("ab", "c") apart from ("a", "bc").
std::uint64_t KeyOf(char kind, std::string_view a, std::string_view b = {}) {
  std::string text(1, kind);
  text += a;
  text += '\0';
  text += b;
  return Hash(text);
}

void AddEntries(int row, const TRowKeys& keys, std::vector<Entry>& entries) {
  for (const std::string& phone : keys.phones) entries.push_back({KeyOf('T', phone), row, kSharedPhone});
  for (const std::string& email : keys.emails) entries.push_back({KeyOf('@', email), row, kSharedEmail});
  // Numbers and addresses are entered before this test, so a row with one name word or none can
  // still match by contact.
  if (keys.words.size() < 2) return;
  std::string name;
  for (const std::string& word : keys.words) name += word + ' ';
  for (const std::string& company : keys.companies) entries.push_back({KeyOf('C', name, company), row, kNameAndCompany});
  for (const std::string& city : keys.cities) entries.push_back({KeyOf('G', name, city), row, kNameAndCity});
}

// The rows of one shared number or address, sorted by row.
void JoinByContact(std::vector<int> rows, unsigned reason, const TNames& names, TGroups& groups) {
  // Equal names become neighbours and nameless rows, with hash 0, come first; one pass can then
  // join each run to its first row.
  std::sort(rows.begin(), rows.end(), [&](int a, int b) {
    return names.HashOf(a) != names.HashOf(b) ? names.HashOf(a) < names.HashOf(b) : a < b;
  });
  std::vector<int> nameless, firsts;  // the first row of each different name
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int row = rows[i];
    if (names.HashOf(row) == 0) {
      if (!nameless.empty()) groups.Join(nameless.front(), row, reason);
      nameless.push_back(row);
    } else if (firsts.empty() || names.HashOf(firsts.back()) != names.HashOf(row)) {
      firsts.push_back(row);
    } else {
      groups.Join(firsts.back(), row, reason);
    }
  }
  // Rows of the very same name are already joined by now. At the limit of 20 names the loop below
  // compares at most 190 pairs.
  if (firsts.size() > kMostNamesOnANumber) return;
  bool oneName = true;
  for (std::size_t i = 0; i < firsts.size(); ++i)
    for (std::size_t j = i + 1; j < firsts.size(); ++j) {
      const Agreement agreement = names.Agree(firsts[i], firsts[j]);
      if (agreement == Agreement::No) {
        oneName = false;
        continue;
      }
      // The typo reason is passed along because Join compares no names when both rows are already
      // in one group.
      groups.Join(firsts[i], firsts[j], agreement == Agreement::WithTypo ? reason | kSurnameTypo : reason);
    }
  // One nameless row is enough, as the others were offered to it above. If any two names disagree,
  // it stays out, since it could belong to either.
  if (oneName && !nameless.empty() && !firsts.empty()) groups.Join(firsts.front(), nameless.front(), reason);
}

}  // namespace

std::vector<std::string> ReasonTexts(unsigned reasons) {
  static const std::pair<unsigned, const char*> kTexts[] = {
      {kSharedPhone, "телефон"_cp},           {kSharedEmail, "e-mail"},
      {kNameAndCompany, "имя + организация"_cp}, {kNameAndCity, "имя + город"_cp},
      {kSurnameTypo, "опечатка в фамилии"_cp},
  };
  std::vector<std::string> texts;
  // Texts come in table order: reasons 17 (1 + 16) give "телефон" and "опечатка в фамилии".
  for (const auto& [reason, text] : kTexts)
    if (reasons & reason) texts.emplace_back(text);
  return texts;
}

std::optional<std::vector<TDuplicateGroup>> TDuplicateFinder::Find(const TTelBase& store,
                                                                   const Progress& progress) const {
  const int rows = store.RowCount();
  TRowKeyReader reader(roles_, phoneRegion_);
  TNames names(rows);
  std::vector<Entry> entries;
  TRowKeys keys;
  for (int r = 0; r < rows; ++r) {
    // Reports at row 0 and then every 16384 rows.
    if (progress && r % kProgressStep == 0 && !progress(r, rows)) return std::nullopt;
    reader.Read(store.Row(r), keys);
    names.Set(r, keys);
    AddEntries(r, keys, entries);
  }
  std::sort(entries.begin(), entries.end());
  TGroups groups(names, rows);
  std::vector<int> block;
  for (std::size_t i = 0; i < entries.size();) {
    std::size_t end = i;
    block.clear();
    for (; end < entries.size() && entries[end].key == entries[i].key; ++end)
      if (block.empty() || block.back() != entries[end].row) block.push_back(entries[end].row);
    const unsigned reason = entries[i].reason;
    if (reason == kSharedPhone || reason == kSharedEmail)
      JoinByContact(block, reason, names, groups);
    else
      for (std::size_t k = 1; k < block.size(); ++k) groups.Join(block[0], block[k], reason);
    i = end;
  }
  // The last report can stop the search too, even though all joins are done.
  if (progress && !progress(rows, rows)) return std::nullopt;
  return groups.Result();
}

// Each row moves down by the number of deleted rows below it: with 3 and 4 deleted, rows 2, 5 and
// 9 become 2, 3 and 7. The binary search relies on the ascending order of `deleted`.
void RenumberAfterDeleting(std::vector<TDuplicateGroup>& groups, const std::vector<int>& deleted) {
  for (TDuplicateGroup& group : groups)
    for (int& row : group.rows)
      row -= static_cast<int>(std::lower_bound(deleted.begin(), deleted.end(), row) - deleted.begin());
}

}  // namespace dorvanel::dedup
