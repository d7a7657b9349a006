/*
 * Turns the names a script uses into the handles, indexes and provider identifiers that the
 * machine works with. Table names pass through SysUpper when stored and when looked up, so letter
 * case does not matter. Registration fills the tables first; lookups then go through
 * TFunList::Resolve, which walks the class table, or through TDynaVars::Find, which asks the
 * providers themselves. Misses come back as -1, nullptr, nullopt or an empty string, while a
 * duplicate routine name or exhausted handles raise EScriptError.
 */
#include "HostTables.h"

#include <algorithm>
#include <unordered_map>

#include "Cp1251.h"
#include "ScriptErrors.h"

namespace dorvanel {

namespace {

// Handle to object; handles are issued in order and never reused while the
// process runs, so a stale handle can only miss.
struct THandleRegistry {
  std::unordered_map<std::int32_t, THostObject*> objects;
  std::int32_t next = 1;
};

// A static inside the function exists from the first call on, so an object built during static
// initialisation still finds a ready registry.
THandleRegistry& Handles() {
  static THandleRegistry registry;
  return registry;
}

}  // namespace

THostObject::THostObject(std::string className) : className_(std::move(className)) {
  THandleRegistry& registry = Handles();
  // The check comes before the increment, so next cannot overflow; a refused object takes no
  // handle and leaves no entry.
  if (registry.next == INT32_MAX) throw EScriptError("Out of object handles");
  handle_ = registry.next++;
  registry.objects.emplace(handle_, this);
}

THostObject::~THostObject() { Handles().objects.erase(handle_); }

THostObject* THostObject::FromHandle(std::int32_t handle) {
  const auto& objects = Handles().objects;
  const auto it = objects.find(handle);
  return it == objects.end() ? nullptr : it->second;
}

// --- TFunList ---------------------------------------------------------------

void TFunList::RegisterProcedure(std::string_view name, THostRoutine routine, std::string_view kinds, int highest) {
  Register(name, std::move(routine), kinds, highest, true);
}

void TFunList::RegisterFunction(std::string_view name, THostRoutine routine, std::string_view kinds, int highest) {
  Register(name, std::move(routine), kinds, highest, false);
}

void TFunList::Register(std::string_view name, THostRoutine routine, std::string_view kinds, int highest,
                        bool procedure) {
  auto item = std::make_unique<TFunListItem>();
  item->Name = SysUpper(name);
  item->Routine = std::move(routine);
  item->IsProcedure = procedure;
  // A leading pkNone wins over highest and leaves ParamCount at 0.
  const bool none = !kinds.empty() && static_cast<std::uint8_t>(kinds[0]) == pkNone;
  if (!none && highest >= 0) {
    // The highest index is zero-based, so 2 gives three parameters; 150 would give 151 and is cut
    // to 100. With the kinds pkVar, pkValue, pkValue and highest 2, Kinds starts 1, 0, 0, and the
    // slots after it stay 0, which is pkValue.
    item->ParamCount = std::min(kMaxHostParams, highest + 1);
    // Kinds not given count as values.
    const std::size_t n = std::min<std::size_t>(kinds.size(), static_cast<std::size_t>(item->ParamCount));
    std::copy_n(kinds.begin(), n, item->Kinds.begin());
  }
  // One binary search serves both the duplicate check and the insertion, since the position found
  // is where the name stands or belongs. Inserting there keeps the order IndexOf relies on.
  const auto at = std::lower_bound(items_.begin(), items_.end(), item->Name,
                                   [](const auto& e, const std::string& n) { return e->Name < n; });
  // Raised before the insertion, so a refused duplicate leaves the table and its indexes as they
  // were.
  if (at != items_.end() && (*at)->Name == item->Name)
    throw EScriptError("Function " + std::string(name) + " already defined");
  items_.insert(at, std::move(item));
}

int TFunList::IndexOf(std::string_view name) const {
  const std::string key = SysUpper(name);
  const auto at = std::lower_bound(items_.begin(), items_.end(), key,
                                   [](const auto& e, const std::string& n) { return e->Name < n; });
  return at != items_.end() && (*at)->Name == key ? static_cast<int>(at - items_.begin()) : -1;
}

int TFunList::Resolve(std::string_view name, const TObjectTypesList& classes) const {
  std::string current = SysUpper(name);
  // Each step moves one class up; a cycle of parents ends at the step limit.
  for (int step = 0; step < 256; ++step) {
    // The name as it stands is tried before any parent, so a class's own routine hides one
    // inherited under the same member name.
    const int index = IndexOf(current);
    if (index >= 0) return index;
    const std::size_t dot = current.find('.');
    if (dot == std::string::npos) return -1;
    const std::string parent = classes.ParentOf(current.substr(0, dot));
    if (parent.empty()) return -1;
    // The rest keeps its dot: if the parent of TEDIT is TCONTROL, "TEDIT.CLEAR" becomes
    // "TCONTROL.CLEAR" for the next step.
    current = parent + current.substr(dot);
  }
  return -1;
}

// --- TDynaVars --------------------------------------------------------------

void TDynaVars::RegisterProvider(std::string_view name, bool scoped, const void* scopeOwner,
                                 TDynaGetVar getVar, TDynaSetVar setVar, TDynaVarNameTOId nameToId) {
  items_.push_back({SysUpper(name), std::move(nameToId), std::move(getVar), std::move(setVar), scoped, scopeOwner});
}

void TDynaVars::UnregisterProvider(std::string_view name) {
  const std::string key = SysUpper(name);
  // Searches from the newest entry and clears just one, so an older live provider of the same name
  // becomes visible to Find again.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    if (!it->NameToId || it->Name != key) continue;  // skip providers already gone
    *it = TDynaVarItem{};
    return;
  }
}

