#pragma once
// Whether the user lets a database run what it names: its scripts (the
// results list's double-click script, the active labels' and any other of
// its window configurations) and its programs (the phone and fax programs,
// the web file). A database received from someone else could otherwise run
// anything with one click; so, as office programs treat macros, the window
// asks once per database and keeps the answer in the user's settings
// (KVELT.ini, section "доверие"), never in the database.
//
// The answer belongs to the database file's path and to the fingerprint of
// what it can run: a changed script or program path gives another
// fingerprint, and the user is asked again. One answer is kept per path.

#include <string>

namespace dorvanel {

class TOpenDatabase;
class TSettingsFile;

enum class TTrust { Unknown, Allowed, Refused };

// SHA-256 (hex) of the database file's (db.FileName()) program paths of PARAM
// (phone, fax, VentaFax hand-over, web file) and every script of its window
// configurations (each key ending in "script" of every section of every
// SCIN\ entry, decoded), with their entry, section and key names. Read from
// the file, so it is what the file holds, whatever the stored spelling.
// Throws EInOutError when the file cannot be read.
std::string TrustFingerprint(TOpenDatabase& db);

// The recorded answer for the database at `path` with `fingerprint`: Unknown
// when none was recorded or it was for another fingerprint.
TTrust RecordedTrust(const TSettingsFile& settings, const std::string& path, const std::string& fingerprint);

// Records `answer` (Allowed or Refused) for the database at `path`, replacing
// what was recorded for it. False when the settings cannot keep it (read-only,
// or the file cannot be written).
bool RecordTrust(TSettingsFile& settings, const std::string& path, const std::string& fingerprint, TTrust answer);

// Records the database the user has just made at `path` (a new database, or
// an import into a file that was not there) as Allowed with what it holds
// now: what it can run is the user's own. The tool and the import wizard,
// which otherwise only read the program's settings, open them for this one
// write. False as RecordTrust: the window then asks at the first script,
// which loses nothing.
bool TrustMadeDatabase(TSettingsFile& settings, const std::string& path);
bool TrustMadeDatabase(const std::string& path);

}  // namespace dorvanel
