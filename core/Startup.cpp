#include "Startup.h"
#include "Cp1251Literal.h"

#include "Cp1251.h"
#include "Errors.h"
#include "ExeFolder.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace dorvanel {

namespace {
constexpr const char* kSection = "параметры"_cp;
}

void SetUpProgram(TSettingsFile& settings) {
  if (::chdir(ExeFolder().c_str()) != 0)
    throw EInOutError(ExeFolder() + ": cannot make it the current folder: " + std::strerror(errno));
  OpenProgramSettings(settings);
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

void RememberLastBase(TSettingsFile& settings, const std::string& path) {
  settings.WriteString(kSection, "Last", path);
}

std::string LoadLastBase(const TSettingsFile& settings) { return settings.ReadString(kSection, "Last", ""); }

std::optional<std::string> TakeStartupArgument(TSettingsFile& settings,
                                               const std::vector<std::string>& arguments) {
  std::error_code error;
  if (arguments.size() != 1 || !std::filesystem::is_regular_file(arguments[0], error)) return std::nullopt;
  RememberLastBase(settings, arguments[0]);
  return arguments[0];
}

}  // namespace dorvanel
