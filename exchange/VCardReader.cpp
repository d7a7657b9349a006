#include "VCardReader.h"

#include "TextCodec.h"
#include "TextFold.h"

#include <algorithm>
#include <optional>
#include <cstdio>
#include <set>
#include <vector>

namespace dorvanel::exchange {
namespace {

constexpr std::string_view kDorvanelPrefix = "X-DORVANEL-";

struct Property {
  std::string name;  // upper case, without its group
  std::vector<std::pair<std::string, std::string>> params;  // upper-case names
  std::string value;  // raw, as in the file after unfolding
};

bool StartsWithBlank(std::string_view line) {
  return !line.empty() && (line[0] == ' ' || line[0] == '\t');
}

// The parameter values of a name; 2.1's bare words ("WORK") are TYPE values.
std::vector<std::string> ParamValues(const Property& p, std::string_view name) {
  std::vector<std::string> values;
  for (const auto& [key, value] : p.params) {
    if (key != name) continue;
    std::string_view rest = value;
    while (true) {
      const std::size_t comma = std::min(rest.find(','), rest.size());
      if (comma > 0) values.push_back(AsciiUpper(rest.substr(0, comma)));
      if (comma == rest.size()) break;
      rest.remove_prefix(comma + 1);
    }
  }
  return values;
}

bool HasParamValue(const Property& p, std::string_view name, std::string_view value) {
  std::vector<std::string> values = ParamValues(p, name);
  return std::find(values.begin(), values.end(), value) != values.end();
}

bool IsQuotedPrintable(const Property& p) {
  return HasParamValue(p, "ENCODING", "QUOTED-PRINTABLE") || HasParamValue(p, "TYPE", "QUOTED-PRINTABLE");
}

std::string Unquoted(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return std::string(value);
}

// "group.NAME;PARAM=V;WORD:value" split at the first colon outside quotes;
// false when the line has no colon.
bool ParseHead(std::string_view line, Property& p) {
  bool quoted = false;
  std::size_t colon = std::string_view::npos;
  for (std::size_t i = 0; i < line.size() && colon == std::string_view::npos; ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) colon = i;
  }
  if (colon == std::string_view::npos) return false;
  std::string_view head = line.substr(0, colon);
  p.value = std::string(line.substr(colon + 1));
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t semi = std::min(head.find(';', start), head.size());
    parts.push_back(head.substr(start, semi - start));
    if (semi == head.size()) break;
    start = semi + 1;
  }
  std::string_view name = parts[0];
  if (std::size_t dot = name.rfind('.'); dot != std::string_view::npos) name.remove_prefix(dot + 1);
  p.name = AsciiUpper(name);
  for (std::size_t k = 1; k < parts.size(); ++k) {
    const std::size_t eq = parts[k].find('=');
    if (eq == std::string_view::npos)
      p.params.emplace_back("TYPE", Unquoted(parts[k]));
    else
      p.params.emplace_back(AsciiUpper(parts[k].substr(0, eq)), Unquoted(parts[k].substr(eq + 1)));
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

// The text of an escaped value: \\ \, \; and \n (or \N, a line break);
// a backslash before anything else stays.
std::string Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    if (next == 'n' || next == 'N')
      out += "\r\n";
    else if (next == '\\' || next == ',' || next == ';')
      out += next;
    else
      (out += '\\') += next;
  }
  return out;
}

// The components of a structured value, split at unescaped semicolons.
std::vector<std::string> Components(std::string_view text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] == '\\') {
      ++i;
      continue;
    }
    if (i == text.size() || text[i] == ';') {
      parts.push_back(Unescape(text.substr(start, i - start)));
      start = i + 1;
    }
  }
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

// Collects the cells of one card.
class CardBuilder {
 public:
  explicit CardBuilder(ExchangeTable& table) : table_(table) {}