std::optional<TDynaVarRef> TDynaVars::Find(std::string_view name, const void* compiling) const {
  // Runs backwards so that a later provider hides an earlier one supplying the same variable.
  for (int i = Count() - 1; i >= 0; --i) {
    const TDynaVarItem& item = items_[i];
    if (!item.NameToId || (item.Scoped && item.ScopeOwner != compiling)) continue;
    const std::int32_t id = item.NameToId(name);
    // Only -1 means not supplied; 0 is a valid identifier, and TInternalVar uses it for the run
    // result.
    if (id != -1) return TDynaVarRef{i, id};
  }
  return std::nullopt;
}

const TDynaVarItem* TDynaVars::Provider(int index) const {
  if (index < 0 || index >= Count() || !items_[index].NameToId) return nullptr;
  // Points into the vector, so it must not be kept across a RegisterProvider call, which may move
  // the entries.
  return &items_[index];
}

// --- Classes, objects, constants -------------------------------------------

void TObjectTypesList::Add(std::string_view className, std::string_view parent) {
  parents_.emplace(SysUpper(className), SysUpper(parent));
}

bool TObjectTypesList::Contains(std::string_view className) const {
  return parents_.count(SysUpper(className)) != 0;
}

std::string TObjectTypesList::ParentOf(std::string_view className) const {
  const auto it = parents_.find(SysUpper(className));
  return it == parents_.end() ? std::string() : it->second;
}

void tobjcollect::Add(std::string_view name, const THostObject& object) {
  // Stores the handle, not the address: if the object is freed while still listed, FromHandle
  // returns nullptr for it instead of a dangling pointer.
  items_.emplace(SysUpper(name), tobjitem{SysUpper(object.ClassName()), object.Handle()});
}

const tobjitem* tobjcollect::Find(std::string_view name) const {
  const auto it = items_.find(SysUpper(name));
  // The address stays valid while other names are added, because map nodes do not move; Clear ends
  // it.
  return it == items_.end() ? nullptr : &it->second;
}

void TResConstList::Add(std::string_view name, TVariant value) {
  // A repeated name keeps its first value. Entries are only appended, so an index already handed
  // out keeps its meaning.
  if (IndexOf(name) >= 0) return;
  names_.push_back(SysUpper(name));
  values_.push_back(std::move(value));
}

int TResConstList::IndexOf(std::string_view name) const {
  const auto it = std::find(names_.begin(), names_.end(), SysUpper(name));
  return it == names_.end() ? -1 : static_cast<int>(it - names_.begin());
}

}  // namespace dorvanel
