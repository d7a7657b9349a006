#pragma once
// The tables that bind scripts to the host: host routines, dynamic-variable
// providers, the class table, the host objects a script may name and the named
// constants. The compiler resolves every name through them at compile time;
// the machine then works with indexes and handles only.
//
// The global tables live from the engine's start-up to its shut-down
// (ScriptEngine.h); their accessors raise EScriptError outside that time.

#include "Variant.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvanel {

class TKepComp;

// --- Host objects and their handles ------------------------------------------

// Something a script can name (Screen, Application, a sender, a component).
// Scripts see it as an Integer handle; handles are issued from 1 upwards when
// an object is made and withdrawn when it goes, so a handle of a freed object
// resolves to nothing (0 is never a handle: it is Nil).
class THostObject {
 public:
  explicit THostObject(std::string className);
  virtual ~THostObject();
  THostObject(const THostObject&) = delete;
  THostObject& operator=(const THostObject&) = delete;

  std::int32_t Handle() const { return handle_; }
  const std::string& ClassName() const { return className_; }

  // The live object with this handle, or nullptr.
  static THostObject* FromHandle(std::int32_t handle);

 private:
  std::string className_;
  std::int32_t handle_;
};

// --- Host routines ----------------------------------------------------------

inline constexpr int kMaxHostParams = 100;
inline constexpr int kArgSlots = 101;

// The argument area of host calls: slot i holds argument i + 1.
using TArgs = std::array<TVariant, kArgSlots>;

// A host routine gets the current object's handle, the whole argument area
// (it may change argument slots; by-reference ones are copied back) and a
// result that is Empty on entry.
using THostRoutine = std::function<void(std::int32_t object, TArgs& args, TVariant& result)>;

// Parameter kinds, one byte per parameter.
enum TParamKind : std::uint8_t {
  pkValue = 0,     // an expression; its value
  pkVar = 1,       // a variable name; copied back after the call
  pkNone = 2,      // only as the first byte of a registration: no parameters
  pkArray = 3,     // an array constructor
  pkTrailing = 4,  // written after the list as ") :=" value; the last one
};

struct TFunListItem {
  std::string Name;  // upper-cased
  THostRoutine Routine;
  int ParamCount = 0;
  bool IsProcedure = false;
  std::array<std::uint8_t, kArgSlots> Kinds{};
};

class TObjectTypesList;

// The host routine table, sorted by upper-cased name. A routine's index is
// its position in that order (what CALLHOST names), so registering a routine
// moves the indexes after it: every registration happens at start-up, before
// any script is compiled. Entries never move in memory.
class TFunList {
 public:
  // kinds: one byte per parameter (first byte pkNone: no parameters);
  // highest: the highest parameter index, -1 for none. Raises EScriptError
  // "Function %S already defined" for a name present in any letter case.
  void RegisterProcedure(std::string_view name, THostRoutine routine, std::string_view kinds, int highest);
  void RegisterFunction(std::string_view name, THostRoutine routine, std::string_view kinds, int highest);

  // The index of an exact (case-insensitive) name, or -1.
  int IndexOf(std::string_view name) const;
  // The class walk: the index of `name`, else of the name with its part before
  // the first "." replaced by that class's parent, and so on; -1 at the end.
  int Resolve(std::string_view name, const TObjectTypesList& classes) const;

  int Count() const { return static_cast<int>(items_.size()); }
  const TFunListItem& Item(int index) const { return *items_[index]; }

 private:
  void Register(std::string_view name, THostRoutine routine, std::string_view kinds, int highest, bool procedure);
  std::vector<std::unique_ptr<TFunListItem>> items_;  // sorted by Name
};

// --- Dynamic variables ------------------------------------------------------

using TDynaVarNameTOId = std::function<std::int32_t(std::string_view name)>;  // -1: not supplied
using TDynaGetVar = std::function<TVariant(std::int32_t id)>;
using TDynaSetVar = std::function<void(std::int32_t id, const TVariant& value)>;

struct TDynaVarItem {
  std::string Name;  // upper-cased; a component's may be empty
  TDynaVarNameTOId NameToId;  // empty once unregistered
  TDynaGetVar GetVar;
  TDynaSetVar SetVar;
  bool Scoped = false;
  const void* ScopeOwner = nullptr;  // the component, compared by identity
};

struct TDynaVarRef {
  int Provider;     // position in the provider list
  std::int32_t Id;  // the provider's identifier
};

// The providers in registration order. Compiled programs name a provider by
// its position, so unregistering one leaves an empty entry in its place (a
// program that still names it fails with an error) instead of moving the rest.
class TDynaVars {
 public:
  void RegisterProvider(std::string_view name, bool scoped, const void* scopeOwner, TDynaGetVar getVar,
                        TDynaSetVar setVar, TDynaVarNameTOId nameToId);
  void UnregisterProvider(std::string_view name);

  // Compile time: the last registered provider, visible to `compiling` (a
  // scoped one only to its own component), that supplies `name`.
  std::optional<TDynaVarRef> Find(std::string_view name, const void* compiling) const;

  // Run time: the provider at a position; nullptr when absent or unregistered.
  const TDynaVarItem* Provider(int index) const;
  int Count() const { return static_cast<int>(items_.size()); }

 private:
  std::vector<TDynaVarItem> items_;
};

// --- Classes, host objects of a script, named constants ----------------------

// Class name to parent name, both upper-cased; never emptied while the engine
// runs, and a second declaration of a class keeps the first parent.
class TObjectTypesList {
 public:
  void Add(std::string_view className, std::string_view parent);
  bool Contains(std::string_view className) const;
  // The parent's name; empty for a class without a parent or an unknown one.
  std::string ParentOf(std::string_view className) const;

 private:
  std::map<std::string, std::string> parents_;
};

struct tobjitem {
  std::string ClassName;  // upper-cased
  std::int32_t Handle = 0;
};

// The host objects one script may name: upper-cased name to class and handle;
// a name already present keeps its first entry.
class tobjcollect {
 public:
  void Add(std::string_view name, const THostObject& object);
  const tobjitem* Find(std::string_view name) const;  // nullptr when absent
  void Clear() { items_.clear(); }

 private:
  std::map<std::string, tobjitem> items_;
};

// Named constants that the host may define; a word found here is a named
// constant token. This program defines none.
class TResConstList {
 public:
  void Add(std::string_view name, TVariant value);
  int IndexOf(std::string_view name) const;  // -1 when absent
  const TVariant& Value(int index) const { return values_[index]; }

 private:
  std::vector<std::string> names_;  // upper-cased
  std::vector<TVariant> values_;
};

// The engine's global tables (ScriptEngine.h starts and stops them).
TFunList& FunList();
TDynaVars& DynaVars();
TObjectTypesList& ObjectTypes();
TResConstList& ResConstList();

}  // namespace dorvanel
