/*
 * Fetches single values of a window configuration and tests them before use: numbers against
 * bounds, colours by their high byte, scripts for hex digits. A value that fails gives the
 * caller's default, which is returned untested.
 */
#include "ConfigValues.h"

#include "Cp1251.h"
#include "TextFold.h"

#include <cctype>

namespace dorvanel {

int ReadRange(const TMemIni& ini, std::string_view section, std::string_view key, int def, int lo,
              int hi) {
  // Held in 64 bits so that 4294967297 fails the range test instead of wrapping to 1.
  std::int64_t value = ini.ReadInt64(section, key, def);
  return value >= lo && value <= hi ? static_cast<int>(value) : def;
}

std::uint32_t ReadColor(const TMemIni& ini, std::string_view section, std::string_view key,
                        std::uint32_t def) {
  // The casts keep all 32 bits: system colour 0xFF000005 is stored as -16777211.
  const auto value = static_cast<std::uint32_t>(ini.ReadInteger(section, key, static_cast<std::int32_t>(def)));
  const std::uint32_t high = value >> 24;
  return high == 0 || high == 0xFF ? value : def;
}

void WriteColor(TMemIni& ini, std::string_view section, std::string_view key, std::uint32_t color) {
  ini.WriteInteger(section, key, static_cast<std::int32_t>(color));
}

std::string ReadHexScript(const TMemIni& ini, std::string_view section, std::string_view key,
                          std::string_view def) {
  if (!ini.ValueExists(section, key)) return std::string(def);
  const std::string hex = ini.ReadString(section, key, "");
  const std::string_view trimmed = Trim(hex);
  // Empty text passes as zero pairs.
  bool pairs = trimmed.size() % 2 == 0;
  for (char c : trimmed) pairs = pairs && std::isxdigit(static_cast<unsigned char>(c));
  return pairs ? HexDecode(trimmed) : std::string(def);
}

}  // namespace dorvanel
