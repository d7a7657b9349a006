// dorvanel-tool types: the field-type catalogue LV as a UTF-8 table, one
// type per line: code, long name, short name, group, separated by tabs. A code
// the table cannot hold as itself is written \t, \n, \r or \xHH (two hex
// digits); a code of one character, "\" included, is that character.

#include "ToolCommands.h"

#include "Cp1251.h"
#include "ListVar.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <string_view>

namespace dorvanel::tool {
namespace {

std::vector<std::string_view> Split(std::string_view text, char by) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    std::size_t stop = text.find(by, start);
    parts.push_back(text.substr(start, stop - start));
    if (stop == std::string_view::npos) return parts;
    start = stop + 1;
  }
}

// The code column as `types make` reads it.
std::string CodeText(unsigned char code) {
  if (code == '\t') return "\\t";
  if (code == '\n') return "\\n";
  if (code == '\r') return "\\r";
  if (code >= 0x20 && code != 0x7F) return std::string(1, static_cast<char>(code));
  char text[5];
  std::snprintf(text, sizeof text, "\\x%02X", code);
  return text;
}

// The code of the code column (Windows-1251 already), or -1.
int CodeOf(const std::string& text) {
  if (text.size() == 1) return static_cast<unsigned char>(text[0]);
  if (text == "\\t") return '\t';
  if (text == "\\n") return '\n';
  if (text == "\\r") return '\r';
  unsigned value = 0;
  if (text.size() == 4 && text.starts_with("\\x") && std::isxdigit(static_cast<unsigned char>(text[2])) &&
      std::isxdigit(static_cast<unsigned char>(text[3])) && std::sscanf(text.c_str() + 2, "%2x", &value) == 1)
    return static_cast<int>(value);
  return -1;
}

// The entry of one table line, or the reason it is refused.
std::string ParseTypeLine(std::string_view line, TypeEntry& entry) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  std::vector<std::string_view> columns = Split(line, '\t');
  if (columns.size() != 4)
    return "нужно 4 столбца через TAB (код, полное имя, краткое имя, группа), а их " +
           std::to_string(columns.size());
  std::string text[4];
  for (int i = 0; i < 4; ++i) {
    auto converted = Utf8ToCp1251(columns[i]);
    if (!converted) return "в столбце " + std::to_string(i + 1) + " текст, которого не вмещает Windows-1251";
    text[i] = *converted;
  }
  const int code = CodeOf(text[0]);
  if (code < 0) return "код — один символ или \\t, \\n, \\r, \\xHH";
  if (code == 0x00 || code == 0x1F)
    return "коды U+0000 и U+001F заняты: ими кончаются хранимая строка и поле";
  if (text[1].size() > kTypeNameSize) return "полное имя длиннее 50 байт в Windows-1251";
  if (text[2].size() > kTypeShortNameSize) return "краткое имя длиннее 20 байт в Windows-1251";
  if (text[3] != "1" && text[3] != "2" && text[3] != "3") return "группа — 1, 2 или 3";
  entry = {static_cast<unsigned char>(code), text[1], text[2], text[3][0]};
  return {};
}

int List(ToolArgs& args) {
  args.Finish();
  ListVar types;
  for (int i = 0; i < types.TypeCount(); ++i) {
    std::string line = CodeText(types.CodeAt(i)) + '\t' + types.NameAt(i) + '\t' + types.ShortNameAt(i) + '\t' +
                       types.GroupAt(i);
    std::puts(Cp1251ToUtf8(line).c_str());
  }
  return 0;
}

// Every bad line is reported; the catalogue is written only when there is none.
int Make(ToolArgs& args) {
  const std::string tsvPath = args.TakePositional("таблица TSV");
  const std::string lvPath = args.TakePositional("файл LV для записи");
  args.Finish();
  const std::string table = ReadInputFile(tsvPath, "файл таблицы типов");

  std::vector<std::string_view> lines = Split(table, '\n');
  if (lines.back().empty()) lines.pop_back();  // the last line's end
  std::string records;
  int bad = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    TypeEntry entry;
    if (std::string error = ParseTypeLine(lines[i], entry); !error.empty()) {
      std::fprintf(stderr, "%s:%zu: %s\n", tsvPath.c_str(), i + 1, error.c_str());
      ++bad;
    } else {
      records += EncodeTypeRecord(entry);
    }
  }
  if (bad > 0) throw ToolError("неверных строк: " + std::to_string(bad) + ", ничего не записано");

  std::ofstream lv(lvPath, std::ios::binary | std::ios::trunc);
  lv << records;
  if (!lv.flush()) throw ToolError("не удаётся записать " + lvPath);
  return 0;
}

}  // namespace

int RunTypes(ToolArgs& args) {
  const std::string sub = args.TakePositional("подкоманда (list или make)");
  if (sub == "list") return List(args);
  if (sub == "make") return Make(args);
  throw ToolUsageError("неизвестная подкоманда " + sub + " (list или make)");
}

}  // namespace dorvanel::tool
