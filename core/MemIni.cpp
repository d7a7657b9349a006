/*
 * Keeps ini data in a vector of sections, each with its vector of keys, and converts it to and
 * from text. Lookups ask a hash for a position in those vectors, and additions extend vector and
 * hash together. The hashes hold positions, not names, so erasing shifts what they point at and
 * calls for a rebuild: at once for sections, at the next lookup for keys. That lookup may be a
 * const read, so even reads can change the object.
 */
#include "MemIni.h"

#include "Cp1251.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>

namespace dorvanel {

// from_chars takes a minus but no plus, so one leading plus is dropped first. The whole text must
// be used up: "12a" returns false, though out already holds 12.
bool ParseInt64(std::string_view text, std::int64_t& out) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && end == text.data() + text.size();
}

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Names that SameTextCi holds equal must hash alike, or Find would start at the wrong slot and
// miss them.
std::uint64_t HashIgnoringCase(std::string_view name) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (char c : name) hash = (hash ^ SysUpperChar(static_cast<unsigned char>(c))) * 1099511628211ull;
  return hash;
}

}  // namespace

template <class NameAt>
std::size_t TMemIni::TIndex::Find(std::string_view name, NameAt nameAt) const {
  if (slots_.empty()) return kNone;
  const std::size_t mask = slots_.size() - 1;
  // Insert keeps the table at most half full, so the walk meets an empty slot and ends. The mask
  // works as a remainder because the size is 16 or a doubling of it.
  for (std::size_t i = HashIgnoringCase(name) & mask;; i = (i + 1) & mask) {
    if (slots_[i] == 0) return kNone;
    if (SameTextCi(nameAt(slots_[i] - 1), name)) return slots_[i] - 1;
  }
}

template <class NameAt>
void TMemIni::TIndex::Insert(std::string_view name, std::size_t position, NameAt nameAt) {
  // The first insert makes 16 slots, room for 8 names; the ninth gives 2 * 9 > 16 and doubles them
  // to 32. Old entries are placed again because their slots depend on the mask, and these nested
  // calls find room without growing.
  if (2 * (count_ + 1) > slots_.size()) {  // at most half full
    std::vector<std::uint32_t> old = std::exchange(slots_, std::vector<std::uint32_t>(std::max<std::size_t>(16, 2 * slots_.size())));
    count_ = 0;
    for (std::uint32_t slot : old)
      if (slot) Insert(nameAt(slot - 1), slot - 1, nameAt);
  }
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = HashIgnoringCase(name) & mask;
  while (slots_[i]) i = (i + 1) & mask;
  slots_[i] = static_cast<std::uint32_t>(position + 1);
  ++count_;
}

void TMemIni::Clear() {
  sections_.clear();
  Reindex();
}

void TMemIni::Reindex() {
  sectionIndex_.Clear();
  // The key hashes start empty; KeysOf fills each one when its section is next used.
  keyIndex_.assign(sections_.size(), {});
  for (std::size_t i = 0; i < sections_.size(); ++i)
    sectionIndex_.Insert(sections_[i].name, i, [this](std::size_t at) -> std::string_view { return sections_[at].name; });
}

TMemIni::TIndex& TMemIni::KeysOf(const Section& section) const {
  // The section must be an element of sections_ itself, since its place there picks the hash; a
  // copy would give a meaningless position.
  TIndex& index = keyIndex_[static_cast<std::size_t>(&section - sections_.data())];
  if (index.Size() != section.keys.size()) {
    index.Clear();
    for (std::size_t i = 0; i < section.keys.size(); ++i)
      index.Insert(section.keys[i].name, i, [&](std::size_t at) -> std::string_view { return section.keys[at].name; });
  }
  return index;
}

const TMemIni::Section* TMemIni::FindSection(std::string_view name) const {
  const std::size_t at =
      sectionIndex_.Find(name, [this](std::size_t i) -> std::string_view { return sections_[i].name; });
  return at == kNone ? nullptr : &sections_[at];
}

TMemIni::Key* TMemIni::FindKey(const Section& section, std::string_view key) const {
  const std::size_t at =
      KeysOf(section).Find(key, [&](std::size_t i) -> std::string_view { return section.keys[i].name; });
  // The const_cast lets WriteString change a value in place. Only names are hashed, so the index
  // stays right.
  return at == kNone ? nullptr : const_cast<Key*>(&section.keys[at]);
}

const TMemIni::Key* TMemIni::FindKey(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  return s ? FindKey(*s, key) : nullptr;
}

// The returned reference holds only until another section is added or any is erased, because the
// vector may move its elements.
TMemIni::Section& TMemIni::AddSection(std::string_view section) {
  if (const Section* s = FindSection(section)) return const_cast<Section&>(*s);
  sections_.push_back(Section{std::string(section), {}});
  keyIndex_.emplace_back();
  sectionIndex_.Insert(section, sections_.size() - 1,
                       [this](std::size_t i) -> std::string_view { return sections_[i].name; });
  return sections_.back();
}

