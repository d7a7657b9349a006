/*
 * Condenses what a database can run into a fingerprint and keeps the user's answer to it in the
 * settings. The hashed file path is the settings key; the value is the answer word followed by the
 * fingerprint. TrustFingerprint comes first, and its result goes with the path to RecordedTrust or
 * RecordTrust, so an answer counts only while both match. TrustMadeDatabase runs these steps in
 * one call for Allowed.
 */
#include "Trust.h"

#include "BaseParams.h"
#include "ConfigValues.h"
#include "Cp1251Literal.h"
#include "Errors.h"
#include "MemIni.h"
#include "OpenDatabase.h"
#include "SettingsFile.h"
#include "Startup.h"
#include "TextFold.h"

#include <openssl/evp.h>

#include <algorithm>
#include <filesystem>

namespace dorvanel {
namespace {

constexpr const char* kSection = "доверие"_cp;
constexpr const char* kAllowed = "allowed ";
constexpr const char* kRefused = "refused ";

std::string Sha256Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1)
    throw EInOutError("Cannot compute a fingerprint");
  return HexEncode(std::string_view(reinterpret_cast<const char*>(digest), size));
}

// Each part with its length first, so no two lists of parts read the same.
void Append(std::string& out, std::string_view part) {
  // The parts "ab", "c" give "2:ab1:c", while "a", "bc" give "1:a2:bc".
  out += std::to_string(part.size());
  out += ':';
  out += part;
}

// The settings key of a database: the digest of its absolute, resolved path,
// since a path may hold characters an ini key cannot ("=", "[", line breaks).
std::string KeyOf(const std::string& path) {
  std::error_code error;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
  // A path that cannot be resolved is hashed as given, so its answer is found again only under
  // that same spelling.
  return Sha256Hex(error ? path : resolved.string());
}

bool IsScriptKey(std::string key) {
  // The unsigned char parameter matters: tolower is undefined for negative values other than EOF,
  // which bytes from 0x80 up can be as plain char.
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
  return key.ends_with("script");
}

}  // namespace

std::string TrustFingerprint(TOpenDatabase& db) {
  std::string parts;
  std::string stored;
  TBaseParams params;
  if (db.ReadEntry(kParamEntry, stored)) ReadParams(StreamToIni(stored), params);
  for (const std::string* program : {&params.PhoneProgram, &params.FaxProgram, &params.vWWWFile}) Append(parts, *program);
  Append(parts, params.UseVentaFax ? "1" : "0");
  std::vector<std::string> entries = db.ListEntries(std::string(kConfigPrefix) + "*");
  // Fixes the order, so the order in which the entries are listed has no effect on the
  // fingerprint.
  std::sort(entries.begin(), entries.end());
  for (const std::string& entry : entries) {
    if (!db.ReadEntry(entry, stored)) continue;
    const TMemIni config = StreamToIni(stored);
    for (const std::string& section : config.SectionNames())
      for (const std::string& key : config.KeyNames(section)) {
        if (!IsScriptKey(key)) continue;
        for (std::string_view part : {std::string_view(entry), std::string_view(section), std::string_view(key)})
          Append(parts, part);
        Append(parts, ReadHexScript(config, section, key, ""));
      }
  }
  return Sha256Hex(parts);
}

TTrust RecordedTrust(const TSettingsFile& settings, const std::string& path, const std::string& fingerprint) {
  const std::string value = settings.ReadString(kSection, KeyOf(path), "");
  if (value == kAllowed + fingerprint) return TTrust::Allowed;
  if (value == kRefused + fingerprint) return TTrust::Refused;
  return TTrust::Unknown;
}

bool RecordTrust(TSettingsFile& settings, const std::string& path, const std::string& fingerprint, TTrust answer) {
  // Unknown has to stop here, since the choice below would write it as a refusal.
  if (settings.ReadOnly() || answer == TTrust::Unknown) return false;
  try {
    settings.WriteString(kSection, KeyOf(path), (answer == TTrust::Allowed ? kAllowed : kRefused) + fingerprint);
  } catch (const EInOutError&) {
    return false;
  }
  // Reads the value back, so true means the settings object now returns this very answer.
  return RecordedTrust(settings, path, fingerprint) == answer;
}

// Call it once the file holds its final scripts and programs: the fingerprint is taken here, and a
// later change to them makes the answer Unknown again.
bool TrustMadeDatabase(TSettingsFile& settings, const std::string& path) {
  TOpenDatabase db(settings);
  db.UseFile(path);
  return RecordTrust(settings, path, TrustFingerprint(db), TTrust::Allowed);
}

bool TrustMadeDatabase(const std::string& path) {
  TSettingsFile settings;
  OpenProgramSettings(settings);
  return TrustMadeDatabase(settings, path);
}

}  // namespace dorvanel
