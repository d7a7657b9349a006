#pragma once
// An ini object held in memory: the form of the base parameters, the window
// configurations and the settings file. Sections and keys keep the order in
// which they were first written and are matched ignoring letter case (system
// upper-casing). Booleans are stored as 1 and 0 and read as non-zero integers;
// a missing key, or an integer that does not parse, reads as the default.
// Lookups go through hashes of the upper-cased names, so reading n keys takes
// time in proportion to n.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dorvanel {

class TMemIni {
 public:
  struct Key {
    std::string name;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Key> keys;
  };

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def) const;
  std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const;
  std::int64_t ReadInt64(std::string_view section, std::string_view key, std::int64_t def) const;
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, std::int64_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  std::vector<std::string> SectionNames() const;
  std::vector<std::string> KeyNames(std::string_view section) const;
  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view key);
  void Clear();

  // Creates the section when missing, so an empty section is kept and written.
  // Keys are added with WriteString (or AddKey), which keep them unique.
  Section& AddSection(std::string_view section);
  // Adds the key when the section has none of that name; false when it has.
  bool AddKey(Section& section, std::string_view key, std::string_view value);
  const std::vector<Section>& Sections() const { return sections_; }

 private:
  // An open-addressing hash of names ignoring letter case: slot values are
  // positions + 1 in the vector the names live in, 0 is empty.
  class TIndex {
   public:
    template <class NameAt>
    std::size_t Find(std::string_view name, NameAt nameAt) const;
    template <class NameAt>
    void Insert(std::string_view name, std::size_t position, NameAt nameAt);
    std::size_t Size() const { return count_; }
    void Clear() {
      slots_.clear();
      count_ = 0;
    }

   private:
    std::vector<std::uint32_t> slots_;
    std::size_t count_ = 0;
  };

  const Section* FindSection(std::string_view name) const;
  Key* FindKey(const Section& section, std::string_view key) const;
  const Key* FindKey(std::string_view section, std::string_view key) const;
  TIndex& KeysOf(const Section& section) const;
  void Reindex();

  std::vector<Section> sections_;
  TIndex sectionIndex_;
  // Per section, in the order of sections_; rebuilt when a section's key count
  // no longer matches it.
  mutable std::vector<TIndex> keyIndex_;
};

// A decimal integer with an optional sign and nothing else; false otherwise
// or when it does not fit.
bool ParseInt64(std::string_view text, std::int64_t& out);

// The ini text: per section "[name]", its "key=value" lines and one empty
// line, every line ending in CR LF.
std::string IniToStream(const TMemIni& ini);

// Reads ini text; CR LF, CR or LF end a line. Lines are trimmed; empty ones
// and those starting with ";" are skipped; keys before the first section are
// ignored. A key seen twice in one section keeps its first value.
TMemIni StreamToIni(std::string_view text);

}  // namespace dorvanel
