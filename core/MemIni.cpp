#include "MemIni.h"

#include "Cp1251.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace dorvanel {

bool ParseInt64(std::string_view text, std::int64_t& out) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && end == text.data() + text.size();
}

const TMemIni::Section* TMemIni::FindSection(std::string_view name) const {
  for (const Section& s : sections_)
    if (SameTextCi(s.name, name)) return &s;
  return nullptr;
}

const TMemIni::Key* TMemIni::FindKey(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  if (!s) return nullptr;
  for (const Key& k : s->keys)
    if (SameTextCi(k.name, key)) return &k;
  return nullptr;
}

TMemIni::Section& TMemIni::AddSection(std::string_view section) {
  if (const Section* s = FindSection(section)) return const_cast<Section&>(*s);
  return sections_.emplace_back(Section{std::string(section), {}});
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
  return k && ParseInt64(k->value, v) ? v : def;
}

std::int32_t TMemIni::ReadInteger(std::string_view section, std::string_view key,
                                  std::int32_t def) const {
  std::int64_t v = ReadInt64(section, key, def);
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    return def;
  return static_cast<std::int32_t>(v);
}

bool TMemIni::ReadBool(std::string_view section, std::string_view key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TMemIni::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  Section& s = AddSection(section);
  for (Key& k : s.keys)
    if (SameTextCi(k.name, key)) {
      k.value = value;
      return;
    }
  s.keys.push_back(Key{std::string(key), std::string(value)});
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
}

void TMemIni::DeleteKey(std::string_view section, std::string_view key) {
  if (const Section* found = FindSection(section)) {
    auto& keys = const_cast<Section*>(found)->keys;
    std::erase_if(keys, [&](const Key& k) { return SameTextCi(k.name, key); });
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
  if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
    current = &ini.AddSection(Trim(line.substr(1, line.size() - 2)));
    return;
  }
  if (!current) return;
  std::size_t eq = line.find('=');
  std::string_view key = Trim(line.substr(0, eq));
  std::string_view value = eq == std::string_view::npos ? std::string_view{} : Trim(line.substr(eq + 1));
  for (const TMemIni::Key& k : current->keys)
    if (SameTextCi(k.name, key)) return;
  current->keys.push_back(TMemIni::Key{std::string(key), std::string(value)});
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
    if (end < text.size() && text[end] == '\r' && i < text.size() && text[i] == '\n') ++i;
  }
  return ini;
}

}  // namespace dorvanel
