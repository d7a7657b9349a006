#include "ImportRows.h"

#include "Archive.h"
#include "OpenDatabase.h"
#include "Cp1251Literal.h"
#include "Errors.h"
#include "Startup.h"
#include "TelBase.h"
#include "TextCodec.h"
#include "VCardReader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace dorvanel::exchange {
namespace {

std::string Line(const char* label, std::size_t count) { return label + std::to_string(count) + "\n"; }

}  // namespace

std::string ReadWholeFile(const std::string& path) {
  std::error_code error;
  std::ifstream in(path, std::ios::binary);
  if (!in || std::filesystem::is_directory(path, error))
    throw EInOutError(path + ": cannot read the file: " + std::strerror(errno));
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw EInOutError(path + ": cannot read the file");
  return bytes;
}

ExchangeTable ReadExchangeFile(std::string_view bytes, const CsvOptions& csv) {
  return LooksLikeVCard(bytes) ? ReadVCards(bytes) : ReadCsv(bytes, csv);
}

ImportBatch BuildRows(const ExchangeTable& table, const std::vector<unsigned char>& codes) {
  ImportBatch batch;
  ImportSummary& s = batch.summary;
  s.skippedProperties = table.skippedProperties;
  for (const ExchangeRecord& record : table.records) {
    ImportRow row;
    for (const ExchangeCell& cell : record) {
      const unsigned char code = cell.column < codes.size() ? codes[cell.column] : 0;
      if (code == 0) {
        ++s.unmapped;
        continue;
      }
      std::size_t replaced = 0;
      std::string value = ToCp1251Counting(CrLfLineBreaks(cell.text), replaced);
      if (CheckField(code, value) != FieldFault::None) {
        ++s.forbidden;
        continue;
      }
      s.replaced += replaced;
      row.emplace_back(code, std::move(value));
    }
    if (row.empty()) {
      ++s.emptyRecords;
      continue;
    }
    s.values += row.size();
    batch.rows.push_back(std::move(row));
  }
  s.rows = batch.rows.size();
  return batch;
}

// The rows are read, added to and written in one opening of the archive, so
// its lock keeps any other writer out in between.
void ImportIntoBase(const TSettingsFile& settings, const std::string& path, const ImportBatch& batch,
                    const std::function<void(std::size_t, std::size_t)>& progress) {
  TTelBase store;  // the catalogue first: without it nothing is touched
  TArchive zip;
  zip.SetFileName(path);
  zip.Open();
  try {
    zip.SetPassword(ArchivePassword(settings));
    std::string rows;
    zip.Extract(kBaseEntry, rows);
    store.LoadFromStream(rows);
    const std::size_t total = batch.rows.size();
    for (std::size_t i = 0; i < total; ++i) {
      const int r = store.AddRow();
      for (const auto& [code, value] : batch.rows[i]) store.AddField(r, code, value);
      if (progress && (i % 256 == 0 || i + 1 == total)) progress(i + 1, total);
    }
    zip.Add(kBaseEntry, store.SaveToStream());
  } catch (...) {
    zip.CancelUpdate();
    zip.Close();
    throw;
  }
  zip.ClearPassword();
  zip.Close();
}

std::string SummaryText(const ImportSummary& s) {
  std::string text = Line("Добавлено записей: "_cp, s.rows) + Line("Добавлено значений: "_cp, s.values);
  if (s.unmapped) text += Line("Пропущено значений в столбцах без типа: "_cp, s.unmapped);
  if (s.forbidden) text += Line("Пропущено значений с символами 0x00 или 0x1F: "_cp, s.forbidden);
  if (s.replaced) text += Line("Символов, которых нет в Windows-1251, заменено на \"?\": "_cp, s.replaced);
  if (s.emptyRecords) text += Line("Пропущено пустых записей: "_cp, s.emptyRecords);
  if (!s.skippedProperties.empty()) {
    std::size_t count = 0;
    std::string names;
    for (const auto& [name, n] : s.skippedProperties) {
      count += n;
      names += (names.empty() ? "" : ", ") + name;
    }
    text += "Пропущено неизвестных свойств vCard: "_cp + std::to_string(count) + " (" + names + ")\n";
  }
  return text;
}

}  // namespace dorvanel::exchange
