// The database commands of dorvanel-tool: rows in and out as text, the base
// parameters, the entry names and the window configurations.
//
// Dump format: one row a line (LF); fields separated by TAB; each field is its
// type code character followed by its value; in values "\\", "\t", "\n" and
// "\r" stand for backslash, tab, LF and CR; an empty line is a row without
// fields. Text is UTF-8 outside and Windows-1251 inside.

#include "ToolCommands.h"
#include "ToolSettings.h"

#include "OpenDatabase.h"
#include "Parallel.h"
#include "Trust.h"
#include "Cp1251.h"
#include "MemIni.h"
#include "Startup.h"
#include "TelBase.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

namespace dorvanel::tool {

namespace {

using Row = std::vector<std::pair<unsigned char, std::string>>;

// Type codes the dump cannot hold (its line and field separators, and CR,
// which line-end conversions change) or the stored rows cannot (their
// terminator and field separator).
bool CodeFits(unsigned char code) {
  return code != 0x00 && code != '\t' && code != '\n' && code != '\r' && code != 0x1F;
}

std::string Hex(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

// The command line is read whole before this: a faulty one is told as such,
// whatever the file.
void RequireDatabase(const std::string& path, TOpenDatabase& db) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) throw ToolError("нет базы данных " + path);
  db.UseFile(path);
}

// The database of the command line, its base parameters read as the program
// reads them.
void ReadParameters(ToolArgs& args, TOpenDatabase& db) {
  const std::string path = args.TakePositional("путь к базе данных");
  args.Finish();
  RequireDatabase(path, db);
  db.LoadParams();
}

// Appends a value with the dump's escapes.
void AppendEscaped(std::string& out, std::string_view value) {
  for (char c : value) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
}

std::string Unescape(std::string_view value, const std::string& where) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    // A raw CR is refused as well: the dump writes one as the escape \r, so a
    // raw one comes from a line-end conversion and is no part of the value.
    if (c == 0x00 || c == 0x1F || c == '\r')
      throw ToolError(where + ": в значении байт " + Hex(static_cast<unsigned char>(c)));
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i == value.size()) throw ToolError(where + ": значение кончается одиночной обратной косой чертой");
    switch (value[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: throw ToolError(where + ": неизвестная последовательность \\" + Cp1251ToUtf8(value.substr(i, 1)));
    }
  }
  return out;
}

// One dump line (UTF-8) as a row.
Row ParseLine(std::string_view utf8, std::size_t number) {
  const std::string where = "строка " + std::to_string(number);
  std::optional<std::string> line = Utf8ToCp1251(utf8);
  if (!line) throw ToolError(where + ": текст не в UTF-8 или с символами, которых нет в Windows-1251");
  Row row;
  if (line->empty()) return row;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = std::min(line->find('\t', start), line->size());
    std::string_view field = std::string_view(*line).substr(start, tab - start);
    if (field.empty()) throw ToolError(where + ": поле без кода типа");
    const auto code = static_cast<unsigned char>(field[0]);
    if (!CodeFits(code)) throw ToolError(where + ": код типа " + Hex(code) + " нельзя сохранить");
    row.emplace_back(code, Unescape(field.substr(1), where));
    if (tab == line->size()) return row;
    start = tab + 1;
  }
}

// One dump line in the stored form of a row, appended.
void StoreLine(std::string& stored, std::string_view line, std::size_t number) {
  if (number > static_cast<std::size_t>(INT_MAX))
    throw ToolError("больше " + std::to_string(INT_MAX) + " строк: столько не вмещает ни одна база данных");
  for (const auto& [code, value] : ParseLine(line, number)) AppendStoredField(stored, code, value);
  AppendStoredRowEnd(stored);
}

