#pragma once
// The program's settings (KVELT.ini) as a command of the tool reads them: as
// the program reads them, but never written, so the tool never changes the
// remembered database. The one thing the tool records there is its trust in a
// database it has just made (TrustMadeDatabase).

#include "Startup.h"

#include <string>

namespace dorvanel::tool {

class TToolSettings : public TSettingsFile {
 public:
  TToolSettings() { OpenProgramSettings(*this, /*readOnly=*/true); }
};

// A database the tool has just made at `path` is the user's own, as one made
// with the window's "Создать...": what it can run is trusted, so the window
// does not ask about it. Where the settings cannot be written the window
// asks at its first script, which loses nothing.
void TrustMadeDatabase(const std::string& path);

}  // namespace dorvanel::tool
