#include "ExchangeWriters.h"

#include "Cp1251.h"
#include "CsvReader.h"
#include "Dates.h"
#include "FieldMapping.h"
#include "TelBase.h"
#include "VCardReader.h"

#include <array>
#include <map>
#include <optional>
#include <vector>

namespace dorvanel::exchange {
namespace {

// --- vCard -------------------------------------------------------------------

std::string EscapeText(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    if (c == '\\' || c == ',' || c == ';') {
      out += '\\';
      out += c;
    } else if (c == '\r' || c == '\n') {
      out += "\\n";
      if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
    } else {
      out += c;
    }
  }
  return out;
}

// A content line folded after at most 75 bytes, never inside a UTF-8 character.
std::string Folded(std::string_view line) {
  std::string out;
  std::size_t room = 75;
  while (line.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    out.append(line.substr(0, cut)).append("\r\n ");
    line.remove_prefix(cut);
    room = 74;  // the leading blank counts
  }
  return out.append(line).append("\r\n");
}

// The property head that a vCard key is written with.
std::string HeadOfKey(const std::string& key) {
  if (key == "TEL.WORK") return "TEL;TYPE=WORK,VOICE";
  if (key == "TEL.HOME") return "TEL;TYPE=HOME,VOICE";
  if (key == "TEL.CELL") return "TEL;TYPE=CELL";
  if (key == "TEL.FAX") return "TEL;TYPE=FAX";
  if (key == "EMAIL") return "EMAIL;TYPE=INTERNET";
  return key;
}

constexpr std::array<std::string_view, 3> kNameKeys = {"N.FAMILY", "N.GIVEN", "N.ADDITIONAL"};

template <std::size_t N>
std::optional<std::size_t> SlotOf(const std::array<std::string_view, N>& keys, const std::string& key) {
  for (std::size_t i = 0; i < N; ++i)
    if (keys[i] == key) return i;
  return std::nullopt;
}

class CardWriter {
 public:
  explicit CardWriter(const ListVar& types) : types_(types) {}

  // Each address value is one ADR, its text in the street component (which
  // reads back as the same one value); the row's cities go into the city
  // components in order, an ADR of its own for a city more than addresses.
  // One BDAY, of the first birthday that is a date; every other birthday is
  // kept as a NOTE "День рождения: ...".
  std::string Card(RowRef row) {
    std::array<std::string, 3> name;
    std::vector<std::string> addresses, cities;
    std::optional<std::string> birthday;
    std::string body;
    for (FieldRef field : row) {
      const std::string& key = KeyOf(field.TypeCode);
      const std::string value = Cp1251ToUtf8(field.Value);
      if (auto slot = SlotOf(kNameKeys, key); slot && name[*slot].empty() && !value.empty()) {
        name[*slot] = value;
      } else if (key == "ADR" || key == "ADR.CITY") {
        (key == "ADR" ? addresses : cities).push_back(value);
      } else if (key == "BDAY" && !birthday && IsoDate(value)) {
        birthday = IsoDate(value);
      } else if (key == "BDAY") {
        body += Folded("NOTE:" + EscapeText("День рождения: " + value));
      } else {
        body += Folded((slot ? DorvanelPropertyOf(field.TypeCode) : HeadOfKey(key)) + ":" + EscapeText(value));
      }
    }
    std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    card += Folded("N:" + EscapeText(name[0]) + ";" + EscapeText(name[1]) + ";" + EscapeText(name[2]) + ";;");
    card += Folded("FN:" + EscapeText(FullName(name, row)));
    for (std::size_t i = 0; i < std::max(addresses.size(), cities.size()); ++i)
      card += Folded("ADR:;;" + EscapeText(i < addresses.size() ? addresses[i] : "") + ";" +
                     EscapeText(i < cities.size() ? cities[i] : "") + ";;;");
    if (birthday) card += "BDAY:" + *birthday + "\r\n";
    return card + body + "END:VCARD\r\n";
  }

