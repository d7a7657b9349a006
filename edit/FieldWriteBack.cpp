#include "FieldWriteBack.h"

#include "TelBase.h"
#include "TextFold.h"

#include <algorithm>
#include <string>
#include <vector>

namespace dorvanel {
namespace {

// The values of `count` fields (at least one) for the text's lines.
std::vector<std::string> ValuesOfLines(std::string_view text, std::size_t count) {
  const std::vector<std::string_view> lines = SplitLines(text);
  std::vector<std::string> values(count);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    std::string& value = values[std::min(k, count - 1)];
    if (k >= count) value += "\r\n";
    value += lines[k];
  }
  return values;
}

}  // namespace

EditResult WriteBackText(TTelBase& store, int row, std::string_view mask, std::string_view text) {
  if (!store.Loaded() || row < 0 || mask.size() != 1) return EditResult::Ignored;
  if (row >= store.RowCount()) return EditResult::NoRow;
  const auto code = static_cast<unsigned char>(mask[0]);
  std::vector<int> fields;
  const RowRef fieldsOfRow = store.Row(row);
  for (std::size_t i = 0; i < fieldsOfRow.size(); ++i)
    if (fieldsOfRow[i].TypeCode == code) fields.push_back(static_cast<int>(i));
  const std::vector<std::string> values = ValuesOfLines(text, std::max<std::size_t>(fields.size(), 1));
  if (fields.empty() && values[0].empty()) return EditResult::Done;  // no field to add
  // All are checked first, so that a refusal leaves the row whole.
  for (const std::string& value : values)
    if (const EditResult fault = FieldResult(code, value); fault != EditResult::Done) return fault;
  if (fields.empty()) store.AddField(row, code, values[0]);
  for (std::size_t k = 0; k < fields.size(); ++k) store.SetFieldValue(row, fields[k], values[k]);
  return EditResult::Done;
}

}  // namespace dorvanel
