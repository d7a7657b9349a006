#pragma once
// The base editor's working copy: the fields of one row as the user changes
// them, a type code and a value each. It is taken from a row of the store,
// changed field by field and written back into a row as a whole; until then
// the store is not touched. The folded values are the store's business.
//
// A row's card identity is kept aside, out of Fields(), and written back
// with them.
//
// Add and Replace refuse a field the store would refuse (CheckField), and
// the store holds no such field, so every copy can be written back whole.

#include "EditResult.h"
#include "TelBase.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorvanel {

class ListVar;

struct EditField {
  unsigned char code = 0;
  std::string value;
  bool operator==(const EditField&) const = default;
};

// What the edit panel holds: the type box's text and the texts of its two
// value boxes (Windows-1251; lines of the multi-line one end in CR LF).
struct PanelInput {
  std::string typeName;
  std::string line;   // the single-line edit: groups '1' and '3'
  std::string lines;  // the multi-line edit: group '2'
};

// The edit panel's value for a type code: the box its group edits, nothing
// for a group that has none.
std::optional<std::string> PanelValue(const ListVar& types, unsigned char code, const PanelInput& panel);

class TWorkingCopy {
 public:
  const std::vector<EditField>& Fields() const { return fields_; }
  int Count() const { return static_cast<int>(fields_.size()); }
  bool Empty() const { return fields_.empty(); }

  // A copy of the row's fields; a row without fields leaves the copy as it
  // is (false), so it can be written into that row.
  bool Load(RowRef row);
  void Clear() {
    fields_.clear();
    kept_.clear();
  }

  // A field of the type the panel names, with the panel's value for it
  // (empty when its group takes none).
  EditResult Add(const ListVar& types, const PanelInput& panel);
  // Field `index` takes the named type and, when its group has a value box,
  // that box's value; otherwise it keeps its value.
  EditResult Replace(int index, const ListVar& types, const PanelInput& panel);
  // Only while two fields or more are left: the last one cannot go this way.
  EditResult Delete(int index);
  // Swap with the neighbour; each returns the field's index afterwards.
  int MoveUp(int index);
  int MoveDown(int index);

  // Replaces every field of `row` with the copy's, in order.
  void WriteBack(TTelBase& store, int row) const;

 private:
  bool Has(int index) const { return index >= 0 && index < Count(); }

  std::vector<EditField> fields_;
  // The row's card identity (CardIdentity.h): never shown or edited here,
  // written back after the fields, so a synchronised row stays its card's.
  std::vector<EditField> kept_;
};

}  // namespace dorvanel
