#pragma once
// A field-type catalogue file written for a test into its own temporary
// folder and made the process's catalogue path.

#include "../TempFolder.h"
#include "ListVar.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace dorvanel::test {

// One 74-byte LV record; the length bytes may claim more than the text.
inline std::string TypeRecord(char code, const std::string& name, const std::string& shortName, char group,
                              int nameLength = -1, int shortLength = -1) {
  std::string r(kTypeRecordSize, ' ');
  r[0] = code;
  r[1] = static_cast<char>(nameLength < 0 ? int(name.size()) : nameLength);
  r.replace(2, name.size(), name);
  r[52] = static_cast<char>(shortLength < 0 ? int(shortName.size()) : shortLength);
  r.replace(53, shortName.size(), shortName);
  r[73] = group;
  return r;
}

// The catalogue of the row-store tests: A, B, C, comma and exclamation mark.
inline std::string SmallCatalog() {
  return TypeRecord('A', "Alpha", "a", '1') + TypeRecord('B', "Beta", "b", '1') +
         TypeRecord('C', "Gamma", "c", '2') + TypeRecord(',', "E-mail", "@", '1') +
         TypeRecord('!', "Fax", "f", '1');
}

class CatalogTest : public ::testing::Test {
 protected:
  CatalogTest() { SetCatalogPath(folder_.Path("LV")); }
  ~CatalogTest() override { SetCatalogPath(""); }

  void WriteCatalog(const std::string& bytes) { std::ofstream(folder_.Path("LV"), std::ios::binary) << bytes; }

  TempFolder folder_{"dorvanel-lv-"};
};

}  // namespace dorvanel::test
