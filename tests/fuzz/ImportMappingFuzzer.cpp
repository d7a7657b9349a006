// The import mapping and the rows built through it, over the program's own
// catalogue or one of names that collide. Either arbitrary bytes are read as a vCard or CSV file (with
// arbitrary CSV options) and every cell must be accounted for in the
// summary, or random rows are exported and read back, which must give every
// value again with its type code.
#include "CsvReader.h"
#include "ExchangeWriters.h"
#include "FieldMapping.h"
#include "ImportRows.h"
#include "Cp1251Literal.h"
#include "ListVar.h"
#include "TelBase.h"
#include "VCardReader.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace dorvanel;
using namespace dorvanel::exchange;

namespace {

void Expect(bool ok) {
  if (!ok) std::abort();
}

void CheckRead(FuzzedDataProvider& in, const ListVar& types) {
  CsvOptions csv;
  csv.encoding = in.ConsumeBool() ? TextEncoding::Utf8 : TextEncoding::Cp1251;
  csv.separator = in.ConsumeIntegral<char>();
  csv.header = in.ConsumeBool();
  const bool detect = in.ConsumeBool();
  const std::string bytes = in.ConsumeRemainingBytesAsString();
  const ExchangeTable table = ReadExchangeFile(bytes, detect ? DetectCsv(bytes) : csv);
  const std::vector<unsigned char> codes = ProposeCodes(table, types);
  Expect(codes.size() == table.columns.size());
  // A proposal is a type of the catalogue, or the code an X-DORVANEL column names.
  for (std::size_t c = 0; c < codes.size(); ++c) {
    const std::string& column = table.columns[c];
    Expect(codes[c] == 0 || types.GroupOf(codes[c]) != 0 ||
           CodeOfDorvanelProperty(column.substr(0, column.find(' '))) == codes[c]);
  }

  const ImportBatch batch = BuildRows(table, codes);
  const ImportSummary& s = batch.summary;
  std::size_t cells = 0;
  for (const ExchangeRecord& record : table.records) cells += record.size();
  Expect(s.values + s.unmapped + s.forbidden == cells);
  Expect(s.rows == batch.rows.size() && s.rows + s.emptyRecords == table.records.size());
  for (const ImportRow& row : batch.rows) {
    Expect(!row.empty());
    for (const auto& [code, value] : row) Expect(CheckField(code, value) == FieldFault::None);
  }
  Expect(!SummaryText(s).empty());
}

// A value the store keeps: any byte but 0x00 and 0x1F, line breaks as CR LF
// (import makes every line break one).
std::string Value(FuzzedDataProvider& in) {
  std::string value;
  for (int lines = in.ConsumeIntegralInRange<int>(1, 3); lines > 0; --lines) {
    std::string line = in.ConsumeRandomLengthString(40);
    std::erase_if(line, [](char c) { return c == '\0' || c == '\x1F' || c == '\r' || c == '\n'; });
    value += (value.empty() ? "" : "\r\n") + line;
  }
  return value;
}

// A field for the report of a failed round trip: code and value in hex.
std::string Shown(const std::pair<unsigned char, std::string>& field) {
  std::string out;
  char hex[4];
  std::snprintf(hex, sizeof hex, "%02X", field.first);
  out = hex + std::string(":");
  for (unsigned char c : field.second) {
    std::snprintf(hex, sizeof hex, " %02X", c);
    out += hex;
  }
  return out;
}

void CheckRoundTrip(FuzzedDataProvider& in, const ListVar& types) {
  TTelBase store;
  std::vector<ImportRow> rows;
  for (int n = in.ConsumeIntegralInRange<int>(0, 4); n > 0; --n) {
    const int r = store.AddRow();
    ImportRow row;
    for (int k = in.ConsumeIntegralInRange<int>(0, 6); k > 0; --k) {
      unsigned char code = in.ConsumeBool() && types.TypeCount() > 0 ? types.CodeAt(in.ConsumeIntegralInRange<int>(0, types.TypeCount() - 1))
                                            : in.ConsumeIntegral<unsigned char>();
      std::string value = Value(in);
      if (CheckField(code, value) != FieldFault::None) continue;
      store.AddField(r, code, value);
      // An empty value has no cell in either format, so it cannot come back.
      if (!value.empty()) row.emplace_back(code, value);
    }
    std::stable_sort(row.begin(), row.end());
    if (!row.empty()) rows.push_back(std::move(row));
  }
  const bool vcard = in.ConsumeBool();
  const std::string text = vcard ? ExportVCard(store) : ExportCsv(store);
  const ExchangeTable table = ReadExchangeFile(text, DetectCsv(text));
  ImportBatch batch = BuildRows(table, ProposeCodes(table, types));
  for (ImportRow& row : batch.rows) std::stable_sort(row.begin(), row.end());
  if (batch.rows != rows) {
    std::fprintf(stderr, "exported:\n%s\nrows written %zu, read %zu\n", text.c_str(), rows.size(), batch.rows.size());
    for (std::size_t r = 0; r < rows.size() && r < batch.rows.size(); ++r)
      for (std::size_t f = 0; f < rows[r].size() || f < batch.rows[r].size(); ++f)
        std::fprintf(stderr, "row %zu: %s | %s\n", r, f < rows[r].size() ? Shown(rows[r][f]).c_str() : "-",
                     f < batch.rows[r].size() ? Shown(batch.rows[r][f]).c_str() : "-");
    std::abort();
  }
}

std::string gOwnCatalogue;

// A catalogue of names made of the words the mapping looks for, with
// repeats, numbers and blanks, so that names can collide and mislead.
void WriteOwnCatalogue(FuzzedDataProvider& in) {
  static const char* const kWords[] = {"Телефон"_cp, " рабочий"_cp, " домашний"_cp, "Мобильный"_cp, "Фамилия"_cp,
                                       "Имя"_cp, "Адрес"_cp, "Город"_cp, "Должность"_cp, "Примечание"_cp,
                                       "E-mail", " 2", " #3", "X-DORVANEL-41", " ", "телефон"_cp, "Note", "Email", "Title",
                                       "TEL", "N.FAMILY", "ADR.CITY", "Url", ";", "\t", "@", "1", "\"", ","};
  std::string bytes;
  for (int n = in.ConsumeIntegralInRange<int>(1, 8); n > 0; --n) {
    TypeEntry t;
    t.code = in.ConsumeIntegral<unsigned char>();
    for (int k = in.ConsumeIntegralInRange<int>(0, 3); k > 0; --k)
      t.name += in.ConsumeBool() ? kWords[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kWords) - 1)]
                                 : in.ConsumeRandomLengthString(6);
    // A type named BEGIN:VCARD would make a CSV file look like vCards: left out.
    if (LooksLikeVCard(t.name)) t.name.clear();
    t.shortName = "s";
    t.group = static_cast<char>('1' + in.ConsumeIntegralInRange<int>(0, 2));
    bytes += EncodeTypeRecord(t);
  }
  std::ofstream(gOwnCatalogue, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gOwnCatalogue = (std::filesystem::temp_directory_path() / ("dorvanel-fuzz-mapping-LV-" + std::to_string(::getpid())))
                      .string();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  if (in.ConsumeBool()) {
    WriteOwnCatalogue(in);
    SetCatalogPath(gOwnCatalogue);
  } else {
    SetCatalogPath(DORVANEL_CATALOGUE);
  }
  const ListVar types;
  if (in.ConsumeBool()) CheckRead(in, types);
  else CheckRoundTrip(in, types);
  return 0;
}
