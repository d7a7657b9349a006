/*
 * Turns each call into a full pass over the file: Load parses it whole, ReadString looks up one
 * key, and WriteString changes one key and writes everything back.
 */
#include "SettingsFile.h"

#include "Archive.h"
#include "Errors.h"
#include "MemIni.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace dorvanel {

void TSettingsFile::Open(std::string path, bool readOnly) {
  path_ = std::move(path);
  readOnly_ = readOnly;
}

TMemIni TSettingsFile::Load() const {
  std::ifstream in(path_, std::ios::binary);
  if (!in) {
    // Only a missing file counts as empty: if another read failure did too, WriteString would
    // replace all the stored settings with its single key.
    if (errno == ENOENT) return {};
    throw EInOutError(path_ + ": cannot read the settings file: " + std::strerror(errno));
  }
  return StreamToIni(std::string(std::istreambuf_iterator<char>(in), {}));
}

std::string TSettingsFile::ReadString(std::string_view section, std::string_view key,
                                      std::string_view def) const {
  return Load().ReadString(section, key, def);
}

void TSettingsFile::WriteString(std::string_view section, std::string_view key,
                                std::string_view value) {
  if (readOnly_) return;
  TMemIni ini = Load();
  ini.WriteString(section, key, value);
  ReplaceFileAtomically(path_, IniToStream(ini));
}

}  // namespace dorvanel
