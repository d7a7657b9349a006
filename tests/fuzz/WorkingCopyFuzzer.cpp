// The base editor's working copy and row rules under random sequences of
// operations, checked against a plain model: a vector of fields for the
// copy, a vector of rows for the store. Type names come from a catalogue
// with every group, a type whose code cannot be stored, and names that
// differ only in case.
#include "Cp1251Literal.h"
#include "ListVar.h"
#include "RowRules.h"
#include "TelBase.h"
#include "WorkingCopy.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace dorvanel;

namespace {

using Fields = std::vector<EditField>;

// Unit's code 0x1F makes a field that Storable turns down, and Delta's group '9' takes neither
// panel value, so both reach branches of Add and Replace that the plain types do not.
const TypeEntry kTypes[] = {
    {'A', "Alpha", "a", '1'},     {'B', "Beta", "b", '2'},   {'C', "Gamma", "c", '3'},
    {'D', "Delta", "d", '9'},     {0x1F, "Unit", "u", '1'},  {0xC0, "АБ"_cp, "r", '2'},
};
const char* const kNames[] = {"Alpha", "ALPHA", "beta", "Gamma", "Delta", "Unit", "АБ"_cp, "аб"_cp, "",
                              "None", " Alpha"};

// The upper bound is inclusive on purpose: index 6, one past the six pieces, asks for a random
// string. The zero byte is appended as a char, since as a C string piece 2 would add nothing.
std::string Value(FuzzedDataProvider& in) {
  static const char* const kPieces[] = {"x", "\r\n", std::string_view("\0", 1).data(), "\x1F", "\xFF", " "};
  std::string value;
  for (int n = in.ConsumeIntegralInRange<int>(0, 3); n > 0; --n) {
    const std::size_t piece = in.ConsumeIntegralInRange<std::size_t>(0, std::size(kPieces));
    if (piece == std::size(kPieces)) value += in.ConsumeRandomLengthString(20);
    else if (piece == 2) value += '\0';
    else value += kPieces[piece];
  }
  return value;
}

// Braces evaluate their items left to right, so the same input bytes give the same panel on every
// run.
PanelInput Panel(FuzzedDataProvider& in) {
  return {kNames[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kNames) - 1)], Value(in), Value(in)};
}

bool Storable(const EditField& f) { return CheckField(f.code, f.value) == FieldFault::None; }

Fields RowOf(const TTelBase& store, int row) {
  Fields fields;
  for (FieldRef f : store.Row(row)) fields.push_back({f.TypeCode, std::string(f.Value)});
  return fields;
}

// The field the panel makes, as the model sees it; nothing when no type is named.
std::optional<EditField> Made(const ListVar& types, const PanelInput& panel, const EditField& old) {
  const int index = types.IndexOfName(panel.typeName);
  // An empty name counts as no type whatever the lookup returns for it.
  if (panel.typeName.empty() || index < 0) return std::nullopt;
  // The old value stays unless the group replaces it: turning a field into Delta changes its code
  // and keeps its text, while adding a Delta gives an empty value.
  EditField f{types.CodeAt(index), old.value};
  const char group = types.GroupAt(index);
  if (group == '1' || group == '3') f.value = panel.line;
  else if (group == '2') f.value = panel.lines;
  return f;
}

