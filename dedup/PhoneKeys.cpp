/*
 * Turns the text of phone fields into keys that compare as plain strings. KeysOf cuts a value into
 * numbers and KeyOf makes the key of each, calling Read only when shapes_ cannot answer for the
 * number's shape. Read also records how that shape reads, so making keys changes the object, and
 * threads sharing one need a lock.
 */
#include "PhoneKeys.h"

#include "Cp1251.h"
#include "Cp1251Literal.h"
#include "SettingsFile.h"

#include <phonenumbers/phonenumberutil.h>

namespace dorvanel::dedup {

namespace {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

constexpr std::size_t kLeastDigits = 5;
constexpr std::size_t kShapeDigits = 4;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsPlainNumber(std::string_view number) {
  for (char c : number)
    if (!IsDigit(c) && std::string_view(" +()-./").find(c) == std::string_view::npos) return false;
  return true;
}

// Each digit takes four bits as 1 to 10, below the length and the plus bit: "+74951234567" gives
// 23 (11 * 2 + 1), then 8, 5, 10 and 6, that is 0x1785A6.
std::uint64_t ShapeOf(bool plus, std::string_view digits) {
  std::uint64_t shape = (plus ? 1u : 0u) | (static_cast<std::uint64_t>(digits.size()) << 1);
  for (std::size_t i = 0; i < kShapeDigits && i < digits.size(); ++i)
    shape = shape * 16 + static_cast<std::uint64_t>(digits[i] - '0' + 1);
  return shape;
}

}  // namespace

std::string PhoneRegion(const TSettingsFile& settings) {
  const std::string region(Trim(settings.ReadString("параметры"_cp, kPhoneRegionKey, kDefaultPhoneRegion)));
  return region.empty() ? kDefaultPhoneRegion : SysUpper(region);
}

std::vector<std::string> TPhoneKeys::KeysOf(std::string_view value) {
  std::vector<std::string> keys;
  while (!value.empty()) {
    const std::size_t end = std::min(value.find_first_of(",;\r\n"), value.size());
    std::string key = KeyOf(value.substr(0, end));
    if (!key.empty()) keys.push_back(std::move(key));
    // The cap matters for the last number, where no separator follows and end + 1 would pass the
    // end.
    value.remove_prefix(std::min(end + 1, value.size()));
  }
  return keys;
}

std::string TPhoneKeys::KeyOf(std::string_view number) {
  std::string digits;
  for (char c : number)
    if (IsDigit(c)) digits += c;
  if (digits.size() < kLeastDigits) return {};
  Reading reading;
  // Other characters, such as the letters of an extension, may change the reading, so the result
  // goes into a local Reading and shapes_ stays untouched.
  if (!IsPlainNumber(number)) return Read(Cp1251ToUtf8(number), digits, reading);
  const std::string_view trimmed = Trim(number);
  const bool plus = !trimmed.empty() && trimmed.front() == '+';
  const std::string text = (plus ? "+" : "") + digits;
  // A new entry starts as NotRead; `added` tells it from a shape that was read and failed.
  auto [at, added] = shapes_.try_emplace(ShapeOf(plus, digits));
  if (added || at->second.how == Reading::OneByOne) return Read(text, digits, at->second);
  if (at->second.how == Reading::NotRead) return "#" + digits;
  // With code 7 and kept 10, 89161234567 becomes +79161234567. Numbers of one shape are equally
  // long, so kept never exceeds the digits.
  return "+" + std::to_string(at->second.code) + digits.substr(digits.size() - at->second.kept);
}

std::string TPhoneKeys::Read(const std::string& text, const std::string& digits, Reading& reading) const {
  const PhoneNumberUtil& util = *PhoneNumberUtil::GetInstance();
  PhoneNumber number;
  if (util.Parse(text, region_, &number) != PhoneNumberUtil::NO_PARSING_ERROR) {
    reading = {};
    return "#" + digits;
  }
  std::string national, e164;
  util.GetNationalSignificantNumber(number, &national);
  util.Format(number, PhoneNumberUtil::E164, &e164);
  // Later numbers of the shape are only cut, not parsed, which works if the national number is the
  // tail of the written digits.
  const bool final = !national.empty() && national.size() <= digits.size() &&
                     digits.compare(digits.size() - national.size(), national.size(), national) == 0;
  reading = final ? Reading{Reading::ByShape, number.country_code(), national.size()}
                  : Reading{Reading::OneByOne, 0, 0};
  return e164;
}

}  // namespace dorvanel::dedup
