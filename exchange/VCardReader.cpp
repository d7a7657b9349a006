#include "VCardReader.h"

#include "Dates.h"
#include "TextCodec.h"
#include "TextFold.h"

#include <algorithm>
#include <thread>
#include <optional>
#include <cstdio>
#include <set>
#include <vector>

namespace dorvanel::exchange {
namespace {

constexpr std::string_view kDorvanelPrefix = "X-DORVANEL-";

// One property of a card. The views point into the file or into `line`,
// which holds the property when it had to be unfolded.
struct Property {
  std::string name;  // upper case, without its group
  std::vector<std::pair<std::string, std::string_view>> params;  // upper-case names
  std::string_view value;  // raw, as in the file after unfolding
  std::string line;
  std::string joined;  // the value with its quoted-printable soft breaks followed
};

bool StartsWithBlank(std::string_view line) {
  return !line.empty() && (line[0] == ' ' || line[0] == '\t');
}

bool SameAscii(std::string_view a, std::string_view upper) {
  if (a.size() != upper.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char c = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 'a' + 'A') : a[i];
    if (c != upper[i]) return false;
  }
  return true;
}

// Calls each(value) for the comma-separated values of the parameters of a
// name; 2.1's bare words ("WORK") are TYPE values.
template <class Each>
void ForEachParamValue(const Property& p, std::string_view name, Each each) {
  for (const auto& [key, value] : p.params) {
    if (key != name) continue;
    std::string_view rest = value;
    while (true) {
      const std::size_t comma = std::min(rest.find(','), rest.size());
      if (comma > 0) each(rest.substr(0, comma));
      if (comma == rest.size()) break;
      rest.remove_prefix(comma + 1);
    }
  }
}

std::vector<std::string> ParamValues(const Property& p, std::string_view name) {
  std::vector<std::string> values;
  ForEachParamValue(p, name, [&](std::string_view v) { values.push_back(AsciiUpper(v)); });
  return values;
}

bool HasParamValue(const Property& p, std::string_view name, std::string_view upperValue) {
  bool found = false;
  ForEachParamValue(p, name, [&](std::string_view v) { found = found || SameAscii(v, upperValue); });
  return found;
}

bool IsQuotedPrintable(const Property& p) {
  return HasParamValue(p, "ENCODING", "QUOTED-PRINTABLE") || HasParamValue(p, "TYPE", "QUOTED-PRINTABLE");
}

std::string_view Unquoted(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return value;
}

// "group.NAME;PARAM=V;WORD:value" split at the first colon outside quotes;
// false when the line has no colon.
bool ParseHead(std::string_view line, Property& p) {
  std::size_t colon = line.find(':');
  if (const std::size_t quote = line.find('"'); quote < colon) {
    bool quoted = false;
    colon = std::string_view::npos;
    for (std::size_t i = 0; i < line.size() && colon == std::string_view::npos; ++i) {
      if (line[i] == '"') quoted = !quoted;
      if (line[i] == ':' && !quoted) colon = i;
    }
  }
  if (colon == std::string_view::npos) return false;
  std::string_view head = line.substr(0, colon);
  p.value = line.substr(colon + 1);
  const std::size_t firstSemi = std::min(head.find(';'), head.size());
  std::string_view name = head.substr(0, firstSemi);
  if (std::size_t dot = name.rfind('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
  p.name = AsciiUpper(name);
  for (std::size_t start = firstSemi + 1; start <= head.size();) {
    const std::size_t semi = std::min(head.find(';', start), head.size());
    const std::string_view part = head.substr(start, semi - start);
    const std::size_t eq = part.find('=');
    if (eq == std::string_view::npos)
      p.params.emplace_back("TYPE", Unquoted(part));
    else
      p.params.emplace_back(AsciiUpper(part.substr(0, eq)), Unquoted(part.substr(eq + 1)));
    start = semi + 1;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string DecodeQuotedPrintable(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool escape = text[i] == '=' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
                        HexDigit(text[i + 2]) >= 0;
    if (!escape) {
      out += text[i];
      continue;
    }
    out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
    i += 2;
  }
  return out;
}

// The text of an escaped value: \n and \N are a line break; in 3.0 and 4.0
// a backslash before anything else stands for that character ("\:" is
// ":"), in 2.1, which escapes only \\ \; and \, (and whose values hold
// Windows paths), a backslash before anything else stays.
std::string Unescape(std::string_view text, bool v21) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t slash = std::min(text.find('\\', i), text.size());
    out.append(text.substr(i, slash - i));
    if (slash + 1 >= text.size()) {  // no escape left; a last backslash stays
      out.append(text.substr(slash));
      break;
    }
    const char next = text[slash + 1];
    if (next == 'n' || next == 'N')
      out += "\r\n";
    else if (!v21 || next == '\\' || next == ',' || next == ';')
      out += next;
    else
      (out += '\\') += next;
    i = slash + 2;
  }
  return out;
}

// The components of a structured value, split at unescaped semicolons.
std::vector<std::string> Components(std::string_view text, bool v21) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == ';') {
      parts.push_back(Unescape(text.substr(start, i - start), v21));
      start = i + 1;
    }
  }
  parts.push_back(Unescape(text.substr(std::min(start, text.size())), v21));
  return parts;
}