void Expect(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The process id keeps fuzzers running side by side from writing the same file.
  auto lv = std::filesystem::temp_directory_path() / ("dorvanel-fuzz-editing-LV-" + std::to_string(::getpid()));
  std::ofstream out(lv, std::ios::binary);
  for (const TypeEntry& t : kTypes) out << EncodeTypeRecord(t);
  // Closed first, so that the records are out of the stream's buffer before the path is handed on.
  out.close();
  SetCatalogPath(lv.string());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  TTelBase store;
  const ListVar& types = store.Types();
  std::vector<Fields> rows;  // the model of the store
  TWorkingCopy copy;
  Fields model;  // the model of the copy
  int selected = -1;

  // Each step draws an index and an operation even when the operation ignores the index.
  for (int step = 0; step < 200 && in.remaining_bytes() > 0; ++step) {
    const int n = static_cast<int>(model.size());
    // Both ends lie outside the copy: with three fields the range is -1 to 3, so -1 and 3 test the
    // refusals.
    const int index = in.ConsumeIntegralInRange<int>(-1, n);
    switch (in.ConsumeIntegralInRange<int>(0, 9)) {
      case 0: {  // a new row, filled with what the model accepts
        Expect(store.AddRow() == static_cast<int>(rows.size()));
        rows.emplace_back();
        for (int k = in.ConsumeIntegralInRange<int>(0, 3); k > 0; --k) {
          EditField f{in.ConsumeIntegral<unsigned char>(), Value(in)};
          if (!Storable(f)) continue;
          store.AddField(static_cast<int>(rows.size()) - 1, f.code, f.value);
          rows.back().push_back(f);
        }
        break;
      }
      case 1:
        if (rows.empty()) break;
        selected = in.ConsumeIntegralInRange<int>(0, static_cast<int>(rows.size()) - 1);
        // Load fails just for an empty row. The copy then keeps its former fields while the
        // selection has already moved, so a later write-back puts those fields into the empty row.
        if (copy.Load(store.Row(selected))) model = rows[selected];
        else Expect(rows[selected].empty());
        break;
      case 2: {
        const PanelInput panel = Panel(in);
        const std::optional<EditField> f = Made(types, panel, EditField{});
        const EditResult r = copy.Add(types, panel);
        Expect((r == EditResult::Ignored) == !f);
        // A field that is made but not storable must give a third result, neither Ignored nor
        // Done, and leave the copy as it was.
        Expect((r == EditResult::Done) == (f && Storable(*f)));
        if (r == EditResult::Done) model.push_back(*f);
        break;
      }
      case 3: {
        const PanelInput panel = Panel(in);
        const bool has = index >= 0 && index < n;
        // Without a field at the index nothing is made, so the expected result is Ignored even for
        // a valid type name.
        const std::optional<EditField> f = has ? Made(types, panel, model[index]) : std::nullopt;
        const EditResult r = copy.Replace(index, types, panel);
        Expect((r == EditResult::Ignored) == !f);
        Expect((r == EditResult::Done) == (f && Storable(*f)));
        if (r == EditResult::Done) model[index] = *f;
        break;
      }
      case 4: {
        // The last field cannot be deleted: with n = 1, index 0 must not give Done.
        const bool done = n >= 2 && index >= 0 && index < n;
        Expect((copy.Delete(index) == EditResult::Done) == done);
        if (done) model.erase(model.begin() + index);
        break;
      }
      case 5: {
        // The result is where the field now stands: 2 gives 1, while 0, -1 and n come back
        // unchanged.
        const bool moves = index > 0 && index < n;
        Expect(copy.MoveUp(index) == (moves ? index - 1 : index));
        if (moves) std::swap(model[index], model[index - 1]);
        break;
      }
      case 6: {
        const bool moves = index >= 0 && index + 1 < n;
        Expect(copy.MoveDown(index) == (moves ? index + 1 : index));
        if (moves) std::swap(model[index], model[index + 1]);
        break;
      }
      case 7:
        // Whenever it is not -1, selected is a valid row: new rows go at the end, and both
        // operations that remove rows set it again.
        if (selected < 0) break;
        copy.WriteBack(store, selected);  // the copy only holds storable fields: AddField never throws
        rows[selected] = model;
        break;
      case 8:
        if (in.ConsumeBool()) {
          copy.Clear();
          model.clear();
        } else {
          // Expect is a function, so both removals run in every build. Row numbers shift, hence
          // the selection is dropped.
          Expect(RemoveEmptyRows(store) == static_cast<int>(std::erase_if(rows, [](const Fields& r) { return r.empty(); })));
          selected = -1;
        }
        break;
      case 9: {
        if (rows.empty()) break;
        const int row = in.ConsumeIntegralInRange<int>(0, static_cast<int>(rows.size()) - 1);
        store.DeleteRow(row);
        rows.erase(rows.begin() + row);
        const int next = SelectionAfterDelete(row, static_cast<int>(rows.size()));
        // Only the range is checked, not which neighbour is chosen. The copy keeps its fields
        // although their row may be gone.
        Expect(rows.empty() ? next == -1 : next >= 0 && next < static_cast<int>(rows.size()));
        selected = next;
        break;
      }
    }
    // Compared after every step, so an operation that was refused but still changed something is
    // caught at once.
    Expect(copy.Fields() == model && copy.Count() == static_cast<int>(model.size()));
    Expect(store.RowCount() == static_cast<int>(rows.size()));
    for (int r = 0; r < store.RowCount(); ++r) Expect(RowOf(store, r) == rows[r]);
  }
  return 0;
}
