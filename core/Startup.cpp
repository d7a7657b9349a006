#include "Startup.h"
#include "Cp1251Literal.h"

#include "Cp1251.h"
#include "ExeFolder.h"

#include <filesystem>

namespace dorvanel {

namespace {
constexpr const char* kSection = "параметры"_cp;
}

TSettingsFile ProgramSettings;
std::string LastBase;

void OpenProgramSettings(bool readOnly) {
  const std::string folder = SettingsFolder();
  // A failure shows at the first write, which reports it.
  std::error_code error;
  if (!readOnly) std::filesystem::create_directories(folder, error);
  ProgramSettings.Open(folder + "KVELT.ini", readOnly);
}

std::string ArchivePassword() {
  std::string password = ProgramSettings.ReadString(kSection, "ArchivePassword", "");
  return Trim(password).empty() ? kDefaultArchivePassword : password;
}

void RememberLastBase() { ProgramSettings.WriteString(kSection, "Last", LastBase); }

void LoadLastBase() { LastBase = ProgramSettings.ReadString(kSection, "Last", ""); }

bool TakeStartupArgument(const std::vector<std::string>& arguments) {
  std::error_code error;
  if (arguments.size() != 1 || !std::filesystem::is_regular_file(arguments[0], error)) return false;
  const std::filesystem::path path = std::filesystem::absolute(arguments[0], error);
  LastBase = error ? arguments[0] : path.string();
  RememberLastBase();
  return true;
}

}  // namespace dorvanel
