// Arbitrary bytes as the stored rows of a database: loading must stay inside
// the buffer, give the same rows however the stream is cut into parts, and
// what was loaded must write and read back unchanged.
#include "ListVar.h"
#include "TelBase.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace dorvanel;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The store needs a catalogue file; its content does not matter here.
  auto lv = std::filesystem::temp_directory_path() / ("dorvanel-fuzz-LV-" + std::to_string(::getpid()));
  std::ofstream(lv, std::ios::binary) << EncodeTypeRecord({'A', "Alpha", "a", '1'});
  SetCatalogPath(lv.string());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An exact-size copy, so that any read past the end is caught.
  std::string stream(reinterpret_cast<const char*>(data), size);
  TTelBase store;
  store.SetMergeLetters(size % 2 == 1);
  store.LoadFromStream(stream);
  for (int r = 0; r < store.RowCount(); ++r)
    for (FieldRef f : store.Row(r))
      if (f.TypeCode == 0 || f.TypeCode == 0x1F || f.Value.find_first_of(std::string("\0\x1F", 2)) != std::string_view::npos)
        std::abort();

  // Read again in parts of a size the input picks: the same rows.
  const std::size_t part = size > 0 ? data[0] % 64 + 1 : 1;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  TTelBase cut;
  cut.SetMergeLetters(store.MergeLetters());
  cut.LoadStored([&] { return TTelBase::StoredBytes{bytes.data(), bytes.size(), {}}; }, part);
  if (cut.RowCount() != store.RowCount()) std::abort();
  for (int r = 0; r < store.RowCount(); ++r) {
    const RowRef a = store.Row(r), b = cut.Row(r);
    if (a.size() != b.size()) std::abort();
    for (std::size_t f = 0; f < a.size(); ++f)
      if (a[f].TypeCode != b[f].TypeCode || a[f].Value != b[f].Value || a[f].Folded != b[f].Folded) std::abort();
  }

  std::string saved = store.SaveToStream();
  std::string again = saved;
  TTelBase reread;
  reread.LoadFromStream(again);
  if (reread.SaveToStream() != saved || reread.RowCount() != store.RowCount()) std::abort();
  return 0;
}