 private:
  const std::string& KeyOf(unsigned char code) {
    auto it = keys_.find(code);
    if (it == keys_.end()) it = keys_.emplace(code, VCardKeyOfCode(code, types_)).first;
    return it->second;
  }

  static std::string FullName(const std::array<std::string, 3>& name, RowRef row) {
    std::string full;
    for (const std::string* part : {&name[1], &name[2], &name[0]})
      if (!part->empty()) full += (full.empty() ? "" : " ") + *part;
    return full.empty() ? Cp1251ToUtf8(row[0].Value) : full;
  }

  const ListVar& types_;
  std::map<unsigned char, std::string> keys_;
};

// --- CSV ---------------------------------------------------------------------

// Quoted also when it holds another separator the reader could detect
// (CsvReader.h): outside quotes, a ';' or TAB in the header would win. A
// cell a spreadsheet would run as a formula ("=", "+", "-" or "@" first,
// maybe after apostrophes) gets an apostrophe before it, which the
// spreadsheet hides and the reader takes off.
std::string CsvCell(const std::string& utf8, bool guardFormulas) {
  const std::size_t first = utf8.find_first_not_of('\'');
  const bool formula =
      guardFormulas && first != std::string::npos && std::string_view("=+-@").find(utf8[first]) != std::string_view::npos;
  const std::string text = formula ? "'" + utf8 : utf8;
  if (text.find_first_of(",;\t\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string CsvLineOf(const std::vector<std::string>& cells, bool guardFormulas) {
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) line += (i ? "," : "") + CsvCell(cells[i], guardFormulas);
  return line + "\r\n";
}

// The header of the n-th (1-based) column of a type: its name, numbered
// from the second on, when that leads back to the type when read (a name
// can also look like another type's column or like X-DORVANEL-XX) and does
// not look like data (CsvReader.h: a line of such cells reads as a header),
// else X-DORVANEL-XX, numbered the same way.
std::string HeaderOf(unsigned char code, int n, const ListVar& types) {
  const std::string number = n == 1 ? std::string() : " " + std::to_string(n);
  const std::string name = types.NameOf(code);
  const std::string header = Cp1251ToUtf8(name) + number;
  if (!name.empty() && Trim(name) == name && CodeOfColumnName(header, types) == code && LooksLikeHeader({header}))
    return header;
  return DorvanelPropertyOf(code) + number;
}

}  // namespace

std::string ExportVCard(const TTelBase& store) {
  CardWriter writer(store.Types());
  std::string out;
  for (int r = 0; r < store.RowCount(); ++r)
    if (store.FieldCount(r) > 0) out += writer.Card(store.Row(r));
  return out;
}

std::string ExportCsv(const TTelBase& store, const CsvExportOptions& options) {
  std::vector<std::pair<unsigned char, int>> columns;  // (code, occurrence)
  auto columnOf = [&](unsigned char code, int n) {
    for (std::size_t c = 0; c < columns.size(); ++c)
      if (columns[c] == std::pair{code, n}) return c;
    columns.emplace_back(code, n);
    return columns.size() - 1;
  };
  std::vector<std::vector<std::string>> lines;
  for (int r = 0; r < store.RowCount(); ++r) {
    if (store.FieldCount(r) == 0) continue;
    std::map<unsigned char, int> seen;
    std::vector<std::string> cells;
    for (FieldRef field : store.Row(r)) {
      const std::size_t c = columnOf(field.TypeCode, ++seen[field.TypeCode]);
      if (cells.size() <= c) cells.resize(c + 1);
      cells[c] = Cp1251ToUtf8(field.Value);
    }
    lines.push_back(std::move(cells));
  }
  std::vector<std::string> header;
  for (const auto& [code, n] : columns) header.push_back(HeaderOf(code, n, store.Types()));
  std::string out = CsvLineOf(header, options.guardFormulas);
  for (std::vector<std::string>& cells : lines) {
    cells.resize(columns.size());
    out += CsvLineOf(cells, options.guardFormulas);
  }
  return out;
}

}  // namespace dorvanel::exchange
