#include "Dates.h"

#include <array>
#include <cstdio>

namespace dorvanel::exchange {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Up to `most` digits at text[i] (at least one) as a number; i moves past them.
std::optional<int> Number(std::string_view text, std::size_t& i, std::size_t least, std::size_t most) {
  std::size_t n = 0;
  int value = 0;
  while (i + n < text.size() && n < most && IsDigit(text[i + n])) value = value * 10 + (text[i + n++] - '0');
  if (n < least || (i + n < text.size() && IsDigit(text[i + n]))) return std::nullopt;
  i += n;
  return value;
}

bool Expect(std::string_view text, std::size_t& i, char c) {
  if (i >= text.size() || text[i] != c) return false;
  ++i;
  return true;
}

bool ValidDay(int year, int month, int day) {
  static constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
  const bool leap = year < 0 || (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0));
  return month != 2 || day < 29 || leap;
}

std::optional<std::string> Formatted(int year, int month, int day) {
  if (!ValidDay(year, month, day)) return std::nullopt;
  char text[32];
  if (year < 0)
    std::snprintf(text, sizeof text, "--%02d-%02d", month, day);
  else
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return std::string(text);
}

// Day, month and year between one separator: "7.5.1840", "20/01/1991".
std::optional<std::string> DayFirst(std::string_view text, char separator) {
  std::size_t i = 0;
  const auto day = Number(text, i, 1, 2);
  if (!day || !Expect(text, i, separator)) return std::nullopt;
  const auto month = Number(text, i, 1, 2);
  if (!month || !Expect(text, i, separator)) return std::nullopt;
  const auto year = Number(text, i, 4, 4);
  if (!year || i != text.size()) return std::nullopt;
  return Formatted(*year, *month, *day);
}

}  // namespace

bool IsEmptyDate(std::string_view text) {
  bool digits = false;
  for (char c : text) {
    if (c == '0') digits = true;
    else if (c != '.' && c != '-' && c != '/' && c != ' ') return false;
  }
  return digits;
}

std::optional<std::string> IsoDate(std::string_view text) {
  if (text.starts_with("--")) {
    std::size_t i = 2;
    const auto month = Number(text, i, 2, 2);
    if (!month || !Expect(text, i, '-')) return std::nullopt;
    const auto day = Number(text, i, 2, 2);
    if (!day || i != text.size()) return std::nullopt;
    return Formatted(-1, *month, *day);
  }
  std::size_t i = 0;
  if (const auto year = Number(text, i, 4, 4); year && Expect(text, i, '-')) {
    const auto month = Number(text, i, 2, 2);
    if (!month || !Expect(text, i, '-')) return std::nullopt;
    const auto day = Number(text, i, 2, 2);
    if (!day || i != text.size()) return std::nullopt;
    return Formatted(*year, *month, *day);
  }
  if (auto date = DayFirst(text, '.')) return date;
  return DayFirst(text, '/');
}

}  // namespace dorvanel::exchange
