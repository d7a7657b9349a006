#pragma once
// The catalogue of the exchange tests (the program's own type table) and a
// readable form of what a reader made of a file.

#include "Cp1251Literal.h"
#include "ExeFolder.h"
#include "OpenDatabase.h"
#include "ExchangeTable.h"
#include "ImportRows.h"
#include "SettingsFile.h"
#include "Startup.h"
#include "TelBase.h"
#include "TestCatalog.h"

#include <string>
#include <vector>

namespace dorvanel::test {

inline std::string ProgramCatalog() {
  return TypeRecord('"', "Фамилия"_cp, "Фам."_cp, '1') + TypeRecord('*', "Имя"_cp, "Имя"_cp, '1') +
         TypeRecord('7', "Отчество"_cp, "Отч."_cp, '1') + TypeRecord('-', "Организация"_cp, "Орг."_cp, '1') +
         TypeRecord('8', "Должность"_cp, "Долж."_cp, '1') +
         TypeRecord('1', "Телефон рабочий"_cp, "Тел.раб."_cp, '1') +
         TypeRecord('3', "Телефон домашний"_cp, "Тел.дом."_cp, '1') +
         TypeRecord('4', "Телефон мобильный"_cp, "Моб."_cp, '1') + TypeRecord('!', "Факс"_cp, "Факс"_cp, '1') +
         TypeRecord(',', "Электронная почта"_cp, "E-mail", '1') + TypeRecord('2', "Веб-сайт"_cp, "WWW", '1') +
         TypeRecord('5', "Город"_cp, "Город"_cp, '1') + TypeRecord('6', "Адрес"_cp, "Адрес"_cp, '1') +
         TypeRecord('9', "День рождения"_cp, "Д.р."_cp, '1') +
         TypeRecord('0', "Примечание"_cp, "Прим."_cp, '2') + TypeRecord('F', "Файл"_cp, "Файл"_cp, '3');
}

class ProgramCatalogTest : public CatalogTest {
 protected:
  ProgramCatalogTest() { WriteCatalog(ProgramCatalog()); }
};

// The test's folder as the program folder, with the program's settings
// there, read as the tool and the wizard read them.
class ProgramFolderTest : public ProgramCatalogTest {
 protected:
  ProgramFolderTest() {
    SetExeFolder(folder_.Folder());
    OpenProgramSettings(settings_, /*readOnly=*/true);
  }
  ~ProgramFolderTest() override { SetExeFolder(savedExeFolder_); }

  const std::string savedExeFolder_ = ExeFolder();
  TSettingsFile settings_;
};

// Each record as "COLUMN=text" cells, in order.
inline std::vector<std::vector<std::string>> Cells(const exchange::ExchangeTable& table) {
  std::vector<std::vector<std::string>> out;
  for (const exchange::ExchangeRecord& record : table.records) {
    std::vector<std::string> cells;
    for (const exchange::ExchangeCell& cell : record) cells.push_back(table.columns[cell.column] + "=" + std::string(cell.text));
    out.push_back(cells);
  }
  return out;
}

// The rows of a store as (code, value) pairs.
inline std::vector<exchange::ImportRow> RowsOf(const TTelBase& store) {
  std::vector<exchange::ImportRow> rows;
  for (int r = 0; r < store.RowCount(); ++r) {
    exchange::ImportRow row;
    for (FieldRef f : store.Row(r)) row.emplace_back(f.TypeCode, std::string(f.Value));
    rows.push_back(row);
  }
  return rows;
}

// The rows of a database file, read as the program reads them under the
// archive password of `settings`.
inline std::vector<exchange::ImportRow> RowsInDatabase(TSettingsFile& settings, const std::string& path) {
  TOpenDatabase base(settings);
  base.UseFile(path);
  TTelBase store;
  base.ReadRows(store);
  return RowsOf(store);
}

}  // namespace dorvanel::test
