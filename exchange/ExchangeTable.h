#pragma once
// What an exchange file (vCard or CSV) holds once read, before it becomes
// rows: named columns and records of cells. A column is a vCard property key
// ("TEL.CELL", "N.FAMILY", "ADR.CITY") or a CSV header; a record is one card
// or one CSV line. Text here is UTF-8; it becomes Windows-1251 only when the
// rows are built (ImportRows.h), where what the code page lacks is counted.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace dorvanel::exchange {

struct ExchangeCell {
  std::size_t column = 0;
  std::string text;  // UTF-8, never empty
};

using ExchangeRecord = std::vector<ExchangeCell>;

struct ExchangeTable {
  std::vector<std::string> columns;
  std::vector<ExchangeRecord> records;
  // vCard properties the program has no use for, by name, and how often.
  std::map<std::string, std::size_t> skippedProperties;
  // Read from vCards (the columns are property keys), not from CSV.
  bool vcard = false;
  // A vCard file with structured names (N): its full names (FN) repeat them.
  bool structuredNames = false;

  // The index of a column, added at the end when new.
  std::size_t ColumnOf(std::string_view key);
  // Up to `count` non-empty texts of a column, in record order (the
  // wizard's sample of a column).
  std::vector<std::string> Samples(std::size_t column, std::size_t count) const;
};

}  // namespace dorvanel::exchange
