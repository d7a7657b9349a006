// dorvanel-tool find: one search over a database, as the window runs it when
// a key is released in an input line. Reads the database only.

#include "ToolCommands.h"
#include "ToolFind.h"
#include "ToolSettings.h"

#include "OpenDatabase.h"
#include "Cp1251.h"
#include "Search.h"
#include "Startup.h"
#include "TelBase.h"

#include <charconv>
#include <filesystem>
#include <optional>

namespace dorvanel::tool {

std::vector<InputLine> TakeInputLines(ToolArgs& args) {
  std::vector<InputLine> lines;
  for (const std::vector<std::string>& words : args.TakeOptionN("--line", 3)) {
    const std::string where = "--line " + std::to_string(lines.size() + 1);
    InputLine line;
    // The range is checked on the whole number before it is narrowed to eight bits, so a large
    // mode cannot wrap round into a valid one.
    line.SearchMode = static_cast<std::uint8_t>(ParseNumber(words[0], kStartsWith, kByMask, where + ": режим"));
    line.Mask = FromUtf8(words[1], where + ": коды типов");
    line.Text = FromUtf8(words[2], where + ": текст");
    lines.push_back(std::move(line));
  }
  return lines;
}

void ReadDatabase(TOpenDatabase& db, const std::string& path, const std::optional<bool>& noc, TTelBase& store) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) throw ToolError("нет базы данных " + path);
  db.UseFile(path);
  db.LoadParams();
  // Set after LoadParams, so that the stored value does not replace the override.
  if (noc) db.Params().Noc = *noc;
  db.ReadRows(store);
}

int RunFind(ToolArgs& args) {
  std::optional<bool> noc;
  if (auto word = args.TakeOption("--noc")) noc = ParseNumber(*word, 0, 1, "--noc") == 1;
  int repeat = 1;
  if (auto word = args.TakeOption("--repeat")) repeat = ParseNumber(*word, 1, 1000000, "--repeat");
  const std::vector<InputLine> lines = TakeInputLines(args);
  const std::string path = args.TakePositional("путь к базе данных");
  args.Finish();

  TToolSettings settings;
  TOpenDatabase db(settings);
  TTelBase store;
  ReadDatabase(db, path, noc, store);
  std::optional<SearchResult> result;
  // Each pass rebuilds the criteria and searches again, and only the last result is kept. `repeat`
  // is at least 1, so the search runs at least once.
  for (int i = 0; i < repeat; ++i) result = SearchRows(&store, BuildCriteria(lines, db.Params().Noc));
  if (!result) throw ToolError("не удалось прочитать строки " + path);
  // A bad mask counts as a mistake in the command line, hence kExitUsage, with the status text as
  // the message.
  if (result->MaskError) throw ToolError(Cp1251ToUtf8(result->Status), kExitUsage);

  std::string out;
  for (int row : result->Rows) out += std::to_string(row) + "\n";
  // The status comes after the rows, and stands alone when none were found.
  out += Cp1251ToUtf8(result->Status) + "\n";
  WriteOut(out);
  return 0;
}

}  // namespace dorvanel::tool