std::string Joined(const std::vector<std::string>& parts, std::size_t from, std::size_t to,
                   std::string_view separator) {
  std::string out;
  for (std::size_t i = from; i < std::min(to, parts.size()); ++i) {
    if (parts[i].empty()) continue;
    if (!out.empty()) out += separator;
    out += parts[i];
  }
  return out;
}

std::string TelephoneColumn(const Property& p) {
  std::vector<std::string> types = ParamValues(p, "TYPE");
  auto has = [&](std::string_view t) { return std::find(types.begin(), types.end(), t) != types.end(); };
  if (has("FAX")) return "TEL.FAX";
  if (has("CELL") || has("MOBILE") || has("IPHONE")) return "TEL.CELL";
  if (has("WORK")) return "TEL.WORK";
  if (has("HOME")) return "TEL.HOME";
  return "TEL";
}

// The components of ADR: post box, extended address, street, city, region,
// postcode, country.
constexpr std::size_t kAdrCity = 3;

// Collects the cells of one card.
class CardBuilder {
 public:
  CardBuilder(ExchangeTable& table, TCharsetDecoder& charsets) : table_(table), charsets_(charsets) {}

  void SetVersion21(bool v21) { v21_ = v21; }
  bool Version21() const { return v21_; }

  void Add(const Property& p) {
    const std::string_view n = p.name;  // compared by length first
    const bool known = n == "N" || n == "ADR" || n == "ORG" || n == "TEL" || n == "FN" || n == "TITLE" ||
                       n == "EMAIL" || n == "URL" || n == "NOTE" || n == "BDAY" || CodeOfDorvanelProperty(n) != 0;
    if (!known) {
      ++table_.skippedProperties[p.name];
      return;
    }
    const std::optional<std::string_view> decoded = DecodedValue(p);
    if (!decoded) return;
    const std::string_view value = *decoded;
    if (n == "N") {
      table_.structuredNames = true;
      Parts(Components(value, v21_), {"N.FAMILY", "N.GIVEN", "N.ADDITIONAL", "N.PREFIX", "N.SUFFIX"});
    } else if (n == "ADR") {
      AddAddress(Components(value, v21_));
    } else if (n == "ORG") {
      std::vector<std::string> parts = Components(value, v21_);
      Cell("ORG", parts.empty() ? "" : parts[0]);
      Cell("ORG.UNIT", Joined(parts, 1, parts.size(), "; "));
    } else if (n == "TEL") {
      std::string number = Unescape(value, v21_);
      if (HasParamValue(p, "VALUE", "URI") && AsciiUpper(number.substr(0, 4)) == "TEL:") number.erase(0, 4);
      Cell(TelephoneColumn(p), number);
    } else if (n == "BDAY" && IsEmptyDate(value)) {
      ++table_.changes.emptyDates;
    } else if (value.find('\\') == std::string_view::npos) {
      Cell(n, value);
    } else {
      Cell(n, Unescape(value, v21_));
    }
  }

  ExchangeRecord Take() { return std::move(record_); }

 private:
  // The address is one value: every component but the city joined in the
  // order they are read (post box, extended, street, region, postcode,
  // country); the city goes to its own column.
  void AddAddress(std::vector<std::string> parts) {
    std::string city;
    if (parts.size() > kAdrCity) city = std::move(parts[kAdrCity]), parts[kAdrCity].clear();
    Cell("ADR", Joined(parts, 0, parts.size(), ", "));
    Cell("ADR.CITY", city);
  }

