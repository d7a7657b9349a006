/*
 * Takes a command line apart by removing words: options are found by name and cut out with their
 * values, the first remaining word that is not an option is the next positional, and a remainder
 * is an error. Options must therefore be taken first, or their values would pass for positionals.
 * The other functions convert, check, read and write a command's data and report failures as
 * exceptions with a text for the user.
 */
#include "ToolArgs.h"

#include "Cp1251.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace dorvanel::tool {

std::vector<std::vector<std::string>> ToolArgs::TakeOptionN(const std::string& name,
                                                            std::size_t n) {
  std::vector<std::vector<std::string>> found;
  for (std::size_t i = 0; i < words_.size();) {
    if (words_[i] != name) {
      ++i;
      continue;
    }
    // The last value stands at i + n: --line at 0 with n = 3 and two words in all gives 3 >= 2 and
    // is refused.
    if (i + n >= words_.size()) throw ToolUsageError(name + ": не хватает значений (нужно " + std::to_string(n) + ")");
    found.emplace_back(words_.begin() + static_cast<long>(i) + 1,
                       words_.begin() + static_cast<long>(i + n) + 1);
    // After the cut, i already points at the next word, so it does not advance.
    words_.erase(words_.begin() + static_cast<long>(i),
                 words_.begin() + static_cast<long>(i + n) + 1);
  }
  return found;
}

std::optional<std::string> ToolArgs::TakeOption(const std::string& name) {
  auto all = TakeOptionN(name, 1);
  if (all.empty()) return std::nullopt;
  return all.back().front();
}

bool ToolArgs::TakeFlag(const std::string& name) {
  // With n = 0 each occurrence adds an empty list, so the number of lists tells whether the flag
  // was there.
  return !TakeOptionN(name, 0).empty();
}

std::string ToolArgs::TakePositional(const std::string& what) {
  for (auto it = words_.begin(); it != words_.end(); ++it) {
    // Words such as --x are passed over and left for Finish to refuse; - and -- alone count as
    // positionals.
    if (it->size() > 2 && it->starts_with("--")) continue;
    std::string word = *it;
    words_.erase(it);
    return word;
  }
  throw ToolUsageError("не хватает аргумента: " + what);
}

void ToolArgs::Finish() const {
  if (!words_.empty()) throw ToolUsageError("лишний аргумент: " + words_.front());
}

std::string FromUtf8(const std::string& utf8, const std::string& what) {
  auto text = Utf8ToCp1251(utf8);
  if (!text) throw ToolError(what + ": текст не в UTF-8 или с символами, которых нет в Windows-1251");
  return *text;
}

}  // namespace dorvanel::tool

namespace dorvanel::tool {

int ParseNumber(const std::string& word, int low, int high, const std::string& what) {
  int value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // Stopping before the end refuses 12x, and a number too large for int comes back as an error.
  if (error != std::errc() || end != word.data() + word.size() || value < low || value > high)
    throw ToolUsageError(what + ": нужно целое число от " + std::to_string(low) + " до " +
                         std::to_string(high) + ", а не " + word);
  return value;
}

std::string ReadInputFile(const std::string& path, const std::string& what) {
  constexpr off_t kLimit = off_t{256} << 20;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0)
    throw ToolError("не удаётся прочитать " + what + " " + path + ": " + std::strerror(errno));
  if (S_ISDIR(st.st_mode)) throw ToolError(what + " " + path + " — папка, а не файл");
  if (!S_ISREG(st.st_mode)) throw ToolError(what + " " + path + " — не обычный файл");
  // Exactly 256 << 20 = 268435456 bytes still pass.
  if (st.st_size > kLimit)
    throw ToolError(what + " " + path + " больше " + std::to_string(kLimit >> 20) + " МиБ");
  std::ifstream in(path, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in && !in.eof()) throw ToolError("не удаётся прочитать " + what + " " + path);
  return bytes;
}

void WriteOut(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
    throw ToolError("не удаётся записать вывод");
}

}  // namespace dorvanel::tool
