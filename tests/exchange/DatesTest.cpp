/*
 * Pins down how IsoDate normalises day-first, compact and year-first dates, answering nullopt for
 * the rest, and which all-zero dates IsEmptyDate takes as empty.
 */
#include "Dates.h"

#include <gtest/gtest.h>

using namespace dorvanel::exchange;

TEST(Dates, ReadsTheCommonFormsAsIso8601) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"12.05.1980", "1980-05-12"}, {"7.5.1840", "1840-05-07"}, {"1980-05-12", "1980-05-12"},
      {"20/01/1991", "1991-01-20"}, {"--12-31", "--12-31"},    {"29.02.2000", "2000-02-29"},
      {"19800512", "1980-05-12"},   {"--0415", "--04-15"},     {"--0230", std::nullopt},
      {"29.02.1900", std::nullopt}, {"31.04.1990", std::nullopt}, {"13/13/1990", std::nullopt},
      {"1980-5-12", std::nullopt},  {"весной", std::nullopt},      {"12.05.80", std::nullopt},
      {"", std::nullopt},
  };
  // A rejected text gives nullopt, not an empty string; 2000 is a leap year but 1900 is not, so
  // 29.02.1900 fails.
  for (const auto& [text, iso] : cases) EXPECT_EQ(IsoDate(text), iso) << text;
}

TEST(Dates, TellsAnEmptyDate) {
  for (const char* empty : {"0.0.00", "00.00.0000", "0000-00-00", "0/0/00"}) EXPECT_TRUE(IsEmptyDate(empty)) << empty;
  for (const char* date : {"", "1.0.00", "--", "0.0.00 x"}) EXPECT_FALSE(IsEmptyDate(date)) << date;
}
