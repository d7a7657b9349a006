#include "CsvReader.h"

#include "Dates.h"
#include "FieldMapping.h"

#include <algorithm>
#include <array>
#include <climits>
#include <deque>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_set>

namespace dorvanel::exchange {
namespace {

bool LineBreakAt(std::string_view text, std::size_t i) { return text[i] == '\r' || text[i] == '\n'; }

// Past a line break at i (CR LF counts as one).
std::size_t SkipLineBreak(std::string_view text, std::size_t i) {
  if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') return i + 2;
  return i + 1;
}

std::string_view FirstLine(std::string_view text) {
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (!quoted && LineBreakAt(text, i)) return text.substr(0, i);
  }
  return text;
}

bool IsNumber(std::string_view cell) {
  cell = cell.substr(0, cell.find_last_not_of(' ') + 1);
  if (cell.empty()) return false;
  return std::all_of(cell.begin(), cell.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == ' ' || c == '(' || c == ')' || c == '.';
  });
}

std::string TrimmedSpaces(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// Reads the records of CSV text one at a time: Next fills `cells` with the
// next record's cells (true) or finds the text at its end (false). A cell is
// a view into the text (a quoted one without its quotes), or, when quotes
// inside it are doubled, into a copy kept until the next record.
class CsvScanner {
 public:
  using Cells = std::vector<std::string_view>;

  CsvScanner(std::string_view text, char separator) : text_(text), separator_(separator) {
    stop_['\r'] = stop_['\n'] = true;
    stop_[static_cast<unsigned char>(separator)] = true;
  }

  bool Next(Cells& cells) {
    cells.clear();
    built_.clear();
    if (i_ >= text_.size()) return false;
    while (true) {
      cells.push_back(Cell());
      if (i_ >= text_.size()) return true;
      if (text_[i_] == separator_) {
        ++i_;
        if (i_ >= text_.size()) {  // a separator ends the text: one more, empty cell
          cells.emplace_back();
          return true;
        }
        continue;
      }
      i_ = SkipLineBreak(text_, i_);  // at a line break
      return true;
    }
  }

 private:
  std::size_t UnquotedEnd(std::size_t from) const {
    while (from < text_.size() && !stop_[static_cast<unsigned char>(text_[from])]) ++from;
    return from;
  }

  // One cell from i_ on, leaving i_ at its separator, line break or the end.
  std::string_view Cell() {
    const std::size_t start = i_;
    if (i_ >= text_.size() || text_[i_] != '"') {
      i_ = UnquotedEnd(i_);
      return text_.substr(start, i_ - start);
    }
    const std::size_t quote = text_.find('"', start + 1);
    if (quote == std::string_view::npos) {  // open to the end: the rest is the cell's
      i_ = text_.size();
      return text_.substr(start + 1);
    }
    if (quote + 1 >= text_.size() || stop_[static_cast<unsigned char>(text_[quote + 1])]) {
      i_ = quote + 1;
      return text_.substr(start + 1, quote - start - 1);
    }
    return Built();
  }

  // A quoted cell with doubled quotes or text after its closing quote.
  std::string_view Built() {
    std::string& cell = built_.emplace_back();
    ++i_;
    while (true) {
      const std::size_t quote = text_.find('"', i_);
      if (quote == std::string_view::npos) {
        cell.append(text_.substr(i_));
        i_ = text_.size();
        return cell;
      }
      cell.append(text_.substr(i_, quote - i_));
      i_ = quote + 1;
      if (i_ >= text_.size() || text_[i_] != '"') break;
      cell += '"';
      ++i_;
    }
    // What follows the closing quote: quotes are text here.
    const std::size_t end = UnquotedEnd(i_);
    cell.append(text_.substr(i_, end - i_));
    i_ = end;
    return cell;
  }

  std::string_view text_;
  char separator_;
  std::array<bool, 256> stop_{};
  std::size_t i_ = 0;
  std::deque<std::string> built_;  // a deque: a view of one stays valid as more are added
};

// A spreadsheet runs a cell that starts with one of these as a formula;
// the export writes such a cell with an apostrophe before it, which a
// spreadsheet does not show, and so it is read without it.
bool StartsLikeFormula(std::string_view text) {
  const std::size_t first = text.find_first_not_of('\'');
  return first != std::string_view::npos && std::string_view("=+-@").find(text[first]) != std::string_view::npos;
}

// The text of the bytes as UTF-8, kept only when it had to be decoded.
struct CsvText {
  std::string decoded;
  std::string_view text;
};

CsvText Decoded(std::string_view bytes, TextEncoding encoding) {
  CsvText out;
  if (encoding == TextEncoding::Utf8) {
    out.text = WithoutUtf8Mark(bytes);
  } else {
    out.decoded = DecodeText(bytes, encoding);
    out.text = out.decoded;
  }
  return out;
}

// --- what the programs write beyond plain columns -----------------------------

// Google's "Phone 1 - Value" with "Phone 1 - Type" beside it: each value goes
// to a column named by its type, "Phone 1 - Value (Mobile)", which the
// mapping reads as any header; several values in one cell (" ::: ") are split.
void SplitTypedValues(ExchangeTable& table) {
  constexpr std::string_view kValue = " - VALUE", kSeparator = " ::: ";
  std::unordered_map<std::string, std::size_t> typeColumns;  // "PHONE 1" -> its type column
  std::vector<std::size_t> valueColumns;
  for (std::size_t c = 0; c < table.columns.size(); ++c) {
    const std::string name = AsciiUpper(table.columns[c]);
    if (name.ends_with(" - TYPE")) typeColumns.emplace(name.substr(0, name.size() - 7), c);
    if (name.ends_with(kValue)) valueColumns.push_back(c);
  }
  if (valueColumns.empty()) return;
  std::unordered_map<std::size_t, std::size_t> typeOfValue;
  for (std::size_t c : valueColumns) {
    const std::string name = AsciiUpper(table.columns[c]);
    auto it = typeColumns.find(name.substr(0, name.size() - kValue.size()));
    typeOfValue.emplace(c, it == typeColumns.end() ? table.columns.size() : it->second);
  }
  for (ExchangeRecord& record : table.records) {
    // The type of each typed value, read before any cell moves.
    std::vector<std::string> types(record.size());
    bool typedValues = false;
    for (std::size_t i = 0; i < record.size(); ++i) {
      auto typed = typeOfValue.find(record[i].column);
      if (typed == typeOfValue.end()) continue;
      typedValues = true;
      for (const ExchangeCell& other : record)
        if (other.column == typed->second) types[i] = std::string(other.text);
      types[i].erase(0, types[i].find_first_not_of("* "));  // "* Home": the primary one
    }
    if (!typedValues) continue;
    ExchangeRecord out;
    out.reserve(record.size());
    for (std::size_t i = 0; i < record.size(); ++i) {
      ExchangeCell& cell = record[i];
      if (!typeOfValue.contains(cell.column)) {
        out.push_back(std::move(cell));
        continue;
      }
      const std::size_t column =
          types[i].empty() ? cell.column : table.ColumnOf(table.columns[cell.column] + " (" + types[i] + ")");
      std::string_view rest = cell.text;
      std::size_t parts = 0;
      for (std::size_t cut; (cut = rest.find(kSeparator)) != std::string_view::npos; rest.remove_prefix(cut + kSeparator.size()))
        if (cut > 0) out.push_back({column, rest.substr(0, cut)}), ++parts;
      if (parts == 0) {
        out.push_back({column, cell.text});
        continue;
      }
      if (!rest.empty()) out.push_back({column, rest});
      ++table.changes.splitValues;
    }
    record = std::move(out);
  }
}

// The date parts in separate columns (Thunderbird's "Birth Year", "Birth
// Month", "Birth Day") become one date "YYYY-MM-DD" (or "--MM-DD" without a
// year, "YYYY-MM" or "YYYY" without a day) in a column of its own. Parts
// that make no date stay where they are.
// A positive number of at most `most` digits, two digits at least.
std::optional<std::string> DatePart(const std::string& text, std::size_t most) {
  if (text.empty() || text.size() > most || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
      std::stoi(text) == 0)
    return std::nullopt;
  return text.size() == 1 ? "0" + text : text;
}

// The date of a year, a month and a day ("" each when missing); empty when
// they make none.
std::string DateOfParts(const std::string& yearText, const std::string& monthText, const std::string& dayText) {
  const auto year = DatePart(yearText, 4), month = DatePart(monthText, 2), day = DatePart(dayText, 2);
  if (month && day) return (year ? *year : "-") + "-" + *month + "-" + *day;
  if (!year || !dayText.empty()) return {};
  if (month) return *year + "-" + *month;
  return monthText.empty() ? *year : std::string();
}

void JoinDateParts(ExchangeTable& table) {
  std::optional<std::size_t> part[3];  // year, month, day
  for (std::size_t c = 0; c < table.columns.size(); ++c)
    if (std::optional<int> which = BirthDatePart(table.columns[c])) part[*which] = c;
  if (!part[0] && !part[1]) return;  // "День рождения" alone is a whole date
  auto isPart = [&](std::size_t column) {
    return std::any_of(std::begin(part), std::end(part), [&](const auto& p) { return p && *p == column; });
  };
  std::optional<std::size_t> joined;
  for (ExchangeRecord& record : table.records) {
    std::string text[3];
    for (const ExchangeCell& cell : record)
      for (int p = 0; p < 3; ++p)
        if (part[p] && cell.column == *part[p]) text[p] = TrimmedSpaces(cell.text);
    const std::string date = DateOfParts(text[0], text[1], text[2]);
    if (date.empty()) continue;
    if (!joined) joined = table.ColumnOf("Birthday (Birth Year, Month, Day)");
    std::erase_if(record, [&](const ExchangeCell& cell) { return isPart(cell.column); });
    record.push_back({*joined, table.Keep(date)});
    ++table.changes.joinedDates;
  }
}

// The parts of one address in columns of their own (FieldMapping.h) become
// one value, joined by ", " in reading order, in the first part's column.
void JoinAddressParts(ExchangeTable& table) {
  std::map<std::string, std::vector<std::pair<int, std::size_t>>> addresses;  // (order, column)
  for (std::size_t c = 0; c < table.columns.size(); ++c)
    if (std::optional<AddressPart> part = AddressPartOf(table.columns[c])) addresses[part->address].emplace_back(part->order, c);
  std::vector<std::size_t> addressOf(table.columns.size(), SIZE_MAX), orderOf(table.columns.size());
  std::vector<std::size_t> firstColumn;
  for (auto& [name, parts] : addresses) {
    if (parts.size() < 2) continue;
    std::stable_sort(parts.begin(), parts.end());
    for (std::size_t k = 0; k < parts.size(); ++k) addressOf[parts[k].second] = firstColumn.size(), orderOf[parts[k].second] = k;
    firstColumn.push_back(parts.front().second);
  }
  if (firstColumn.empty()) return;
  for (ExchangeRecord& record : table.records) {
    std::vector<std::vector<std::pair<std::size_t, std::string_view>>> texts(firstColumn.size());
    for (const ExchangeCell& cell : record)
      if (addressOf[cell.column] != SIZE_MAX) texts[addressOf[cell.column]].emplace_back(orderOf[cell.column], cell.text);
    bool joined = false;
    for (std::size_t a = 0; a < texts.size(); ++a) {
      if (texts[a].size() < 2) continue;
      std::stable_sort(texts[a].begin(), texts[a].end());
      std::string value;
      for (const auto& [order, text] : texts[a]) value += (value.empty() ? "" : ", ") + std::string(text);
      std::erase_if(record, [&](const ExchangeCell& cell) { return addressOf[cell.column] == a; });
      record.push_back({firstColumn[a], table.Keep(value)});
      ++table.changes.joinedAddresses;
      joined = true;
    }
    if (joined) std::stable_sort(record.begin(), record.end(), [](const ExchangeCell& x, const ExchangeCell& y) { return x.column < y.column; });
  }
}

// "0.0.00" in a birthday column is Outlook's "no date".
void DropEmptyDates(ExchangeTable& table) {
  std::vector<bool> dates(table.columns.size());
  bool any = false;
  for (std::size_t c = 0; c < table.columns.size(); ++c) any = any || (dates[c] = RoleOfHeader(table.columns[c]) == Role::Birthday);
  if (!any) return;
  for (ExchangeRecord& record : table.records)
    table.changes.emptyDates += std::erase_if(record, [&](const ExchangeCell& cell) {
      return dates[cell.column] && IsEmptyDate(cell.text);
    });
}

}  // namespace

