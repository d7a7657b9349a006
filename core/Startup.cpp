#include "Startup.h"
#include "Cp1251Literal.h"

#include "Cp1251.h"
#include "ExeFolder.h"

#include "Archive.h"
#include "OpenDatabase.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <filesystem>

namespace dorvanel {

namespace {

constexpr const char* kSection = "параметры"_cp;

// A setting that is a whole number; nullopt when missing or not one.
std::optional<std::uint64_t> NumberSetting(const TSettingsFile& settings, const char* key) {
  const std::string setting = settings.ReadString(kSection, key, "");
  const std::string_view text = Trim(setting);
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

TBaseLimit LimitSetting(const TSettingsFile& settings, const char* key, std::uint64_t byDefault,
                        std::uint64_t most) {
  return {key, std::min(NumberSetting(settings, key).value_or(byDefault), most)};
}

}  // namespace

void OpenProgramSettings(TSettingsFile& settings, bool readOnly) {
  const std::string folder = SettingsFolder();
  // A failure shows at the first write, which reports it.
  std::error_code error;
  if (!readOnly) std::filesystem::create_directories(folder, error);
  settings.Open(folder + "KVELT.ini", readOnly);
}

std::string ArchivePassword(const TSettingsFile& settings) {
  std::string password = settings.ReadString(kSection, "ArchivePassword", "");
  return Trim(password).empty() ? kDefaultArchivePassword : password;
}

std::size_t ScriptMemoryLimit(const TSettingsFile& settings) {
  const std::optional<std::uint64_t> megabytes = NumberSetting(settings, "ScriptMemoryMB");
  const bool valid = megabytes && *megabytes > 0 && *megabytes <= (std::uint64_t{1} << 24);
  return valid ? static_cast<std::size_t>(*megabytes) << 20 : kDefaultScriptMemory;
}

TBaseLimit MaxBaseRows(const TSettingsFile& settings) {
  return LimitSetting(settings, "MaxBaseRows", kDefaultMaxBaseRows, INT_MAX);
}

TBaseLimit MaxBaseBytes(const TSettingsFile& settings) {
  const std::uint64_t most = MaxEntrySize(kBaseEntry);
  return LimitSetting(settings, "MaxBaseBytes", most, most);
}

void RememberLastBase(TSettingsFile& settings, const std::string& path) {
  settings.WriteString(kSection, "Last", path);
}

std::string LoadLastBase(const TSettingsFile& settings) { return settings.ReadString(kSection, "Last", ""); }

std::optional<std::string> TakeStartupArgument(TSettingsFile& settings,
                                               const std::vector<std::string>& arguments) {
  std::error_code error;
  if (arguments.size() != 1 || !std::filesystem::is_regular_file(arguments[0], error)) return std::nullopt;
  const std::filesystem::path path = std::filesystem::absolute(arguments[0], error);
  std::string taken = error ? arguments[0] : path.string();
  RememberLastBase(settings, taken);
  return taken;
}

}  // namespace dorvanel
