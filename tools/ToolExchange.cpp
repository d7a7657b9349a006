// dorvanel-tool import and export: rows from vCard or CSV files into a
// database, and a database's rows as vCard 3.0 or CSV for other programs.
// The formats and the proposed mapping are the exchange library's.

#include "ToolCommands.h"
#include "ToolSettings.h"

#include "OpenDatabase.h"
#include "Trust.h"
#include "Cp1251.h"
#include "CsvReader.h"
#include "ExchangeWriters.h"
#include "FieldMapping.h"
#include "ImportRows.h"
#include "ListVar.h"
#include "Startup.h"
#include "TelBase.h"
#include "VCardReader.h"

#include <filesystem>

namespace dorvanel::tool {
namespace {

using namespace dorvanel::exchange;

// "PROPERTY=C" (C one character of the catalogue) or "PROPERTY=skip".
struct MapOption {
  std::string column;  // UTF-8
  // 0 means that the column is skipped; ParseMap leaves it so for "=skip".
  unsigned char code = 0;
};

// Works on Windows-1251 text, where a Cyrillic type code is one byte, and reads from the end, so
// the column name may itself contain '=': "A=B=C" gives column "A=B" and code 'C'.
MapOption ParseMap(const std::string& utf8) {
  const std::string text = FromUtf8(utf8, "--map " + utf8);
  MapOption map;
  // Tested before the one-character form, whose check would reject "TEL=skip" for the 'i' before
  // its last character. A bare "=skip" has no column name, fails both tests and is refused.
  if (text.size() > 5 && SameTextCi(text.substr(text.size() - 5), "=skip")) {
    map.column = Cp1251ToUtf8(text.substr(0, text.size() - 5));
    return map;
  }
  if (text.size() < 3 || text[text.size() - 2] != '=')
    throw ToolUsageError("--map " + utf8 + ": нужно СВОЙСТВО=КОД (один символ кода типа) или СВОЙСТВО=skip");
  map.column = Cp1251ToUtf8(text.substr(0, text.size() - 2));
  map.code = static_cast<unsigned char>(text.back());
  return map;
}

// An exact match wins over one that differs in case, so columns "Tel" and "TEL" can each be named;
// among equal names the first is taken. When none fits, the error lists the columns the file does
// have.
std::size_t ColumnNamed(const ExchangeTable& table, const std::string& name) {
  for (std::size_t c = 0; c < table.columns.size(); ++c)
    if (table.columns[c] == name) return c;
  const std::string wanted = SysUpper(FromUtf8(name, "--map " + name));
  for (std::size_t c = 0; c < table.columns.size(); ++c)
    if (SysUpper(Utf8ToCp1251(table.columns[c]).value_or("")) == wanted) return c;
  std::string known;
  for (const std::string& column : table.columns) known += "\n  " + column;
  throw ToolUsageError("--map: в файле нет столбца " + name + "; его столбцы:" + known);
}

// `codes` runs parallel to the table's columns and must be at least as long; a code of 0 is
// written as skip.
std::string MappingText(const ExchangeTable& table, const std::vector<unsigned char>& codes, const ListVar& types) {
  std::string out;
  for (std::size_t c = 0; c < table.columns.size(); ++c) {
    out += table.columns[c] + " = ";
    out += codes[c] ? Cp1251ToUtf8(std::string(1, static_cast<char>(codes[c]))) + " (" +
                          Cp1251ToUtf8(types.NameOf(codes[c])) + ")\n"
                    : "skip\n";
  }
  return out;
}

}  // namespace

int RunImport(ToolArgs& args) {
  std::vector<MapOption> maps;
  for (const auto& values : args.TakeOptionN("--map", 1)) maps.push_back(ParseMap(values[0]));
  const std::optional<std::string> header = args.TakeOption("--header");
  const std::string base = args.TakePositional("путь к базе данных");
  const std::string file = args.TakePositional("файл для импорта");
  args.Finish();
  if (header && *header != "yes" && *header != "no") throw ToolUsageError("--header: yes или no");
  const TToolSettings settings;

  ExchangeTable table;
  {  // the file's bytes are freed before the rows are built
    const std::string bytes = ReadWholeFile(file);
    CsvOptions csv = LooksLikeVCard(bytes) ? CsvOptions{} : DetectCsv(bytes);
    // Replaces the detected or default setting only when the option was given.
    if (header) csv.header = *header == "yes";
    table = ReadExchangeFile(bytes, csv);
  }
  const ListVar types;
  // The proposal is the starting point; each --map then replaces the code of one column, so for a
  // column named twice the last option stands.
  std::vector<unsigned char> codes = ProposeCodes(table, types);
  for (const MapOption& map : maps) {
    // A skip carries code 0 and passes; another code must belong to a group of the catalogue.
    if (map.code && types.GroupOf(map.code) == 0)
      throw ToolUsageError("--map " + map.column + ": в каталоге нет кода типа " +
                      Cp1251ToUtf8(std::string(1, static_cast<char>(map.code))));
    codes[ColumnNamed(table, map.column)] = map.code;
  }
  // Built here because the table is moved into the import below. It is printed only after the
  // import returns, so an import that throws leaves standard output empty.
  const std::string mapping = MappingText(table, codes, types);
  std::error_code error;
  // Has to be asked before the import, which may make the file.
  const bool created = !std::filesystem::exists(base, error);
  const ImportSummary summary = ImportTableIntoBase(settings, base, std::move(table), codes);
  if (created) TrustMadeDatabase(base);
  WriteOut(mapping + SummaryText(summary));
  return 0;
}

int RunExport(ToolArgs& args) {
  const bool vcard = args.TakeFlag("--vcard");
  const bool csv = args.TakeFlag("--csv");
  CsvExportOptions csvOptions;
  csvOptions.guardFormulas = !args.TakeFlag("--keep-formulas");
  const std::string base = args.TakePositional("путь к базе данных");
  args.Finish();
  // Equal flags mean that neither or both were given.
  if (vcard == csv) throw ToolUsageError("нужен ровно один из параметров --vcard и --csv");
  if (vcard && !csvOptions.guardFormulas) throw ToolUsageError("--keep-formulas относится только к --csv");
  std::error_code error;
  if (!std::filesystem::is_regular_file(base, error)) throw ToolError("нет базы данных " + base);
  TToolSettings settings;
  TOpenDatabase db(settings);
  db.UseFile(base);
  TTelBase store;
  db.ReadRows(store);
  WriteOut(vcard ? ExportVCard(store) : ExportCsv(store, csvOptions));
  return 0;
}

}  // namespace dorvanel::tool
