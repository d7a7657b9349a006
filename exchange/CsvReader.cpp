#include "CsvReader.h"

#include "FieldMapping.h"

#include <algorithm>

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

}  // namespace

std::vector<CsvLine> ParseCsv(std::string_view text, char separator) {
  std::vector<CsvLine> lines;
  CsvLine line;
  std::string cell;
  bool quoted = false, wasQuoted = false;
  std::size_t i = 0;
  auto endCell = [&] {
    line.push_back(std::move(cell));
    cell.clear();
    wasQuoted = false;
  };
  while (i < text.size()) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        i += 2;
      } else if (c == '"') {
        quoted = false;
        ++i;
      } else {
        cell += c;
        ++i;
      }
    } else if (c == '"' && cell.empty() && !wasQuoted) {
      quoted = wasQuoted = true;
      ++i;
    } else if (c == separator) {
      endCell();
      ++i;
    } else if (LineBreakAt(text, i)) {
      endCell();
      lines.push_back(std::move(line));
      line.clear();
      i = SkipLineBreak(text, i);
    } else {
      cell += c;
      ++i;
    }
  }
  if (!cell.empty() || !line.empty() || wasQuoted) {
    endCell();
    lines.push_back(std::move(line));
  }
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
  const std::string text = DecodeText(bytes, options.encoding);
  options.separator = DetectSeparator(text);
  std::vector<CsvLine> lines = ParseCsv(FirstLine(text), options.separator);
  options.header = !lines.empty() && LooksLikeHeader(lines[0]);
  return options;
}

ExchangeTable ReadCsv(std::string_view bytes, const CsvOptions& options) {
  std::vector<CsvLine> lines = ParseCsv(DecodeText(bytes, options.encoding), options.separator);
  ExchangeTable table;
  std::size_t width = 0;
  for (const CsvLine& line : lines) width = std::max(width, line.size());
  const bool header = options.header && !lines.empty();
  for (std::size_t c = 0; c < width; ++c) {
    std::string name = header && c < lines[0].size() ? TrimmedSpaces(lines[0][c]) : std::string();
    // Columns are told apart by name: a blank or repeated header gets its
    // number. Names are UTF-8, like every text of the table.
    if (name.empty() || std::find(table.columns.begin(), table.columns.end(), name) != table.columns.end())
      name = (name.empty() ? "Столбец " : name + " #") + std::to_string(c + 1);
    table.columns.push_back(name);
  }
  for (std::size_t l = header ? 1 : 0; l < lines.size(); ++l) {
    ExchangeRecord record;
    for (std::size_t c = 0; c < lines[l].size(); ++c)
      if (!lines[l][c].empty()) record.push_back({c, std::move(lines[l][c])});
    table.records.push_back(std::move(record));
  }
  return table;
}

}  // namespace dorvanel::exchange
