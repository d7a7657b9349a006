/*
 * Turns the text of a birthday into one ISO 8601 form or rejects it, and tells an all-zero date
 * from a real one. IsoDate tries the fixed ISO shapes first, then day-first text with dots, then
 * with slashes; each route hands plain numbers to Formatted, which checks them against the
 * calendar. A year of -1 stands for "no year" along the way, and an empty result means that no
 * form fits.
 */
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
  // A run with more than `most` digits is refused, not cut: with most = 2, "123" gives nothing
  // instead of 12, and i stays where it was.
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
  // Without a year 29 February has to pass, as some years have it; 1900 is refused (divisible by
  // 100, not by 400), 2000 passes.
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
  // Text left after the year, as in "7.5.1840 г.", rejects the whole date.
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
  // Separators alone, or an empty text, are no empty date: a zero must occur.
  return digits;
}

// Whether text has the shape of a pattern: 'd' a digit, anything else itself.
bool Shaped(std::string_view text, std::string_view pattern) {
  if (text.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (pattern[i] == 'd' ? !IsDigit(text[i]) : text[i] != pattern[i]) return false;
  return true;
}

// Checks neither bounds nor digits, so Shaped must have matched the text first.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

// ISO 8601, extended or basic: "1980-05-12", "19800512", "--05-12", "--0512".
std::optional<std::string> Iso(std::string_view text) {
  if (Shaped(text, "dddd-dd-dd")) return Formatted(Digits(text, 0, 4), Digits(text, 5, 2), Digits(text, 8, 2));
  if (Shaped(text, "dddddddd")) return Formatted(Digits(text, 0, 4), Digits(text, 4, 2), Digits(text, 6, 2));
  if (Shaped(text, "--dd-dd")) return Formatted(-1, Digits(text, 2, 2), Digits(text, 5, 2));
  if (Shaped(text, "--dddd")) return Formatted(-1, Digits(text, 2, 2), Digits(text, 4, 2));
  return std::nullopt;
}

std::optional<std::string> IsoDate(std::string_view text) {
  if (auto date = Iso(text)) return date;
  if (auto date = DayFirst(text, '.')) return date;
  return DayFirst(text, '/');
}

}  // namespace dorvanel::exchange