// Appends the stored rows of whole dump lines (each ended by LF, the last
// one maybe not), numbered from `lines` + 1 on, and counts them into
// `lines`. The text is cut into slices of whole lines that are turned into
// rows on several threads; a fault is the first line's in the text.
void StoreLines(std::string_view text, std::size_t& lines, std::string& stored) {
  constexpr std::size_t kSliceBytes = std::size_t{1} << 20;
  struct Slice {
    std::string_view text;
    std::size_t first = 0;  // the number of its first line, less one
    std::string rows;
    std::exception_ptr fault;
  };
  std::vector<Slice> slices;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n', std::min(kSliceBytes, text.size()) - 1);
    const std::string_view slice = text.substr(0, lf == std::string_view::npos ? text.size() : lf + 1);
    slices.push_back({slice, lines, {}, {}});
    lines += static_cast<std::size_t>(std::count(slice.begin(), slice.end(), '\n')) + (slice.back() != '\n');
    text.remove_prefix(slice.size());
  }
  OnWorkers(slices.size(), [&](std::size_t k) {
    Slice& slice = slices[k];
    try {
      std::size_t number = slice.first;
      for (std::string_view rest = slice.text; !rest.empty();) {
        const std::size_t lf = std::min(rest.find('\n'), rest.size());
        StoreLine(slice.rows, rest.substr(0, lf), ++number);
        rest.remove_prefix(std::min(lf + 1, rest.size()));
      }
    } catch (...) {
      slice.fault = std::current_exception();
    }
  });
  for (Slice& slice : slices) {
    if (slice.fault) std::rethrow_exception(slice.fault);
    stored += slice.rows;
    std::string().swap(slice.rows);
  }
}

// The dump on the standard input in the stored form of its rows, which is
// what the file takes: no row store is built for it. The input is read a
// block at a time, and only one block of it is held.
std::string ReadDump() {
  constexpr std::size_t kBlockBytes = std::size_t{8} << 20;
  std::string stored, block;
  std::size_t lines = 0;
  for (bool end = false; !end;) {
    const std::size_t have = block.size();
    block.resize(have + kBlockBytes);
    const std::size_t n = std::fread(block.data() + have, 1, kBlockBytes, stdin);
    block.resize(have + n);
    if (std::ferror(stdin)) throw ToolError("не удаётся прочитать стандартный ввод");
    end = n == 0;
    // Whole lines only, until the input ends: then the rest is the last line.
    const std::size_t lf = block.rfind('\n');
    const std::size_t whole = end ? block.size() : lf == std::string::npos ? 0 : lf + 1;
    StoreLines(std::string_view(block).substr(0, whole), lines, stored);
    block.erase(0, whole);
  }
  return stored;
}

// Every type code is checked before anything is written, so a dump that
// cannot be written leaves no part of it behind.
void RequireDumpableCodes(const TTelBase& store) {
  for (int r = 0; r < store.RowCount(); ++r)
    for (FieldRef field : store.Row(r))
      if (!CodeFits(field.TypeCode))
        throw ToolError("строка " + std::to_string(r + 1) + ": код типа " + Hex(field.TypeCode) +
                        " нельзя записать в формате dump");
}

// The rows in the dump format, written out a block at a time, so that the
// text of the whole dump is never held.
void DumpRows(const TTelBase& store) {
  RequireDumpableCodes(store);
  constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
  std::string block;
  block.reserve(kBlockBytes + 4096);
  for (int r = 0; r < store.RowCount(); ++r) {
    const char* separator = "";
    for (FieldRef field : store.Row(r)) {
      block += separator;
      block += static_cast<char>(field.TypeCode);
      AppendEscaped(block, field.Value);
      separator = "\t";
    }
    block += '\n';
    if (block.size() >= kBlockBytes) {
      WriteOut(Cp1251ToUtf8(block));
      block.clear();
    }
  }
  WriteOut(Cp1251ToUtf8(block));
}

// Ini text inside the file (Windows-1251, CR LF) as the tool shows it
// (UTF-8, LF), and back.
std::string IniTextOut(std::string_view text) {
  std::string lf;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf += text[i];
  return Cp1251ToUtf8(lf);
}

std::string IniTextIn(const std::string& utf8, const std::string& what) {
  std::string crlf;
  for (char c : FromUtf8(utf8, what)) {
    if (c == '\n' && !(crlf.size() && crlf.back() == '\r')) crlf += '\r';
    crlf += c;
  }
  return crlf;
}

}  // namespace