  // The value as UTF-8: a view of the file's text when it is UTF-8 already,
  // else of the decoded text, valid until the next property.
  std::optional<std::string_view> DecodedValue(const Property& p) {
    const bool qp = IsQuotedPrintable(p);
    std::string_view name;
    ForEachParamValue(p, "CHARSET", [&](std::string_view v) { name = name.empty() ? v : name; });
    if (!qp && name.empty() && IsValidUtf8(p.value)) return p.value;
    const std::string quoted = qp ? DecodeQuotedPrintable(p.value) : std::string();
    std::optional<std::string> text = charsets_.Decode(qp ? std::string_view(quoted) : p.value, name);
    if (!text) {
      ++table_.changes.unknownCharsets[AsciiUpper(name)];
      return std::nullopt;
    }
    decoded_ = std::move(*text);
    return decoded_;
  }

  void Parts(const std::vector<std::string>& parts, std::initializer_list<const char*> keys) {
    std::size_t i = 0;
    for (const char* key : keys) {
      if (i < parts.size()) Cell(key, parts[i]);
      ++i;
    }
  }

  void Cell(std::string_view key, std::string_view text) {
    if (!text.empty()) record_.push_back({table_.ColumnOf(key), table_.Keep(text)});
  }

  ExchangeTable& table_;
  TCharsetDecoder& charsets_;
  ExchangeRecord record_;
  std::string decoded_;
  bool v21_ = false;
};

// One logical line from lines[i] on: folded continuations joined (2.1 keeps
// the blank, later versions drop it) and quoted-printable soft breaks
// followed. False when the line is no property.
bool NextProperty(const std::vector<std::string_view>& lines, std::size_t& i, bool v21, Property& p) {
  std::string_view line = lines[i++];
  if (i < lines.size() && StartsWithBlank(lines[i])) {
    p.line = line;
    while (i < lines.size() && StartsWithBlank(lines[i])) p.line += lines[i++].substr(v21 ? 0 : 1);
    line = p.line;
  }
  if (!ParseHead(line, p)) return false;
  if (p.value.empty() || p.value.back() != '=' || !IsQuotedPrintable(p)) return true;
  p.joined = p.value;
  while (!p.joined.empty() && p.joined.back() == '=' && i < lines.size()) {
    p.joined.pop_back();
    p.joined += lines[i++];
  }
  p.value = p.joined;
  return true;
}

}  // namespace

bool LooksLikeVCard(std::string_view bytes) {
  const std::string head = WideToUtf8(bytes.substr(0, 256));
  bytes = head;
  bytes = WithoutUtf8Mark(bytes);
  const std::size_t start = bytes.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return false;
  return AsciiUpper(bytes.substr(start, 11)) == "BEGIN:VCARD";
}

std::string DorvanelPropertyOf(unsigned char code) {
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02X", code);
  return std::string(kDorvanelPrefix) + hex;
}

unsigned char CodeOfDorvanelProperty(std::string_view key) {
  if (key.size() != kDorvanelPrefix.size() + 2 || AsciiUpper(key.substr(0, kDorvanelPrefix.size())) != kDorvanelPrefix)
    return 0;
  const int hi = HexDigit(key[kDorvanelPrefix.size()]), lo = HexDigit(key[kDorvanelPrefix.size() + 1]);
  return hi < 0 || lo < 0 ? 0 : static_cast<unsigned char>(hi * 16 + lo);
}

