#include "Startup.h"
#include "Cp1251Literal.h"

#include "Cp1251.h"
#include "ExeFolder.h"

#include <charconv>
#include <filesystem>

namespace dorvanel {

namespace {
constexpr const char* kSection = "параметры"_cp;
}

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
  const std::string setting = settings.ReadString(kSection, "ScriptMemoryMB", "");
  const std::string_view text = Trim(setting);
  std::size_t megabytes = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), megabytes);
  const bool valid = error == std::errc() && end == text.data() + text.size() && megabytes > 0 &&
                     megabytes <= (std::size_t{1} << 24);
  return valid ? megabytes << 20 : kDefaultScriptMemory;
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
