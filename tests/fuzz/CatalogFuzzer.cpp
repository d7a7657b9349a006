// Arbitrary bytes as the catalogue file LV: loading must stay inside every
// record, and the lookups must agree with the table read.
#include "Cp1251.h"
#include "ListVar.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace dorvanel;

namespace {
std::string gPath;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gPath = (std::filesystem::temp_directory_path() / ("dorvanel-fuzz-catalog-" + std::to_string(::getpid())))
              .string();
  SetCatalogPath(gPath);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::ofstream(gPath, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  ListVar types;
  const int count = types.TypeCount();
  if (count != static_cast<int>(size / kTypeRecordSize)) std::abort();
  if (types.AllCodes().size() != static_cast<std::size_t>(count)) std::abort();
  for (int i = 0; i < count; ++i) {
    const std::string& name = types.NameAt(i);
    if (name.size() > kTypeNameSize || types.ShortNameAt(i).size() > kTypeShortNameSize) std::abort();
    // Lookups by code answer for the first entry with the code.
    const unsigned char code = types.CodeAt(i);
    int first = 0;
    while (types.CodeAt(first) != code) ++first;
    if (types.GroupOf(code) != types.GroupAt(first) || types.NameOf(code) != types.NameAt(first)) std::abort();
    // A name without blanks at its ends is found, at this entry or before.
    if (!name.empty() && Trim(name) == name) {
      const int found = types.IndexOfName(name);
      if (found < 0 || found > i || !SameTextCi(types.NameAt(found), name)) std::abort();
    }
  }
  return 0;
}
