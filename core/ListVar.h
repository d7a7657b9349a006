#pragma once
// The field-type catalogue: what each one-byte type code means. One table per
// process, loaded from the file LV next to the executable; every ListVar object
// is a view of that same table. The row store makes one when a database opens
// (reloading the file); when the last view goes, the table is emptied.

#include <cstdint>
#include <string>
#include <string_view>

namespace dorvanel {

struct TypeEntry {
  unsigned char code = 0;
  std::string name;       // long name, at most 50 bytes
  std::string shortName;  // at most 20 bytes
  char group = 0;         // '1' one line, '2' several lines, '3' a file
};

// One LV record is 74 bytes: code, length + 50 bytes of long name,
// length + 20 bytes of short name, group.
inline constexpr std::size_t kTypeRecordSize = 74;
inline constexpr std::size_t kTypeNameSize = 50;
inline constexpr std::size_t kTypeShortNameSize = 20;

// The LV record of an entry (padded with zero bytes); names longer than their
// room are cut.
std::string EncodeTypeRecord(const TypeEntry& entry);

class ListVar {
 public:
  // Loads CatalogPath(); on failure shows the message box through the user
  // message sink (UserMessages.h) and throws EInOutError.
  ListVar();
  ~ListVar();
  ListVar(const ListVar&) = delete;
  ListVar& operator=(const ListVar&) = delete;

  int TypeCount() const;
  unsigned char CodeAt(int index) const;
  const std::string& NameAt(int index) const;
  const std::string& ShortNameAt(int index) const;
  char GroupAt(int index) const;

  std::string NameOf(unsigned char code) const;
  std::string ShortNameOf(unsigned char code) const;
  char GroupOf(unsigned char code) const;
  int IndexOfName(std::string_view name) const;
  unsigned char CodeOfName(std::string_view name) const;
  char GroupOfName(std::string_view name) const;

  std::string AllNames() const;
  std::string AllCodes() const;
  std::string NamesOfGroup(char group) const;
};

// The catalogue file: ExeFolder() + "LV" unless a path was set (the
// command-line tool's --lv).
std::string CatalogPath();
void SetCatalogPath(std::string path);

}  // namespace dorvanel
