// The trust rule without a window: what the fingerprint of a database covers,
// and how answers are kept in the settings.
#include "Trust.h"

#include "BaseParams.h"
#include "Cp1251Literal.h"
#include "MemIni.h"
#include "OpenDatabase.h"
#include "SettingsFile.h"
#include "TextFold.h"
#include "../TempFolder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace dorvanel;
using namespace dorvanel::test;

namespace {

// The cast to unsigned char is needed because std::tolower is undefined for a negative char. The
// test uses this to respell hex digits without changing the bytes they stand for: "6E" becomes
// "6e", and both decode to the letter n.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

class TrustTest : public ::testing::Test {
 protected:
  TrustTest() {
    settings_.Open(Path("KVELT.ini"));
    db_.UseFile(Path("a.alz"));
    WriteConfig("SCIN\\one", "lbl1", "Caption", "hello");
  }
  std::string Path(const std::string& name) const { return folder_.Path(name); }
  // Reads the stored entry, sets one key and writes the whole entry back, so keys from earlier
  // calls survive. Changing Caption in a later case therefore leaves the Script key of the same
  // section in place.
  void WriteConfig(const std::string& entry, const std::string& section, const std::string& key,
                   const std::string& value) {
    db_.UpdateEntry(entry, [&](const std::string& stored) {
      TMemIni ini = StreamToIni(stored);
      ini.WriteString(section, key, value);
      return IniToStream(ini);
    });
  }
  // Starts from default parameters and replaces the whole entry, so nothing set by an earlier call
  // remains. The fax case, for example, also puts PhoneProgram back to its default.
  void WriteParams(const std::function<void(TBaseParams&)>& change) {
    TBaseParams params;
    change(params);
    db_.WriteEntry(kParamEntry, IniToStream(ParamsToIni(params)));
  }

  // Declaration order matters: the constructor body asks folder_ for paths, and db_ is built from
  // settings_. Destruction runs the other way, so the folder outlives both users of its files.
  TempFolder folder_{"dorvanel-trust-"};
  TSettingsFile settings_;
  TOpenDatabase db_{settings_};
};

// Every script and program path counts; layout, names and rows do not, and
// neither does the spelling the file stores them in.
TEST_F(TrustTest, TheFingerprintFollowsScriptsAndProgramsOnly) {
  WriteConfig("SCIN\\one", "lbl1", "Script", HexEncode("begin end."));
  const std::string base = TrustFingerprint(db_);
  struct Case {
    const char* what;
    std::function<void()> change;
    bool changes;
  } cases[] = {
      {"a caption", [&] { WriteConfig("SCIN\\one", "lbl1", "Caption", "other"); }, false},
      {"the base name", [&] { WriteParams([](TBaseParams& p) { p.vBaseName = "x"; }); }, false},
      {"the rows", [&] { db_.WriteEntry(kBaseEntry, "rows"); }, false},
      {"the script spelled in lower-case hex",
       [&] { WriteConfig("SCIN\\one", "lbl1", "Script", Lower(HexEncode("begin end."))); }, false},
      {"a label's script", [&] { WriteConfig("SCIN\\one", "lbl1", "Script", HexEncode("begin x end.")); }, true},
      {"the double-click script",
       [&] { WriteConfig("SCIN\\one", "mainform.lb1", "dubleclickscript", HexEncode("begin end.")); }, true},
      {"another configuration's script",
       [&] { WriteConfig("SCIN\\two", "lbl9", "Script", HexEncode("begin end.")); }, true},
      {"the phone program", [&] { WriteParams([](TBaseParams& p) { p.PhoneProgram = "/bin/sh"; }); }, true},
      {"the fax program", [&] { WriteParams([](TBaseParams& p) { p.FaxProgram = "/bin/sh"; }); }, true},
      {"the web file", [&] { WriteParams([](TBaseParams& p) { p.vWWWFile = "/bin/sh"; }); }, true},
  };
  // The cases build on each other, so each is compared with the fingerprint taken just before it
  // and not with base. Reordering them can change what a case proves.
  for (const Case& c : cases) {
    const std::string before = TrustFingerprint(db_);
    c.change();
    EXPECT_EQ(TrustFingerprint(db_) != before, c.changes) << c.what;
  }
  EXPECT_NE(TrustFingerprint(db_), base);
}

// One answer a database path, for one fingerprint; the path however spelled.
TEST_F(TrustTest, AnswersAreKeptPerPathAndFingerprint) {
  // Both spellings name one file, since "sub/.." leads back to the folder, so an answer recorded
  // under the first must be found under the second.
  const std::string path = Path("a.alz"), spelled = Path("sub/../a.alz");
  EXPECT_EQ(RecordedTrust(settings_, path, "f1"), TTrust::Unknown);
  EXPECT_TRUE(RecordTrust(settings_, path, "f1", TTrust::Allowed));
  EXPECT_EQ(RecordedTrust(settings_, spelled, "f1"), TTrust::Allowed);
  EXPECT_EQ(RecordedTrust(settings_, path, "f2"), TTrust::Unknown);  // a changed script asks again
  EXPECT_EQ(RecordedTrust(settings_, Path("b.alz"), "f1"), TTrust::Unknown);
  EXPECT_TRUE(RecordTrust(settings_, path, "f2", TTrust::Refused));
  EXPECT_EQ(RecordedTrust(settings_, path, "f2"), TTrust::Refused);
  // Recording the answer for f2 replaced the one for f1, because a path holds a single answer.
  EXPECT_EQ(RecordedTrust(settings_, path, "f1"), TTrust::Unknown);

  // A second settings object opened read-only on the same file refuses to record, yet still finds
  // the answer given through settings_.
  TSettingsFile readOnly;
  readOnly.Open(Path("KVELT.ini"), true);
  EXPECT_FALSE(RecordTrust(readOnly, path, "f3", TTrust::Allowed));
  EXPECT_EQ(RecordedTrust(readOnly, path, "f2"), TTrust::Refused);
}

}  // namespace
