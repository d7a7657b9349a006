#include "ListVar.h"
#include "Cp1251Literal.h"

#include "Cp1251.h"
#include "Errors.h"
#include "ExeFolder.h"
#include "UserMessages.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace dorvanel {
namespace {

// The one table every ListVar reads. Its entries live as long as some ListVar
// does: a store opened before the previous one is destroyed must not lose them.
// The vector itself is never destroyed, so a store destroyed among the
// statics at exit still finds it.
std::vector<TypeEntry>& Table() {
  static auto* table = new std::vector<TypeEntry>;
  return *table;
}
int gViews = 0;
std::string gCatalogPath;

// A length byte followed by `size` bytes of text and padding; a length above
// the size is taken as the size.
std::string LengthPrefixed(const char* at, std::size_t size) {
  std::size_t length = std::min<std::size_t>(static_cast<unsigned char>(at[0]), size);
  return std::string(at + 1, length);
}

TypeEntry ParseRecord(const char* record) {
  TypeEntry entry;
  entry.code = static_cast<unsigned char>(record[0]);
  entry.name = LengthPrefixed(record + 1, kTypeNameSize);
  entry.shortName = LengthPrefixed(record + 2 + kTypeNameSize, kTypeShortNameSize);
  entry.group = record[kTypeRecordSize - 1];
  return entry;
}

// The folder the catalogue was looked for in, which the message calls the
// current one: the program folder unless a path was set.
std::string FolderForMessage(const std::string& path) {
  std::error_code error;
  const std::string folder = std::filesystem::absolute(path, error).parent_path().string();
  return Utf8ToCp1251(folder).value_or(folder);
}

[[noreturn]] void ReportMissingCatalog(const std::string& path) {
  if (UserMessages* sink = GetUserMessages()) {
    sink->MessageBox("Ненайден файл \"LV\"\nТекущий каталог\n"_cp + FolderForMessage(path),
                     "Ошибка"_cp,
                     MessageButtons::OkCancel);
  }
  throw EInOutError("cannot read the field-type catalogue " + path);
}

void PutLengthPrefixed(std::string& record, std::size_t at, const std::string& text, std::size_t size) {
  std::size_t length = std::min(text.size(), size);
  record[at] = static_cast<char>(length);
  record.replace(at + 1, length, text, 0, length);
}

// Records in file order; a trailing partial record is ignored.
std::vector<TypeEntry> ReadCatalog(const std::string& path) {
  std::error_code error;
  std::ifstream file(path, std::ios::binary);
  // A folder or a device (/dev/zero) is no catalogue, and would be read for ever.
  if (!file || !std::filesystem::is_regular_file(path, error)) ReportMissingCatalog(path);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) ReportMissingCatalog(path);
  std::vector<TypeEntry> table;
  table.reserve(bytes.size() / kTypeRecordSize);
  for (std::size_t at = 0; at + kTypeRecordSize <= bytes.size(); at += kTypeRecordSize)
    table.push_back(ParseRecord(bytes.data() + at));
  return table;
}

const TypeEntry* EntryOfCode(unsigned char code) {
  for (const TypeEntry& e : Table())
    if (e.code == code) return &e;
  return nullptr;
}

// The asked name is trimmed, the stored one is not: a stored name ending in
// a space is never found.
const TypeEntry* EntryOfName(std::string_view name) {
  std::string_view asked = Trim(name);
  for (const TypeEntry& e : Table())
    if (SameTextCi(asked, e.name)) return &e;
  return nullptr;
}

// The long names of the entries that pass, each followed by CR LF.
template <typename Pred>
std::string NamesWhere(Pred pass) {
  std::string names;
  for (const TypeEntry& e : Table())
    if (pass(e)) names += e.name + "\r\n";
  return names;
}

}  // namespace

ListVar::ListVar() {
  Table() = ReadCatalog(CatalogPath());
  ++gViews;
}

ListVar::~ListVar() {
  if (--gViews == 0) Table().clear();
}

int ListVar::TypeCount() const { return static_cast<int>(Table().size()); }
unsigned char ListVar::CodeAt(int index) const { return Table().at(static_cast<std::size_t>(index)).code; }
const std::string& ListVar::NameAt(int index) const { return Table().at(static_cast<std::size_t>(index)).name; }
const std::string& ListVar::ShortNameAt(int index) const {
  return Table().at(static_cast<std::size_t>(index)).shortName;
}
char ListVar::GroupAt(int index) const { return Table().at(static_cast<std::size_t>(index)).group; }

std::string ListVar::NameOf(unsigned char code) const {
  const TypeEntry* e = EntryOfCode(code);
  return e ? e->name : std::string();
}

std::string ListVar::ShortNameOf(unsigned char code) const {
  const TypeEntry* e = EntryOfCode(code);
  return e ? e->shortName : std::string();
}

char ListVar::GroupOf(unsigned char code) const {
  const TypeEntry* e = EntryOfCode(code);
  return e ? e->group : '\0';
}

int ListVar::IndexOfName(std::string_view name) const {
  const TypeEntry* e = EntryOfName(name);
  return e ? static_cast<int>(e - Table().data()) : -1;
}

unsigned char ListVar::CodeOfName(std::string_view name) const {
  const TypeEntry* e = EntryOfName(name);
  return e ? e->code : 0;
}

char ListVar::GroupOfName(std::string_view name) const {
  const TypeEntry* e = EntryOfName(name);
  return e ? e->group : '\0';
}

std::string ListVar::AllNames() const {
  return NamesWhere([](const TypeEntry&) { return true; });
}

std::string ListVar::AllCodes() const {
  std::string codes;
  for (const TypeEntry& e : Table()) codes += static_cast<char>(e.code);
  return codes;
}

std::string ListVar::NamesOfGroup(char group) const {
  return NamesWhere([group](const TypeEntry& e) { return e.group == group; });
}

std::string EncodeTypeRecord(const TypeEntry& entry) {
  std::string record(kTypeRecordSize, '\0');
  record[0] = static_cast<char>(entry.code);
  PutLengthPrefixed(record, 1, entry.name, kTypeNameSize);
  PutLengthPrefixed(record, 2 + kTypeNameSize, entry.shortName, kTypeShortNameSize);
  record[kTypeRecordSize - 1] = entry.group;
  return record;
}

std::string CatalogPath() { return gCatalogPath.empty() ? ExeFolder() + "LV" : gCatalogPath; }

void SetCatalogPath(std::string path) { gCatalogPath = std::move(path); }

}  // namespace dorvanel