  void Add(const Property& p) {
    std::string value = DecodedValue(p);
    const std::string& n = p.name;
    if (n == "N") {
      table_.structuredNames = true;
      Parts(Components(value), {"N.FAMILY", "N.GIVEN", "N.ADDITIONAL", "N.PREFIX", "N.SUFFIX"});
    } else if (n == "ADR") {
      std::vector<std::string> parts = Components(value);
      Cell("ADR", Joined(parts, 0, 3, ", "));
      parts.erase(parts.begin(), parts.begin() + std::min<std::size_t>(3, parts.size()));
      Parts(parts, {"ADR.CITY", "ADR.REGION", "ADR.POSTCODE", "ADR.COUNTRY"});
    } else if (n == "ORG") {
      std::vector<std::string> parts = Components(value);
      Cell("ORG", parts.empty() ? "" : parts[0]);
      Cell("ORG.UNIT", Joined(parts, 1, parts.size(), "; "));
    } else if (n == "TEL") {
      std::string number = Unescape(value);
      if (HasParamValue(p, "VALUE", "URI") && AsciiUpper(number.substr(0, 4)) == "TEL:") number.erase(0, 4);
      Cell(TelephoneColumn(p), number);
    } else if (n == "FN" || n == "TITLE" || n == "EMAIL" || n == "URL" || n == "NOTE" || n == "BDAY" ||
               CodeOfDorvanelProperty(n) != 0) {
      Cell(n, Unescape(value));
    } else {
      ++table_.skippedProperties[n];
    }
  }

  ExchangeRecord Take() { return std::move(record_); }

 private:
  static std::string DecodedValue(const Property& p) {
    std::string raw = IsQuotedPrintable(p) ? DecodeQuotedPrintable(p.value) : p.value;
    std::vector<std::string> charset = ParamValues(p, "CHARSET");
    return DecodeCharset(raw, charset.empty() ? "" : charset.front());
  }

  void Parts(const std::vector<std::string>& parts, std::initializer_list<const char*> keys) {
    std::size_t i = 0;
    for (const char* key : keys) {
      if (i < parts.size()) Cell(key, parts[i]);
      ++i;
    }
  }

  void Cell(std::string_view key, std::string text) {
    if (!text.empty()) record_.push_back({table_.ColumnOf(key), std::move(text)});
  }

  ExchangeTable& table_;
  ExchangeRecord record_;
};

// One logical line from lines[i] on: folded continuations joined (2.1 keeps
// the blank, later versions drop it) and quoted-printable soft breaks
// followed. False when the line is no property.
bool NextProperty(const std::vector<std::string_view>& lines, std::size_t& i, bool v21, Property& p) {
  std::string line(lines[i++]);
  while (i < lines.size() && StartsWithBlank(lines[i])) line += lines[i++].substr(v21 ? 0 : 1);
  if (!ParseHead(line, p)) return false;
  if (!IsQuotedPrintable(p)) return true;
  while (!p.value.empty() && p.value.back() == '=' && i < lines.size()) {
    p.value.pop_back();
    p.value += lines[i++];
  }
  return true;
}

}  // namespace

bool LooksLikeVCard(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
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

ExchangeTable ReadVCards(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  const std::vector<std::string_view> lines = SplitLines(bytes);
  ExchangeTable table;
  table.vcard = true;
  std::optional<CardBuilder> card;
  int depth = 0;  // cards inside a card (2.1's AGENT) are skipped whole
  bool v21 = false;
  for (std::size_t i = 0; i < lines.size();) {
    Property p;
    if (!NextProperty(lines, i, v21, p)) continue;
    const std::string value = AsciiUpper(p.value);
    if (p.name == "BEGIN" && value == "VCARD") {
      if (depth++ == 0) card.emplace(table), v21 = false;
    } else if (p.name == "END" && value == "VCARD" && depth > 0) {
      if (--depth == 0 && card) table.records.push_back(card->Take()), card.reset();
    } else if (depth == 1 && card) {
      if (p.name == "VERSION")
        v21 = p.value == "2.1";
      else
        card->Add(p);
    }
  }
  return table;
}

}  // namespace dorvanel::exchange