int RunLoad(ToolArgs& args) {
  const std::string path = args.TakePositional("путь к базе данных");
  args.Finish();
  TToolSettings settings;
  TOpenDatabase db(settings);
  // All of the input is checked before the file is touched.
  std::string rows = ReadDump();
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) throw ToolError(path + " — папка, а не файл базы данных");
  const bool created = !std::filesystem::exists(path, error);
  try {
    db.Load(path, std::move(rows));
    if (!db.LoadedRows()) throw ToolError("не удаётся открыть " + path);
  } catch (...) {
    if (created) std::filesystem::remove(path, error);
    throw;
  }
  if (created) TrustMadeDatabase(path);
  return 0;
}

int RunDump(ToolArgs& args) {
  TToolSettings settings;
  TOpenDatabase db(settings);
  ReadParameters(args, db);
  TTelBase store;
  db.ReadRows(store);
  DumpRows(store);
  return 0;
}

// With --set FILE, the keys of FILE (UTF-8 ini text) replace or join those
// stored in PARAM first.
int RunParams(ToolArgs& args) {
  const std::optional<std::string> set = args.TakeOption("--set");
  TToolSettings settings;
  TOpenDatabase db(settings);
  ReadParameters(args, db);
  if (set) {
    const TMemIni changes = StreamToIni(IniTextIn(ReadInputFile(*set, "файл параметров"), *set));
    db.UpdateEntry(kParamEntry, [&](const std::string& stored) {
      TMemIni params = StreamToIni(stored);
      for (const TMemIni::Section& section : changes.Sections())
        for (const TMemIni::Key& key : section.keys) params.WriteString(section.name, key.name, key.value);
      return IniToStream(params);
    });
    db.LoadParams();
  }
  WriteOut(IniTextOut(IniToStream(ParamsToIni(db.Params()))));
  return 0;
}

int RunEntries(ToolArgs& args) {
  const std::string path = args.TakePositional("путь к базе данных");
  args.Finish();
  TToolSettings settings;
  TOpenDatabase db(settings);
  RequireDatabase(path, db);
  std::string out;
  for (const std::string& name : db.ListEntries("*")) out += Cp1251ToUtf8(name) + "\n";
  WriteOut(out);
  return 0;
}

namespace {

int ConfigGet(ToolArgs& args) {
  const std::string path = args.TakePositional("путь к базе данных");
  const std::string name = FromUtf8(args.TakePositional("имя конфигурации"), "имя конфигурации");
  args.Finish();
  TToolSettings settings;
  TOpenDatabase db(settings);
  RequireDatabase(path, db);
  std::string text;
  const bool found = db.ReadEntry(kConfigPrefix + name, text);
  if (!found) throw ToolError("нет конфигурации окна " + Cp1251ToUtf8(name));
  WriteOut(IniTextOut(text));
  return 0;
}

int ConfigPut(ToolArgs& args) {
  const std::string path = args.TakePositional("путь к базе данных");
  const std::string name = FromUtf8(args.TakePositional("имя конфигурации"), "имя конфигурации");
  const std::string file = args.TakePositional("файл конфигурации");
  args.Finish();
  // "SCIN\" alone, or a name ending in a separator, would be a folder entry
  // that no listing of configurations shows.
  if (name.empty()) throw ToolUsageError("пустое имя конфигурации");
  if (name.back() == '\\' || name.back() == '/')
    throw ToolUsageError("имя конфигурации не должно кончаться на \\ или /");
  TToolSettings settings;
  TOpenDatabase db(settings);
  RequireDatabase(path, db);
  const std::string utf8 = ReadInputFile(file, "файл конфигурации");
  db.WriteEntry(kConfigPrefix + name, IniTextIn(utf8, file));
  return 0;
}

}  // namespace

int RunConfig(ToolArgs& args) {
  const std::string sub = args.TakePositional("подкоманда (get или put)");
  if (sub == "get") return ConfigGet(args);
  if (sub == "put") return ConfigPut(args);
  throw ToolUsageError("неизвестная подкоманда " + sub + " (get или put)");
}

}  // namespace dorvanel::tool
