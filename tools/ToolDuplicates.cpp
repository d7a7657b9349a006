// dorvanel-tool duplicates: the groups of rows that hold one person twice
// (dedup/DuplicateFinder.h), as lines or JSON, or merged and saved. Groups
// the window was told are no duplicates (the entry DEDUP) are left out.

#include "ToolCommands.h"
#include "ToolSettings.h"

#include "Cp1251.h"
#include "DismissedGroups.h"
#include "DuplicateFinder.h"
#include "FieldRoles.h"
#include "OpenDatabase.h"
#include "PhoneKeys.h"
#include "RowMerge.h"
#include "TelBase.h"

#include <filesystem>

namespace dorvanel::tool {

namespace {

using dedup::TDuplicateGroup;

// Field roles come from the types of `store` and the phone region from the settings of `db`, so
// the two must belong to the same database. Listing and merging both get their groups here, which
// is why a dismissed group is neither shown nor merged.
std::vector<TDuplicateGroup> FindGroups(TOpenDatabase& db, const TTelBase& store) {
  const dedup::TFieldRoles roles = dedup::TFieldRoles::Of(store.Types());
  // value() throws when the search gives no result, so a failed search is not taken for a database
  // without duplicates.
  std::vector<TDuplicateGroup> groups =
      dedup::TDuplicateFinder(roles, dedup::PhoneRegion(db.Settings())).Find(store).value();
  std::string dismissed;
  db.ReadEntry(dedup::kDismissedEntry, dismissed);
  return dedup::TDismissedGroups(dismissed).Without(std::move(groups), store);
}

// One group a line: its rows counted from 1, then its reasons.
std::string GroupLines(const std::vector<TDuplicateGroup>& groups) {
  std::string out;
  for (const TDuplicateGroup& group : groups) {
    for (int row : group.rows) out += std::to_string(row + 1) + " ";
    // Turns the last space into the colon: rows 0 and 4 first give "1 5 ", then "1 5:". This
    // relies on the group having at least one row.
    out.back() = ':';
    const char* separator = " ";
    for (const std::string& reason : dedup::ReasonTexts(group.reasons)) {
      out += separator + Cp1251ToUtf8(reason);
      separator = ", ";
    }
    out += '\n';
  }
  return out;
}

// The reasons hold no character that JSON escapes.
std::string GroupsJson(const std::vector<TDuplicateGroup>& groups) {
  std::string out = "[";
  for (const TDuplicateGroup& group : groups) {
    out += out.size() > 1 ? ",\n {\"rows\": [" : "\n {\"rows\": [";
    for (std::size_t i = 0; i < group.rows.size(); ++i) out += (i ? ", " : "") + std::to_string(group.rows[i] + 1);
    out += "], \"reasons\": [";
    const std::vector<std::string> reasons = dedup::ReasonTexts(group.reasons);
    for (std::size_t i = 0; i < reasons.size(); ++i) out += (i ? ", \"" : "\"") + Cp1251ToUtf8(reasons[i]) + "\"";
    out += "]}";
  }
  // With no groups the result is "[]" on one line; otherwise the bracket closes on a line of its
  // own.
  return out + (groups.empty() ? "]\n" : "\n]\n");
}

// Every group merged with all its values, then saved as the window saves.
std::string MergeAll(TOpenDatabase& db, const std::string& path) {
  db.Open(path);
  TTelBase* store = db.LoadedRows();
  if (!store) throw ToolError("не удаётся открыть " + path);
  db.RequireWritable();
  const std::vector<TDuplicateGroup> groups = FindGroups(db, *store);
  const dedup::TFieldRoles roles = dedup::TFieldRoles::Of(store->Types());
  dedup::TRowKeyReader reader(roles, dedup::PhoneRegion(db.Settings()));
  // All merges are worked out before the store is changed, because the groups name rows by their
  // place in the store as it was searched.
  std::vector<dedup::TMerge> merges;
  for (const TDuplicateGroup& group : groups) {
    std::vector<DataArray> rows;
    for (int row : group.rows) rows.push_back(store->Row(row).Copy());
    merges.push_back({group.rows, dedup::MergedFields(rows, reader)});
  }
  const std::size_t merged = dedup::ApplyMerges(*store, merges).size();
  // SaveRows is called only when there is something to merge. A save that returns false throws, so
  // the summary is not given for merges that did not reach the file.
  if (!merges.empty() && !db.SaveRows()) throw ToolError("строки " + path + " не записаны");
  return "Объединено строк: " + std::to_string(merged) + ", групп: " + std::to_string(groups.size()) + "\n";
}

}  // namespace

int RunDuplicates(ToolArgs& args) {
  const bool json = args.TakeFlag("--json");
  const bool merge = args.TakeFlag("--merge");
  const std::string path = args.TakePositional("путь к базе данных");
  args.Finish();
  std::error_code error;
  // The error_code overload does not throw: a missing path, a directory and a path that cannot be
  // examined all end in this same message.
  if (!std::filesystem::is_regular_file(path, error)) throw ToolError("нет базы данных " + path);
  TToolSettings settings;
  TOpenDatabase db(settings);
  if (merge) {
    WriteOut(MergeAll(db, path));
    return 0;
  }
  db.UseFile(path);
  db.LoadParams();
  TTelBase store;
  db.ReadRows(store);
  const std::vector<TDuplicateGroup> groups = FindGroups(db, store);
  WriteOut(json ? GroupsJson(groups) : GroupLines(groups));
  return 0;
}

}  // namespace dorvanel::tool