std::vector<CsvLine> ParseCsv(std::string_view text, char separator) {
  std::vector<CsvLine> lines;
  CsvScanner scanner(text, separator);
  for (CsvScanner::Cells cells; scanner.Next(cells);) lines.emplace_back(cells.begin(), cells.end());
  return lines;
}

char DetectSeparator(std::string_view text) {
  const std::string_view first = FirstLine(text);
  char best = ',';
  std::size_t bestCount = 0;
  for (char candidate : {';', ',', '\t'}) {
    bool quoted = false;
    std::size_t count = 0;
    for (char c : first) {
      if (c == '"') quoted = !quoted;
      if (!quoted && c == candidate) ++count;
    }
    if (count > bestCount) best = candidate, bestCount = count;
  }
  return best;
}

bool LooksLikeHeader(const CsvLine& first) {
  bool known = false, looksLikeData = false;
  for (const std::string& cell : first) {
    known = known || RoleOfHeader(cell) != Role::None;
    looksLikeData = looksLikeData || cell.find('@') != std::string::npos || IsNumber(cell);
  }
  return known || (!first.empty() && !looksLikeData);
}

CsvOptions DetectCsv(std::string_view bytes) {
  CsvOptions options;
  options.encoding = DetectEncoding(bytes);
  // Only the first line decides; Windows-1251 keeps ASCII's quotes and breaks.
  const CsvText text = Decoded(options.encoding == TextEncoding::Cp1251 ? FirstLine(bytes) : bytes, options.encoding);
  options.separator = DetectSeparator(text.text);
  std::vector<CsvLine> lines = ParseCsv(FirstLine(text.text), options.separator);
  options.header = !lines.empty() && LooksLikeHeader(lines[0]);
  return options;
}

