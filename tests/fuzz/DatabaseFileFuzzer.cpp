// Arbitrary bytes as a database file: opening it either works or fails with
// EInOutError, never reading outside its buffers; what it opened is saved and
// opened again with the same rows, unless the save is refused with
// EInOutError (an archive damaged past the entries it read), which leaves
// the file as it was.
#include "OpenDatabase.h"
#include "ExeFolder.h"
#include "ListVar.h"
#include "SettingsFile.h"
#include "Startup.h"
#include "TelBase.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

using namespace dorvanel;

namespace {

std::string gPath;
TSettingsFile gSettings;

// Flattens the rows to one comparable text: code byte, value, 0x1F per field, then a zero byte per
// row. A row holding A=x gives "Ax", 0x1F, 0x00; an empty row still adds its zero, so lost rows
// show.
std::string RowsOf(const TTelBase& store) {
  std::string text;
  for (int r = 0; r < store.RowCount(); ++r) {
    for (FieldRef f : store.Row(r)) text += std::string(1, char(f.TypeCode)) + std::string(f.Value) + '\x1F';
    text += '\0';
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const auto folder = std::filesystem::temp_directory_path() / ("dorvanel-fuzz-db-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  SetExeFolder(folder.string());
  std::ofstream(folder / "LV", std::ios::binary) << EncodeTypeRecord({'A', "Alpha", "a", '1'});
  SetCatalogPath((folder / "LV").string());
  OpenProgramSettings(gSettings);
  gPath = (folder / "fuzz.alz").string();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::ofstream(gPath, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  static TOpenDatabase base(gSettings);  // one for the whole run, as the window's
  try {
    base.Open(gPath);
  } catch (const EInOutError&) {
    base.Close();
    return 0;
  }
  if (!base.LoadedRows()) std::abort();
  const std::string rows = RowsOf(*base.Rows());
  base.ListEntries("*");
  try {
    base.SaveRows();
  } catch (const EInOutError&) {
    base.Close();
    std::ifstream in(gPath, std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (kept != std::string(reinterpret_cast<const char*>(data), size)) std::abort();
    return 0;
  }
  base.Close();
  base.Open(gPath);
  if (!base.Rows() || RowsOf(*base.Rows()) != rows) std::abort();
  base.Close();
  return 0;
}