namespace {

// The cards of UTF-8 text, read one after another.
ExchangeTable ReadCardsInOrder(std::string_view bytes) {
  const std::vector<std::string_view> lines = SplitLines(bytes);
  ExchangeTable table;
  table.vcard = true;
  TCharsetDecoder charsets;
  std::optional<CardBuilder> card;
  Property p;
  int depth = 0;  // cards inside a card (2.1's AGENT) are skipped whole
  for (std::size_t i = 0; i < lines.size();) {
    if (lines[i].find_first_not_of(" \t") == std::string_view::npos) {
      ++i;
      continue;
    }
    p.params.clear();  // one property object for all: its buffers are kept
    if (!NextProperty(lines, i, card && card->Version21(), p)) {
      ++table.changes.strayLines;
      continue;
    }
    const bool vcardValue = SameAscii(p.value, "VCARD");
    if (p.name == "BEGIN" && vcardValue) {
      if (depth++ == 0) card.emplace(table, charsets);
      else if (depth == 2) ++table.changes.innerCards;
    } else if (p.name == "END" && vcardValue && depth > 0) {
      if (--depth == 0) table.records.push_back(card->Take()), card.reset();
    } else if (depth == 0) {
      ++table.changes.strayLines;
    } else if (depth == 1) {
      if (p.name == "VERSION")
        card->SetVersion21(p.value == "2.1");
      else
        card->Add(p);
    }
  }
  if (card) {  // the file ends inside a card: what it holds is kept
    table.records.push_back(card->Take());
    ++table.changes.unterminatedCards;
  }
  return table;
}

bool IsEndLine(std::string_view line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  return SameAscii(line, "END:VCARD");
}

// Where the text can be cut into `parts` runs of whole cards: before a line
// "BEGIN:VCARD" whose last non-blank line before it is "END:VCARD", the first
// such after each even share. A cut that falls inside a card after all (two
// cards inside one) is found when the runs are read.
std::vector<std::string_view> CardRuns(std::string_view text, std::size_t parts) {
  std::vector<std::string_view> runs;
  std::size_t start = 0;
  for (std::size_t k = 1; k < parts; ++k) {
    std::size_t at = std::max(start, text.size() * k / parts);
    for (;; ++at) {
      at = text.find("BEGIN:VCARD", at);
      if (at == std::string_view::npos) break;
      if (at == 0 || (text[at - 1] != '\n' && text[at - 1] != '\r')) continue;
      std::size_t end = at;  // the end of the last non-blank line before
      while (end > start && std::string_view(" \t\r\n").find(text[end - 1]) != std::string_view::npos) --end;
      const std::size_t lineStart = text.find_last_of("\r\n", end == 0 ? 0 : end - 1);
      const std::size_t from = lineStart == std::string_view::npos || end == 0 ? 0 : lineStart + 1;
      if (end > start && IsEndLine(text.substr(from, end - from))) break;
    }
    if (at == std::string_view::npos) break;
    runs.push_back(text.substr(start, at - start));
    start = at;
  }
  runs.push_back(text.substr(start));
  return runs;
}

// The tables of consecutive runs as one: columns by name in order of first
// appearance, records in order, every count summed; the texts stay where
// they are.
ExchangeTable JoinedTables(std::vector<ExchangeTable>& parts) {
  ExchangeTable table;
  table.vcard = true;
  for (ExchangeTable& part : parts) {
    std::vector<std::size_t> columnOf(part.columns.size());
    for (std::size_t c = 0; c < part.columns.size(); ++c) columnOf[c] = table.ColumnOf(part.columns[c]);
    for (ExchangeRecord& record : part.records) {
      for (ExchangeCell& cell : record) cell.column = columnOf[cell.column];
      table.records.push_back(std::move(record));
    }
    for (const auto& [name, n] : part.skippedProperties) table.skippedProperties[name] += n;
    ReadChanges& to = table.changes;
    const ReadChanges& from = part.changes;
    for (const auto& [name, n] : from.unknownCharsets) to.unknownCharsets[name] += n;
    to.emptyDates += from.emptyDates;
    to.unterminatedCards += from.unterminatedCards;
    to.strayLines += from.strayLines;
    to.innerCards += from.innerCards;
    table.structuredNames = table.structuredNames || part.structuredNames;
    table.texts->Adopt(std::move(*part.texts));
  }
  return table;
}

}  // namespace

// A large file is read in runs of whole cards on several threads (cards are
// independent), and the runs' tables joined; when a cut fell inside a card,
// the file is read again in one run.
ExchangeTable ReadVCards(std::string_view bytes) {
  const std::string wide = IsWide(DetectEncoding(bytes.substr(0, 4096))) ? WideToUtf8(bytes) : std::string();
  if (!wide.empty()) bytes = wide;
  bytes = WithoutUtf8Mark(bytes);
  constexpr std::size_t kRunBytes = std::size_t{4} << 20, kMostRuns = 8;
  const std::size_t wanted = std::min<std::size_t>({bytes.size() / kRunBytes + 1, kMostRuns,
                                                     std::max(1u, std::thread::hardware_concurrency())});
  const std::vector<std::string_view> runs = CardRuns(bytes, wanted);
  if (runs.size() == 1) return ReadCardsInOrder(bytes);
  std::vector<ExchangeTable> parts(runs.size());
  {
    std::vector<std::jthread> readers;
    for (std::size_t k = 0; k < runs.size(); ++k) readers.emplace_back([&, k] { parts[k] = ReadCardsInOrder(runs[k]); });
  }
  for (std::size_t k = 0; k + 1 < parts.size(); ++k)
    if (parts[k].changes.unterminatedCards) return ReadCardsInOrder(bytes);
  return JoinedTables(parts);
}

}  // namespace dorvanel::exchange