ExchangeTable ReadCsv(std::string_view bytes, const CsvOptions& options) {
  const CsvText text = Decoded(bytes, options.encoding);
  CsvScanner scanner(text.text, options.separator);
  ExchangeTable table;
  std::unordered_set<std::string> names;
  // Columns are told apart by name: a blank or repeated header gets its
  // number. Names are UTF-8, like every text of the table.
  auto addColumn = [&](std::string name) {
    const std::size_t c = table.columns.size();
    if (name.empty() || names.contains(name)) name = (name.empty() ? "Столбец " : name + " #") + std::to_string(c + 1);
    names.insert(name);
    table.columns.push_back(std::move(name));
  };
  CsvScanner::Cells line;
  auto unguarded = [](std::string_view cell) {
    return !cell.empty() && cell.front() == '\'' && StartsLikeFormula(cell) ? cell.substr(1) : cell;
  };
  if (options.header && scanner.Next(line))
    for (std::string_view cell : line) addColumn(TrimmedSpaces(unguarded(cell)));
  ExchangeRecord cells;
  while (scanner.Next(line)) {
    while (table.columns.size() < line.size()) addColumn({});
    cells.clear();
    for (std::size_t c = 0; c < line.size(); ++c) {
      if (!line[c].empty()) cells.push_back({c, table.Keep(unguarded(line[c]))});
    }
    table.records.emplace_back(cells.begin(), cells.end());
  }
  if (options.header) {
    SplitTypedValues(table);
    JoinAddressParts(table);
    JoinDateParts(table);
    DropEmptyDates(table);
  }
  return table;
}

}  // namespace dorvanel::exchange
