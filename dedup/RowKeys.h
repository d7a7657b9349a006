#pragma once
// The comparison forms of a row's values, the one place where the search
// for duplicates and the merge decide which values are alike:
//  - names and other one-line text: folded (letter case, Ё and Е alike) and
//    cut into words at every byte that is no letter or digit, so spacing and
//    punctuation do not count;
//  - e-mail addresses: without letter case and the spaces around them; a
//    field may hold several, separated by ",", ";" or spaces; a word without
//    "@" is no address;
//  - phone numbers: PhoneKeys.h;
//  - multi-line values (notes) and files: exactly as stored.

#include "FieldRoles.h"
#include "PhoneKeys.h"
#include "TelBase.h"

#include <string>
#include <string_view>
#include <vector>

namespace dorvanel::dedup {

// The words of a one-line text, folded.
std::vector<std::string> FoldedWords(std::string_view text);
// The folded words joined by single spaces.
std::string WordsKey(std::string_view text);

struct TRowKeys {
  // The name: the words of the surname, first name and patronymic fields
  // (a full name held in one field is so split into its words), sorted,
  // each once; the surname is the first word of the surname field.
  std::vector<std::string> words;
  std::string surname;
  std::vector<std::string> phones, emails, companies, cities;

  void Clear();
};

class TRowKeyReader {
 public:
  TRowKeyReader(const TFieldRoles& roles, std::string phoneRegion) : roles_(roles), phones_(std::move(phoneRegion)) {}

  void Read(RowRef row, TRowKeys& keys);
  // What makes two values of a merge one: the same type and the same
  // comparison form.
  std::string ValueKey(unsigned char code, std::string_view value);

 private:
  const TFieldRoles& roles_;
  TPhoneKeys phones_;
};

}  // namespace dorvanel::dedup
