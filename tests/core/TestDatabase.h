#pragma once
// A database file written for a test: the rows of a store, encrypted with the
// archive password of `settings` as the program writes them, and a splash
// picture when one is given.

#include "Archive.h"
#include "OpenDatabase.h"
#include "Startup.h"
#include "TelBase.h"

#include <string>

namespace dorvanel::test {

inline void WriteDatabase(const std::string& path, const TTelBase& rows, const TSettingsFile& settings,
                          const std::string& picture = "") {
  TArchive archive;
  archive.SetFileName(path);
  archive.Open();
  archive.SetPassword(ArchivePassword(settings));
  archive.Add(kBaseEntry, rows.SaveToStream());
  archive.ClearPassword();
  if (!picture.empty()) archive.Add(kPictureEntry, picture);
  archive.Close();
}

}  // namespace dorvanel::test
