#pragma once
// From an exchange file to rows of a database: reading the file, building the
// rows through the chosen mapping (with what was left out counted), and
// adding them to a database file in one write at the end, so a failure
// leaves the file as it was.

#include "CsvReader.h"
#include "ExchangeTable.h"
#include "TextCodec.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dorvanel {
class TSettingsFile;
}

namespace dorvanel::exchange {

// One row to add: (type code, Windows-1251 value) in field order.
using ImportRow = std::vector<std::pair<unsigned char, std::string>>;

// Every value of the file that did not come into the rows as it was
// written, by reason; SummaryText names each reason that occurred.
struct ImportSummary {
  std::size_t rows = 0;          // rows added
  std::size_t values = 0;        // values added
  std::size_t unmapped = 0;      // values of columns set to "skip"
  std::size_t forbidden = 0;     // values holding a byte 0x00 or 0x1F, which rows cannot store
  std::size_t emptyRecords = 0;  // cards or lines with nothing to add
  std::map<std::string, std::size_t> skippedProperties;  // unknown vCard properties
  ReadChanges read;              // what the reader left out or changed (ExchangeTable.h)
  Cp1251Changes characters;      // characters Windows-1251 lacks, transliterated or "?"
};

struct ImportBatch {
  std::vector<ImportRow> rows;
  ImportSummary summary;
};

// The file's whole content; throws EInOutError when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// A vCard or a CSV file (either maybe UTF-16 or UTF-32), told by its
// content; CSV read with `csv`.
ExchangeTable ReadExchangeFile(std::string_view bytes, const CsvOptions& csv);

// The rows of the table's records under `codes` (one per column; 0 skips the
// column). Line breaks become CR LF; a record with nothing to add adds no row.
// Takes the table (move it in when it is not needed after) and frees each
// record's cells once its row is built.
ImportBatch BuildRows(ExchangeTable table, const std::vector<unsigned char>& codes);

// Appends the batch's rows to the database at `path` (made when missing; its
// rows kept when present), then writes the file once. The catalogue, the
// rows and the password are all read before anything is written. Throws
// EInOutError (the file unchanged) on failure. `progress(done, total)` is
// called as rows are added. Each row of the batch (move it in when it is
// not needed after) is freed once it is in the stored rows.
// The archive password comes from `settings`.
void ImportIntoBase(const TSettingsFile& settings, const std::string& path, ImportBatch batch,
                    const std::function<void(std::size_t, std::size_t)>& progress = {});

// BuildRows and ImportIntoBase in one: each row goes into the stored rows
// as it is built, so the rows are never held on their own (the
// command-line import). The summary of BuildRows.
ImportSummary ImportTableIntoBase(const TSettingsFile& settings, const std::string& path, ExchangeTable table,
                                  const std::vector<unsigned char>& codes);

// The summary as UTF-8 lines, each ending in LF: the counts, and for the
// characters and properties their kinds (which Windows-1251 may lack).
std::string SummaryText(const ImportSummary& summary);

}  // namespace dorvanel::exchange
