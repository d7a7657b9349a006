#pragma once
// The program's settings (KVELT.ini) as a command of the tool reads them: as
// the program reads them, but never written, so the tool never changes the
// remembered database. The one thing the tool records there is its trust in a
// database it has just made (TrustMadeDatabase of Trust.h).

#include "Startup.h"

namespace dorvanel::tool {

class TToolSettings : public TSettingsFile {
 public:
  TToolSettings() { OpenProgramSettings(*this, /*readOnly=*/true); }
};

}  // namespace dorvanel::tool