bool TMemIni::AddKey(Section& section, std::string_view key, std::string_view value) {
  auto nameAt = [&](std::size_t i) -> std::string_view { return section.keys[i].name; };
  TIndex& index = KeysOf(section);
  if (index.Find(key, nameAt) != kNone) return false;
  index.Insert(key, section.keys.size(), nameAt);  // before the key, so the index stays in step
  section.keys.push_back(Key{std::string(key), std::string(value)});
  return true;
}

std::string TMemIni::ReadString(std::string_view section, std::string_view key,
                                std::string_view def) const {
  const Key* k = FindKey(section, key);
  return std::string(k ? std::string_view(k->value) : def);
}

std::int64_t TMemIni::ReadInt64(std::string_view section, std::string_view key,
                                std::int64_t def) const {
  const Key* k = FindKey(section, key);
  std::int64_t v;
  // v is read only after a successful parse, so it needs no starting value.
  return k && ParseInt64(k->value, v) ? v : def;
}

std::int32_t TMemIni::ReadInteger(std::string_view section, std::string_view key,
                                  std::int32_t def) const {
  std::int64_t v = ReadInt64(section, key, def);
  // A number that fits 64 bits but not 32 counts as unreadable: 3000000000 gives def, not a
  // wrapped value.
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    return def;
  return static_cast<std::int32_t>(v);
}

bool TMemIni::ReadBool(std::string_view section, std::string_view key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TMemIni::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  Section& s = AddSection(section);
  if (Key* k = FindKey(s, key))
    k->value = value;
  else
    AddKey(s, key, value);
}

void TMemIni::WriteInteger(std::string_view section, std::string_view key, std::int64_t value) {
  WriteString(section, key, std::to_string(value));
}

void TMemIni::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

bool TMemIni::SectionExists(std::string_view section) const {
  return FindSection(section) != nullptr;
}

bool TMemIni::ValueExists(std::string_view section, std::string_view key) const {
  return FindKey(section, key) != nullptr;
}

std::vector<std::string> TMemIni::SectionNames() const {
  std::vector<std::string> names;
  for (const Section& s : sections_) names.push_back(s.name);
  return names;
}

std::vector<std::string> TMemIni::KeyNames(std::string_view section) const {
  std::vector<std::string> names;
  if (const Section* s = FindSection(section))
    for (const Key& k : s->keys) names.push_back(k.name);
  return names;
}

void TMemIni::EraseSection(std::string_view section) {
  std::erase_if(sections_, [&](const Section& s) { return SameTextCi(s.name, section); });
  Reindex();
}

void TMemIni::DeleteKey(std::string_view section, std::string_view key) {
  if (const Section* found = FindSection(section)) {
    auto& keys = const_cast<Section*>(found)->keys;
    std::erase_if(keys, [&](const Key& k) { return SameTextCi(k.name, key); });
    keyIndex_[static_cast<std::size_t>(found - sections_.data())].Clear();  // rebuilt when next used
  }
}

std::string IniToStream(const TMemIni& ini) {
  std::string out;
  for (const TMemIni::Section& s : ini.Sections()) {
    out += '[';
    out += s.name;
    out += "]\r\n";
    for (const TMemIni::Key& k : s.keys) {
      out += k.name;
      out += '=';
      out += k.value;
      out += "\r\n";
    }
    out += "\r\n";
  }
  return out;
}

namespace {

// Adds one trimmed, non-empty line to the ini being read.
void ReadIniLine(TMemIni& ini, TMemIni::Section*& current, std::string_view line) {
  if (line.front() == ';') return;
  // Both brackets are needed: "[a]=b" ends in "b" and is read as the key "[a]".
  if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
    // Adding a section may move the others, but current is replaced in the same step, so it does
    // not dangle. A repeated section name continues the earlier section.
    current = &ini.AddSection(Trim(line.substr(1, line.size() - 2)));
    return;
  }
  if (!current) return;
  // The first equals sign splits the line: "a=b=c" gives key "a" and value "b=c". Without one, the
  // whole line is the key and the value is empty.
  std::size_t eq = line.find('=');
  std::string_view key = Trim(line.substr(0, eq));
  std::string_view value = eq == std::string_view::npos ? std::string_view{} : Trim(line.substr(eq + 1));
  ini.AddKey(*current, key, value);  // a key seen before keeps its first value
}

}  // namespace

TMemIni StreamToIni(std::string_view text) {
  TMemIni ini;
  TMemIni::Section* current = nullptr;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = text.find_first_of("\r\n", i);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = Trim(text.substr(i, end - i));
    if (!line.empty()) ReadIniLine(ini, current, line);
    i = end + 1;  // past CR or LF; a CR LF pair is one line end
    // In "a\r\nb" the CR is at 1, so i becomes 2, and the LF found there moves it on to 3.
    if (end < text.size() && text[end] == '\r' && i < text.size() && text[i] == '\n') ++i;
  }
  return ini;
}

}  // namespace dorvanel
