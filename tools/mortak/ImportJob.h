#pragma once
// What the import wizard's pages fill in, step by step: the file, how it is
// read, the mapping, the rows to add and the target. Nothing is written
// before the last page.

#include "CsvReader.h"
#include "ExchangeTable.h"
#include "ImportRows.h"

#include <string>
#include <vector>

namespace dorvanel::mortak {

struct TImportJob {
  std::string file;   // file-system path
  std::string bytes;  // the file's content
  bool vcard = false;
  exchange::CsvOptions csv;
  exchange::ExchangeTable table;
  std::vector<unsigned char> codes;  // per column; 0 skips it
  exchange::ImportBatch batch;
  std::string target;  // the database file
  bool newTarget = false;
};

}  // namespace dorvanel::mortak
