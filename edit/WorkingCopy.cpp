/*
 * Holds one row's fields while they are edited and writes them back as a whole. Load splits the
 * row between fields_ and kept_, Add and Replace pass the panel's input through FieldResult before
 * the list changes, and WriteBack puts both lists into the store.
 */
#include "WorkingCopy.h"

#include "CardIdentity.h"

#include "ListVar.h"

#include <utility>

namespace dorvanel {

// No value is not the same as an empty one: on the first Replace keeps the field's old value, on
// the second it empties the field.
std::optional<std::string> PanelValue(const ListVar& types, unsigned char code, const PanelInput& panel) {
  switch (types.GroupOf(code)) {
    case '1': case '3': return panel.line;
    case '2': return panel.lines;
    default: return std::nullopt;
  }
}

bool TWorkingCopy::Load(RowRef row) {
  if (row.empty()) {
    kept_.clear();  // an identity is its own row's: never written into another
    return false;
  }
  Clear();
  for (FieldRef f : row)
    (f.TypeCode == kCardUidCode ? kept_ : fields_).push_back({f.TypeCode, std::string(f.Value)});
  return true;
}

EditResult TWorkingCopy::Add(const ListVar& types, const PanelInput& panel) {
  if (!types.GroupOfName(panel.typeName)) return EditResult::Ignored;
  EditField field{types.CodeOfName(panel.typeName),
                  PanelValue(types, types.CodeOfName(panel.typeName), panel).value_or("")};
  EditResult result = FieldResult(field.code, field.value);
  if (result == EditResult::Done) fields_.push_back(std::move(field));
  return result;
}

EditResult TWorkingCopy::Replace(int index, const ListVar& types, const PanelInput& panel) {
  if (!Has(index) || !types.GroupOfName(panel.typeName)) return EditResult::Ignored;
  // The change is made on a copy, so a refusal leaves the field in the list as it was.
  EditField field = fields_[static_cast<std::size_t>(index)];
  field.code = types.CodeOfName(panel.typeName);
  if (std::optional<std::string> value = PanelValue(types, field.code, panel)) field.value = *value;
  // A value that was kept is checked again too, now under the new code.
  EditResult result = FieldResult(field.code, field.value);
  if (result == EditResult::Done) fields_[static_cast<std::size_t>(index)] = std::move(field);
  return result;
}

EditResult TWorkingCopy::Delete(int index) {
  // The card identity in kept_ does not count towards the two fields.
  if (Count() < 2 || !Has(index)) return EditResult::Ignored;
  fields_.erase(fields_.begin() + index);
  return EditResult::Done;
}

int TWorkingCopy::MoveUp(int index) {
  if (!Has(index) || index == 0) return index;
  std::swap(fields_[static_cast<std::size_t>(index)], fields_[static_cast<std::size_t>(index - 1)]);
  return index - 1;
}

int TWorkingCopy::MoveDown(int index) {
  // Has(index + 1) is true for -1 when the copy has fields, so a negative index needs its own
  // test.
  if (!Has(index + 1) || index < 0) return index;
  std::swap(fields_[static_cast<std::size_t>(index)], fields_[static_cast<std::size_t>(index + 1)]);
  return index + 1;
}

void TWorkingCopy::WriteBack(TTelBase& store, int row) const {
  // This takes the card identity out of the row as well, so kept_ has to be added again below.
  store.ClearRow(row);
  for (const EditField& f : fields_) store.AddField(row, f.code, f.value);
  for (const EditField& f : kept_) store.AddField(row, f.code, f.value);
}

}  // namespace dorvanel
