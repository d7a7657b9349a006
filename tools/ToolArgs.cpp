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
    if (i + n >= words_.size()) throw ToolError(name + " needs " + std::to_string(n) + " value(s)");
    found.emplace_back(words_.begin() + static_cast<long>(i) + 1,
                       words_.begin() + static_cast<long>(i + n) + 1);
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
  return !TakeOptionN(name, 0).empty();
}

std::string ToolArgs::TakePositional(const std::string& what) {
  for (auto it = words_.begin(); it != words_.end(); ++it) {
    if (it->size() > 2 && it->starts_with("--")) continue;
    std::string word = *it;
    words_.erase(it);
    return word;
  }
  throw ToolError("missing " + what);
}

void ToolArgs::Finish() const {
  if (!words_.empty()) throw ToolError("unexpected argument: " + words_.front());
}

std::string FromUtf8(const std::string& utf8, const std::string& what) {
  auto text = Utf8ToCp1251(utf8);
  if (!text) throw ToolError(what + " is not UTF-8 text that Windows-1251 can hold");
  return *text;
}

}  // namespace dorvanel::tool

namespace dorvanel::tool {

int ParseNumber(const std::string& word, int low, int high, const std::string& what) {
  int value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size() || value < low || value > high)
    throw ToolError(what + " must be a number from " + std::to_string(low) + " to " +
                    std::to_string(high) + ", not " + word);
  return value;
}

std::string ReadInputFile(const std::string& path, const std::string& what) {
  constexpr off_t kLimit = off_t{256} << 20;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0)
    throw ToolError("cannot read " + what + " " + path + ": " + std::strerror(errno));
  if (S_ISDIR(st.st_mode)) throw ToolError(what + " " + path + " is a folder, not a file");
  if (!S_ISREG(st.st_mode)) throw ToolError(what + " " + path + " is no regular file");
  if (st.st_size > kLimit)
    throw ToolError(what + " " + path + " is larger than " + std::to_string(kLimit >> 20) + " MiB");
  std::ifstream in(path, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in && !in.eof()) throw ToolError("cannot read " + what + " " + path);
  return bytes;
}

void WriteOut(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
    throw ToolError("cannot write the output");
}

}  // namespace dorvanel::tool
