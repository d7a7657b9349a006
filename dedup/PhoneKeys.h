#pragma once
// Phone numbers as the search for duplicates compares them: a value is read
// with libphonenumber in a default region (the region of numbers written
// without a country code) and compared in E.164, so "8 (495) 123-45-67" and
// "+74951234567" are one number in the region RU. A value libphonenumber does
// not read is compared by its digits. A field may hold several numbers,
// separated by "," or ";" or on lines of their own; a number of fewer than
// five digits identifies no one and is left out.
//
// Reading a number with libphonenumber takes about ten microseconds, too
// slow for a million rows. A number written only with digits, spaces and
// "+()-./" is read the same way as every other of its shape (whether it
// starts with "+", how many digits, the first four of them), so one number
// of each shape is read and the others take its country code and keep as
// many final digits. A shape whose number is not its final digits (a region
// that rewrites its national prefix) is read number by number.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dorvanel {
class TSettingsFile;
}

namespace dorvanel::dedup {

// The default region: "PhoneRegion" of section "параметры" of the
// program's settings, "RU" when unset.
inline constexpr const char* kPhoneRegionKey = "PhoneRegion";
inline constexpr const char* kDefaultPhoneRegion = "RU";
std::string PhoneRegion(const TSettingsFile& settings);

class TPhoneKeys {
 public:
  explicit TPhoneKeys(std::string region) : region_(std::move(region)) {}

  // The comparison keys of the numbers in a field's value (Windows-1251):
  // "+" and E.164 digits, or "#" and the digits of a number not read.
  std::vector<std::string> KeysOf(std::string_view value);
  // The key of one number; empty when it has fewer than five digits.
  std::string KeyOf(std::string_view number);

 private:
  // How the numbers of one shape are read: not at all (compared by their
  // digits), as their country code and `kept` final digits, or one by one.
  struct Reading {
    enum { NotRead, ByShape, OneByOne } how = NotRead;
    int code = 0;
    std::size_t kept = 0;
  };
  // The key of a number and how its shape reads; `text` is UTF-8.
  std::string Read(const std::string& text, const std::string& digits, Reading& reading) const;

  std::string region_;
  std::unordered_map<std::uint64_t, Reading> shapes_;
};

}  // namespace dorvanel::dedup
