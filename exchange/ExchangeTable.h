#pragma once
// What an exchange file (vCard or CSV) holds once read, before it becomes
// rows: named columns and records of cells. A column is a vCard property key
// ("TEL.CELL", "N.FAMILY", "ADR.CITY") or a CSV header; a record is one card
// or one CSV line. Text here is UTF-8; it becomes Windows-1251 only when the
// rows are built (ImportRows.h), where what the code page lacks is counted.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dorvanel::exchange {

struct ExchangeCell {
  std::size_t column = 0;
  std::string_view text;  // UTF-8, never empty; in the table's TextStore (or static)
};

// The texts of a table's cells, kept together in large blocks: a file of
// many short cells takes little more than its own size. Texts only come in;
// nothing moves, so a view of a text stays valid while the store lives.
class TextStore {
 public:
  std::string_view Keep(std::string_view text);
  // Takes the texts of another store; views of them stay valid.
  void Adopt(TextStore&& other);

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t used_ = 0, room_ = 0;
};

using ExchangeRecord = std::vector<ExchangeCell>;

// What the reader left out or changed, by reason, so that the summary can
// name every value that did not come in as the file wrote it.
struct ReadChanges {
  std::map<std::string, std::size_t> unknownCharsets;  // values of a CHARSET iconv does not know, by name
  std::size_t emptyDates = 0;         // "0.0.00", "00.00.0000": no date, left out
  std::size_t unterminatedCards = 0;  // a card the file ends inside, kept
  std::size_t strayLines = 0;         // vCard lines that are no property, or outside any card
  std::size_t innerCards = 0;         // cards inside a card (2.1's AGENT), left out
  std::size_t joinedDates = 0;        // dates made of a year, a month and a day column
  std::size_t joinedAddresses = 0;    // addresses made of their parts' columns (street, region, ...)
  std::size_t splitValues = 0;        // cells of several values (" ::: ") split into them

  bool operator==(const ReadChanges&) const = default;
};

struct ExchangeTable {
  std::vector<std::string> columns;
  std::vector<ExchangeRecord> records;
  // vCard properties the program has no use for, by name, and how often.
  std::map<std::string, std::size_t> skippedProperties;
  ReadChanges changes;
  // Where the cells' texts are; copies of a table share it.
  std::shared_ptr<TextStore> texts = std::make_shared<TextStore>();
  // Read from vCards (the columns are property keys), not from CSV.
  bool vcard = false;
  // A vCard file with structured names (N): its full names (FN) repeat them.
  bool structuredNames = false;

  // A copy of `text` in the table's store, for a cell.
  std::string_view Keep(std::string_view text) { return texts->Keep(text); }
  // The index of a column, added at the end when new; a hash look-up, so a
  // file of many columns is read in linear time.
  std::size_t ColumnOf(std::string_view key);
  // Up to `count` non-empty texts of a column, in record order (the
  // wizard's sample of a column).
  std::vector<std::string> Samples(std::size_t column, std::size_t count) const;

 private:
  // The index of columns[0 .. indexed_) (the first of equal names);
  // ColumnOf first takes in columns added to the vector directly.
  struct NameHash {
    using is_transparent = void;  // looked up by a view, with no string made
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> index_;
  std::size_t indexed_ = 0;
};

}  // namespace dorvanel::exchange
