/*
 * Reduces row values to forms that are equal when the values count as alike. TRowKeyReader::Read
 * collects the forms of a whole row for comparing rows, while ValueKey gives one string for a
 * single value. Both use the same folding helpers and the same phone reader, whose memory of
 * shapes grows as they run.
 */
#include "RowKeys.h"

#include "Cp1251.h"
#include "TextFold.h"

#include <algorithm>

namespace dorvanel::dedup {

namespace {

constexpr unsigned char kFoldedYo = 0xA8, kFoldedE = 0xC5;

// Folded letters (Latin, Cyrillic with Ё and the Ukrainian and Belarusian
// ones) and digits.
bool IsWordByte(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0 ||
         c == 0xA8 || c == 0xB8 || c == 0xAA || c == 0xBA || c == 0xAF || c == 0xBF || c == 0xB2 ||
         c == 0xB3 || c == 0xA1 || c == 0xA2 || c == 0xA5 || c == 0xB4;
}

void AddEmails(std::string_view value, std::vector<std::string>& emails) {
  while (!value.empty()) {
    // Separators in a row, as in "a@b, c@d", give empty pieces, which the test for "@" drops.
    const std::size_t end = std::min(value.find_first_of(",; \t\r\n"), value.size());
    const std::string_view address = value.substr(0, end);
    if (address.find('@') != std::string_view::npos) emails.push_back(FoldText(address, false));
    value.remove_prefix(std::min(end + 1, value.size()));
  }
}

}  // namespace

std::vector<std::string> FoldedWords(std::string_view text) {
  std::string folded = FoldText(text, false);
  // Covers only the codes of the capital letters, so it must follow FoldText and relies on it
  // giving capitals.
  std::replace(folded.begin(), folded.end(), static_cast<char>(kFoldedYo), static_cast<char>(kFoldedE));
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < folded.size()) {
    while (i < folded.size() && !IsWordByte(static_cast<unsigned char>(folded[i]))) ++i;
    const std::size_t start = i;
    while (i < folded.size() && IsWordByte(static_cast<unsigned char>(folded[i]))) ++i;
    if (i > start) words.push_back(folded.substr(start, i - start));
  }
  return words;
}

std::string WordsKey(std::string_view text) {
  std::string key;
  for (const std::string& word : FoldedWords(text)) {
    if (!key.empty()) key += ' ';
    key += word;
  }
  return key;
}

void TRowKeys::Clear() {
  words.clear();
  surname.clear();
  phones.clear();
  emails.clear();
  companies.clear();
  cities.clear();
}

void TRowKeyReader::Read(RowRef row, TRowKeys& keys) {
  keys.Clear();
  for (FieldRef field : row) {
    const unsigned char code = field.TypeCode;
    if (roles_.IsName(code)) {
      std::vector<std::string> words = FoldedWords(field.Value);
      // Taken before the words are sorted below. The first surname field with a word wins, and a
      // hyphenated surname gives only its first part.
      if (roles_.IsSurname(code) && keys.surname.empty() && !words.empty()) keys.surname = words.front();
      keys.words.insert(keys.words.end(), words.begin(), words.end());
    } else if (roles_.IsPhone(code)) {
      for (std::string& key : phones_.KeysOf(field.Value)) keys.phones.push_back(std::move(key));
    } else if (roles_.IsEmail(code)) {
      AddEmails(field.Value, keys.emails);
    } else if (roles_.IsCompany(code) || roles_.IsCity(code)) {
      std::string key = WordsKey(field.Value);
      if (!key.empty()) (roles_.IsCompany(code) ? keys.companies : keys.cities).push_back(std::move(key));
    }
  }
  // std::unique drops only neighbouring repeats, so the words must be sorted first.
  std::sort(keys.words.begin(), keys.words.end());
  keys.words.erase(std::unique(keys.words.begin(), keys.words.end()), keys.words.end());
}

std::string TRowKeyReader::ValueKey(unsigned char code, std::string_view value) {
  // The type code leads, so the same text under two types stays two values.
  std::string key(1, static_cast<char>(code));
  if (roles_.IsMultiLine(code)) return key + std::string(value);
  if (roles_.IsPhone(code)) {
    const std::vector<std::string> numbers = phones_.KeysOf(value);
    // A value whose numbers all have fewer than five digits, such as "12-34", gives no keys and is
    // compared further down as words, "12 34".
    if (!numbers.empty()) {
      for (const std::string& number : numbers) key += number + ",";
      return key;
    }
  }
  // The field is compared whole here, not split into addresses as in Read.
  if (roles_.IsEmail(code)) return key + FoldText(Trim(value), false);
  const std::string words = WordsKey(value);
  // Text without a letter or digit, such as "---", has no words; its raw form keeps it apart from
  // other such values.
  return key + (words.empty() ? std::string(value) : words);
}

}  // namespace dorvanel::dedup
