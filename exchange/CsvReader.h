#pragma once
// The CSV reader: RFC 4180 (fields in double quotes may hold the separator,
// doubled quotes and line breaks) with any one-byte separator, so the
// semicolon-separated files that spreadsheets write in Russian locales read
// as well. Lines may end in CR LF, LF or CR; a quote inside an unquoted field
// is taken as it is.

#include "ExchangeTable.h"
#include "TextCodec.h"

#include <string>
#include <string_view>
#include <vector>

namespace dorvanel::exchange {

struct CsvOptions {
  TextEncoding encoding = TextEncoding::Utf8;
  char separator = ',';
  bool header = true;  // the first line names the columns
};

using CsvLine = std::vector<std::string>;

// The records of UTF-8 CSV text; a last line break adds no record.
std::vector<CsvLine> ParseCsv(std::string_view text, char separator);

// The separator of the first line: the one of ';', ',' and TAB that occurs
// most often outside quotes there (',' when none does; ';' wins a tie with
// ',', since a decimal comma often stands in a semicolon file).
char DetectSeparator(std::string_view text);

// Whether the first line names the columns: some cell is a header the
// mapping knows, or no cell holds an "@" or is a number.
bool LooksLikeHeader(const CsvLine& first);

// Encoding, separator and header as detected from the file's bytes.
CsvOptions DetectCsv(std::string_view bytes);

// The columns are the header cells (trimmed; a blank one is named by its
// number) or, without a header, "Столбец 1", "Столбец 2" and so on.
ExchangeTable ReadCsv(std::string_view bytes, const CsvOptions& options);

}  // namespace dorvanel::exchange
