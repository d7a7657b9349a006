#include "ToolSettings.h"

#include "OpenDatabase.h"
#include "Trust.h"

namespace dorvanel::tool {

void TrustMadeDatabase(const std::string& path) {
  TSettingsFile settings;
  OpenProgramSettings(settings);
  TOpenDatabase db(settings);
  db.UseFile(path);
  RecordTrust(settings, path, TrustFingerprint(db), TTrust::Allowed);
}

}  // namespace dorvanel::tool
