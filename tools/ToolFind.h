#pragma once
// What find shares with the commands that search as it does (print).

#include "Criteria.h"
#include "ToolArgs.h"

#include <optional>
#include <string>
#include <vector>

namespace dorvanel {
class TOpenDatabase;
class TTelBase;
}

namespace dorvanel::tool {

// --line MODE TYPES TEXT, in the order given: the input lines of the panel.
std::vector<InputLine> TakeInputLines(ToolArgs& args);

// The rows of the database at `path` as opening folds them, without the
// parameters and settings being written back; `db` holds its parameters
// afterwards, `noc` (when given) overriding its Noc.
void ReadDatabase(TOpenDatabase& db, const std::string& path, const std::optional<bool>& noc, TTelBase& store);

}  // namespace dorvanel::tool
