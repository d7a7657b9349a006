/*
 * Splits a parameter text into words in one pass over its bytes, keeping two flags: whether a word
 * has begun and whether the scan is inside quotes.
 */
#include "ParameterWords.h"

#include <utility>

namespace dorvanel {

std::vector<std::string> ParameterWords(std::string_view parameters) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;  // a word has begun, possibly an empty quoted one
  bool quoted = false;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const char c = parameters[i];
    if (c == '"') {
      inWord = true;
      // Reached only inside quotes; the extra step skips the second quote, which would otherwise
      // close the part.
      if (quoted && i + 1 < parameters.size() && parameters[i + 1] == '"') {
        word += '"';
        ++i;
      } else {
        quoted = !quoted;
      }
    } else if (!quoted && static_cast<unsigned char>(c) <= ' ') {
      if (inWord) words.push_back(std::exchange(word, {}));
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

}  // namespace dorvanel
