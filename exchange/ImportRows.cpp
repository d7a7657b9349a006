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
#include <span>

#include <malloc.h>

namespace dorvanel::exchange {
namespace {

std::string Line(const char* label, std::size_t count) { return std::string(label) + std::to_string(count) + "\n"; }

// "label: N (a, b ×2, c)": the total and the kinds, the first few of many.
std::string Counted(const char* label, const std::map<std::string, std::size_t>& kinds) {
  constexpr std::size_t kShown = 12;
  std::size_t total = 0, shown = 0;
  std::string names;
  for (const auto& [name, n] : kinds) {
    total += n;
    if (shown++ == kShown) names += ", ...";
    if (shown > kShown) continue;
    names += (names.empty() ? "" : ", ") + name + (n > 1 ? " ×" + std::to_string(n) : "");
  }
  return label + std::to_string(total) + " (" + names + ")\n";
}


}  // namespace

std::string ReadWholeFile(const std::string& path) {
  std::error_code error;
  std::ifstream in(path, std::ios::binary);
  if (!in || std::filesystem::is_directory(path, error))
    throw EInOutError(path + ": не удаётся прочитать файл: "_cp + std::strerror(errno));
  std::string bytes;
  const auto size = std::filesystem::file_size(path, error);
  if (!error) bytes.reserve(size);
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
  if (in.bad()) throw EInOutError(path + ": не удаётся прочитать файл"_cp);
  return bytes;
}

ExchangeTable ReadExchangeFile(std::string_view bytes, const CsvOptions& csv) {
  return LooksLikeVCard(bytes) ? ReadVCards(bytes) : ReadCsv(bytes, csv);
}

namespace {

// Hands the row of each record of the table to add(row), each record freed
// once its row is built; the summary of what was left out or changed.
using Fields = std::span<const std::pair<unsigned char, std::string>>;

// CheckField's rule, the value searched for each byte in one pass apiece.
bool Storable(unsigned char code, std::string_view text) {
  return CheckField(code, {}) == FieldFault::None && text.find('\0') == std::string_view::npos &&
         text.find('\x1F') == std::string_view::npos;
}

// Hands the fields of each record's row to add(fields), each record freed
// once its row is built; the summary of what was left out or changed. The
// fields' texts are reused from row to row, so building a row allocates
// nothing once the first rows have been built.
template <class Add>
ImportSummary BuildEach(ExchangeTable& table, const std::vector<unsigned char>& codes, Add add) {
  ImportSummary s;
  s.skippedProperties = std::move(table.skippedProperties);
  s.read = table.changes;
  TCp1251Encoder encoder;
  ImportRow row;
  for (ExchangeRecord& record : table.records) {
    std::size_t used = 0;
    for (const ExchangeCell& cell : record) {
      const unsigned char code = cell.column < codes.size() ? codes[cell.column] : 0;
      if (code == 0) {
        ++s.unmapped;
        continue;
      }
      // Bytes 0x00 and 0x1F are only ever themselves (UTF-8 and the code
      // page agree below 0x80), so a value is refused before it is encoded
      // and what it holds is never counted as changed.
      if (!Storable(code, cell.text)) {
        ++s.forbidden;
        continue;
      }
      if (used == row.size()) row.emplace_back();
      auto& [fieldCode, value] = row[used];
      value.clear();
      encoder.Append(cell.text, value, s.characters);
      fieldCode = code;
      ++used;
    }
    ExchangeRecord().swap(record);
    if (used == 0) {
      ++s.emptyRecords;
      continue;
    }
    s.values += used;
    ++s.rows;
    add(Fields(row.data(), used));
  }
  return s;
}

// Reads the rows of the database at `path` (which checks them), lets
// append(stored) add rows to their stored form (TelBase.h) and writes that,
// in one opening of the archive, so its lock keeps any other writer out in
// between. The new rows never go through a store: nothing is held twice.
void AppendRows(const TSettingsFile& settings, const std::string& path,
                const std::function<void(std::string&)>& append) {
  TTelBase store;  // the catalogue first: without it nothing is touched
  TArchive zip;
  zip.SetFileName(path);
  zip.Open();
  try {
    zip.SetPassword(ArchivePassword(settings));
    std::string rows;
    zip.Extract(kBaseEntry, rows);
    store.LoadFromStream(rows);
    std::string stored = store.SaveToStream();
    append(stored);
    // What the rows were built from is free now but stays with the process
    // until given back; the compression comes next.
    malloc_trim(0);
    zip.Add(kBaseEntry, std::move(stored));
  } catch (...) {
    zip.CancelUpdate();
    zip.Close();
    throw;
  }
  zip.ClearPassword();
  zip.Close();
}

void AppendRow(std::string& stored, Fields row) {
  for (const auto& [code, value] : row) AppendStoredField(stored, code, value);
  AppendStoredRowEnd(stored);
}

}  // namespace

ImportBatch BuildRows(ExchangeTable table, const std::vector<unsigned char>& codes) {
  ImportBatch batch;
  batch.rows.reserve(table.records.size());
  batch.summary = BuildEach(table, codes, [&](Fields row) { batch.rows.emplace_back(row.begin(), row.end()); });
  return batch;
}

void ImportIntoBase(const TSettingsFile& settings, const std::string& path, ImportBatch batch,
                    const std::function<void(std::size_t, std::size_t)>& progress) {
  AppendRows(settings, path, [&](std::string& stored) {
    const std::size_t total = batch.rows.size();
    for (std::size_t i = 0; i < total; ++i) {
      AppendRow(stored, batch.rows[i]);
      ImportRow().swap(batch.rows[i]);
      if (progress && (i % 256 == 0 || i + 1 == total)) progress(i + 1, total);
    }
    batch.rows = {};
  });
}

ImportSummary ImportTableIntoBase(const TSettingsFile& settings, const std::string& path, ExchangeTable table,
                                  const std::vector<unsigned char>& codes) {
  ImportSummary summary;
  AppendRows(settings, path, [&](std::string& stored) {
    std::size_t bytes = 0;  // about the stored form's size: Windows-1251 is no longer than UTF-8
    for (const ExchangeRecord& record : table.records) bytes += 1 + 2 * record.size();
    for (const ExchangeRecord& record : table.records)
      for (const ExchangeCell& cell : record) bytes += cell.text.size();
    stored.reserve(stored.size() + bytes);
    summary = BuildEach(table, codes, [&](Fields row) { AppendRow(stored, row); });
  });
  return summary;
}

std::string SummaryText(const ImportSummary& s) {
  const ReadChanges& r = s.read;
  const Cp1251Changes& c = s.characters;
  std::string text = Line("Добавлено записей: ", s.rows) + Line("Добавлено значений: ", s.values);
  if (s.unmapped) text += Line("Пропущено значений в столбцах без типа: ", s.unmapped);
  if (s.forbidden) text += Line("Пропущено значений с символами 0x00 или 0x1F: ", s.forbidden);
  if (!r.unknownCharsets.empty())
    text += Counted("Пропущено значений в неизвестной кодировке: ", r.unknownCharsets);
  if (r.emptyDates) text += Line("Пропущено пустых дат (\"0.0.00\"): ", r.emptyDates);
  if (r.joinedAddresses) text += Line("Адресов, собранных из частей в отдельных столбцах: ", r.joinedAddresses);
  if (r.joinedDates) text += Line("Дат, собранных из года, месяца и дня: ", r.joinedDates);
  if (r.splitValues) text += Line("Ячеек с несколькими значениями (\" ::: \"), разделённых на значения: ", r.splitValues);
  if (c.Transliterated())
    text += Counted("Символов, которых нет в Windows-1251, записано латиницей: ", c.transliterated);
  if (c.marksDropped) text += Line("Пропущено надстрочных знаков, которых нет в Windows-1251: ", c.marksDropped);
  if (c.Replaced()) text += Counted("Символов, которых нет в Windows-1251, заменено на \"?\": ", c.replaced);
  if (r.unterminatedCards) text += Line("Карточек vCard без END:VCARD (сохранены): ", r.unterminatedCards);
  if (r.strayLines) text += Line("Пропущено строк vCard вне свойств и карточек: ", r.strayLines);
  if (r.innerCards) text += Line("Пропущено вложенных карточек vCard: ", r.innerCards);
  if (s.emptyRecords) text += Line("Пропущено пустых записей: ", s.emptyRecords);
  if (!s.skippedProperties.empty()) text += Counted("Пропущено неизвестных свойств vCard: ", s.skippedProperties);
  return text;
}

}  // namespace dorvanel::exchange
