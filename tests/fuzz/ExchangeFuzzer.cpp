// The vCard and CSV readers over arbitrary bytes, and the rows built from
// what they read: every cell names a column and holds text, and no value
// of a built row holds a byte the stored rows cannot keep.
#include "CsvReader.h"
#include "ImportRows.h"
#include "VCardReader.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace dorvanel::exchange;

namespace {

void Check(const ExchangeTable& table) {
  for (const ExchangeRecord& record : table.records)
    for (const ExchangeCell& cell : record)
      if (cell.column >= table.columns.size() || cell.text.empty()) std::abort();
  ImportBatch batch = BuildRows(table, std::vector<unsigned char>(table.columns.size(), 'A'));
  for (const ImportRow& row : batch.rows)
    for (const auto& [code, value] : row)
      if (value.find('\0') != std::string::npos || value.find('\x1F') != std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  Check(ReadVCards(in));
  Check(ReadCsv(in, DetectCsv(in)));
  return 0;
}
