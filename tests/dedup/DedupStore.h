#pragma once
// Stores of a few rows written in UTF-8 for the tests of duplicates: a row is
// its fields separated by "|", each its type code of the shipped catalogue
// followed by its value ("\"Иванов|*Иван|1+7 495 123-45-67").

#include "Cp1251.h"
#include "FieldRoles.h"
#include "ListVar.h"
#include "TelBase.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace dorvanel::test {

// Appends one row written in the form above.
inline void AddRow(TTelBase& store, std::string_view utf8) {
  const int row = store.AddRow();
  while (!utf8.empty()) {
    const std::size_t end = std::min(utf8.find('|'), utf8.size());
    const std::string field = Utf8ToCp1251(utf8.substr(0, end)).value();
    store.AddField(row, static_cast<unsigned char>(field[0]), field.substr(1));
    utf8.remove_prefix(std::min(end + 1, utf8.size()));
  }
}

// The shipped catalogue in use while it lives: before the store is made.
struct ShippedCatalogue {
  ShippedCatalogue() { SetCatalogPath(DORVANEL_SHIPPED_LV); }
  ~ShippedCatalogue() { SetCatalogPath(""); }
};

class DedupTest : public ::testing::Test {
 protected:
  void Fill(const std::vector<std::string>& rows) {
    for (const std::string& row : rows) AddRow(store_, row);
  }

  ShippedCatalogue catalogue_;
  TTelBase store_;
  const dedup::TFieldRoles roles_ = dedup::TFieldRoles::Of(store_.Types());
};

}  // namespace dorvanel::test
