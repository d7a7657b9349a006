#pragma once
// An ini file on disk, used like an ini object: every read looks at the file
// as it is now and every write goes to the file at once, replacing it whole
// (a new file renamed over the old one), so other programs and a later start
// always see a complete file. A missing file reads as empty.

#include <string>
#include <string_view>

namespace dorvanel {

class TMemIni;

class TSettingsFile {
 public:
  // A read-only settings file never writes: the command-line tool reads the
  // program's settings without changing the user's remembered database.
  void Open(std::string path, bool readOnly = false);
  const std::string& Path() const { return path_; }
  bool ReadOnly() const { return readOnly_; }

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def) const;
  // Throws EInOutError when the file cannot be written.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);

 private:
  TMemIni Load() const;

  std::string path_;
  bool readOnly_ = false;
};

}  // namespace dorvanel
