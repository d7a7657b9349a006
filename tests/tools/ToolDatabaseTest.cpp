// dorvanel-tool's database commands, run as a user runs them: the tool is
// copied into a fresh folder with its own catalogue LV (and, where a test
// needs it, KVELT.ini), so it finds them next to itself.

#include "Archive.h"
#include "Cp1251Literal.h"
#include "OpenDatabase.h"
#include "Startup.h"
#include "Trust.h"
#include "../TempFolder.h"
#include "TelBase.h"
#include "TestCatalog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace dorvanel;
using namespace dorvanel::test;
using namespace std::string_literals;

namespace {

// The status is the exit code, or -1 when the shell did not exit normally. A tool killed by a
// signal gives -1 or a code above 128, so a test that expects 1 also catches a crash.
struct Result {
  int status;
  std::string out, err;
};

// Wraps a word in single quotes for the shell. A quote inside closes the string, adds an escaped
// quote and opens it again: it's becomes 'it'\''s'. An empty word becomes '', so it still reaches
// the tool as an argument.
std::string Quote(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The name goes into the command unquoted, so pass plain program names such as 7z.
bool Installed(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// Rows of the catalogue below in dump format: Cyrillic text, every escape,
// a row without fields, a backslash as type code and a value of nothing.
const std::string kDump =
    "AИван Петров\t,ivan@example.org\n"
    "\n"
    "Яline 1\\r\\nline 2\\ttab \\\\ back\t\\\t,\n"  // Я code, a \ code, an empty value
    "A№ 5\n";

class DatabaseToolTest : public ::testing::Test {
 protected:
  // Two of the codes test the dump format itself: the backslash is also its escape sign, and Я is
  // one byte in Windows-1251 but two in the UTF-8 dump.
  DatabaseToolTest() {
    std::filesystem::copy_file(DORVANEL_TOOL, dir.Path("dorvanel-tool"));
    WriteFile(dir.Path("LV"), TypeRecord('A', "Name", "n", '1') + TypeRecord(',', "E-mail", "@", '1') +
                                  TypeRecord("Я"_cp[0], "Note", "t", '2') + TypeRecord('\\', "Odd", "o", '1'));
  }

  // `shell` runs before the tool in the same shell (ulimit, ...).
  Result Tool(const std::vector<std::string>& args, const std::string& input = "", const std::string& shell = "") {
    // Input goes through a file, so it may hold zero bytes and be of any size, which a command
    // line could not carry.
    WriteFile(dir.Path("stdin"), input);
    // The shell text stands directly before the program, so it must be a prefix such as "timeout
    // 20 " or a command ending in "&& ". After the cd, the output files land in the test's folder
    // and are overwritten by the next run.
    std::string command = "cd " + Quote(dir.Folder()) + " && " + shell + "./dorvanel-tool";
    for (const std::string& a : args) command += " " + Quote(a);
    command += " <stdin >stdout 2>stderr";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(dir.Path("stdout")),
            ReadFile(dir.Path("stderr"))};
  }
  // Reads an entry through TArchive rather than the tool, so what load stored can be checked
  // without relying on dump. Leave the password out for entries that are not encrypted.
  std::string Entry(const std::string& name, const std::string& password = "") {
    TArchive zip;
    zip.SetFileName(db);
    zip.SetPassword(password);
    zip.Open();
    std::string content;
    EXPECT_TRUE(zip.Extract(name, content)) << name;
    zip.Close();
    return content;
  }
  // A failed ASSERT here ends this helper alone; the calling test is marked as failed but runs on.
  void Load(const std::string& dump) {
    Result r = Tool({"load", db}, dump);
    ASSERT_EQ(r.status, 0) << r.err;
  }

  // Must stay above db, whose path is made from it: members are initialized in the order they are
  // declared.
  TempFolder dir{"dorvanel-db-"};
  const std::string db = dir.Path("base.alz");
};

}  // namespace

TEST_F(DatabaseToolTest, DumpGivesBackTheRowsThatWereLoaded) {
  Load(kDump);
  Result dump = Tool({"dump", db});
  EXPECT_EQ(dump.status, 0) << dump.err;
  EXPECT_EQ(dump.out, kDump);
  EXPECT_EQ(Entry("Base", kDefaultArchivePassword).substr(0, 3), "\xE0\xBE\x37");  // complemented
  {
    // The tool remembers no database; it trusts the one it made, as the
    // window trusts one made with "Создать...".
    TSettingsFile settings;
    settings.Open(dir.Path("KVELT.ini"), /*readOnly=*/true);
    EXPECT_EQ(LoadLastBase(settings), "");
    TOpenDatabase made(settings);
    made.UseFile(db);
    EXPECT_EQ(RecordedTrust(settings, db, TrustFingerprint(made)), TTrust::Allowed);
  }
  std::filesystem::remove(dir.Path("KVELT.ini"));

  Load("A1\nA2");  // replaces the rows; the last line needs no LF
  EXPECT_FALSE(std::filesystem::exists(dir.Path("KVELT.ini")));  // a file it did not make is not trusted
  EXPECT_EQ(Tool({"dump", db}).out, "A1\nA2\n");
  for (const auto& args : {std::vector<std::string>{"--lv", dir.Path("LV"), "dump", db},
                           std::vector<std::string>{"dump", db, "--lv", dir.Path("LV")}})
    EXPECT_EQ(Tool(args).out, "A1\nA2\n");
  Load("");
  EXPECT_EQ(Tool({"dump", db}).out, "");
}

TEST_F(DatabaseToolTest, BadInputIsRefusedWithItsLineAndWritesNothing) {
  struct Case {
    const char* what;
    std::string line2;
    const char* message;
  } cases[] = {
      {"malformed UTF-8", "AГ("_cp, "строка 2: текст не в UTF-8"},  // Г in Windows-1251 starts a UTF-8 pair
      {"no Windows-1251 letter", "A😀", "строка 2: текст не в UTF-8"},
      {"unit separator in a value", "Aa\x1F" "b", "строка 2: в значении байт 0x1F"},
      {"zero byte in a value", std::string("Aa\0b", 4), "строка 2: в значении байт 0x00"},
      {"unit separator as code", "\x1F" "a", "строка 2: код типа 0x1F"},
      {"carriage return as code", "\ra", "строка 2: код типа 0x0D"},
      {"carriage return in a value (a CR LF line end)", "Aa\r", "строка 2: в значении байт 0x0D"},
      {"field without code", "Aa\t\tAb", "строка 2: поле без кода типа"},
      {"unknown escape", "Aa\\x", "строка 2: неизвестная последовательность \\x"},
      {"lone backslash", "Aa\\", "строка 2: значение кончается одиночной обратной косой чертой"},
  };
  for (const Case& c : cases) {
    Result made = Tool({"load", db}, "A1\n" + c.line2 + "\nA3\n");
    EXPECT_EQ(made.status, 1) << c.what;
    EXPECT_NE(made.err.find(c.message), std::string::npos) << c.what << ": " << made.err;
    EXPECT_FALSE(std::filesystem::exists(db)) << c.what;
  }
  Load("Aold\n");
  const std::string before = ReadFile(db);
  for (const Case& c : cases) {
    EXPECT_EQ(Tool({"load", db}, "A1\n" + c.line2 + "\n").status, 1) << c.what;
    EXPECT_TRUE(ReadFile(db) == before) << c.what;
  }
}

TEST_F(DatabaseToolTest, ShowsTheParametersAndTheEntries) {
  Load("A1\n");
  // Loading rows where no database was yet also creates the ICON and PARAM entries, the latter
  // with Новая as the base name.
  Result params = Tool({"params", db});
  EXPECT_EQ(params.status, 0);
  EXPECT_TRUE(params.out.starts_with("[параметры]\n"
                                      "vBaseName=Новая\n"))
      << params.out;
  EXPECT_EQ(params.out.find('\r'), std::string::npos);
  EXPECT_EQ(Tool({"entries", db}).out, "ICON\nPARAM\nBase\n");
}

TEST_F(DatabaseToolTest, ParametersTakeTheKeysOfAFile) {
  Load("A1\n");
  // [параметры] vBaseName=Демо, KeyFind=1
  WriteFile(dir.Path("params.ini"),
            "[\xD0\xBF\xD0\xB0\xD1\x80\xD0\xB0\xD0\xBC\xD0\xB5\xD1\x82\xD1\x80\xD1\x8B]\n"
            "vBaseName=\xD0\x94\xD0\xB5\xD0\xBC\xD0\xBE\nKeyFind=1\n");
  Result set = Tool({"params", db, "--set", dir.Path("params.ini")});
  EXPECT_EQ(set.status, 0) << set.err;
  EXPECT_NE(set.out.find("vBaseName=\xD0\x94\xD0\xB5\xD0\xBC\xD0\xBE\n"), std::string::npos) << set.out;
  EXPECT_NE(set.out.find("KeyFind=1\n"), std::string::npos) << set.out;
  // The set command prints the parameters as they now stand; a second run must print the same,
  // which shows that they were stored and not just echoed.
  EXPECT_EQ(Tool({"params", db}).out, set.out);
  EXPECT_EQ(Tool({"params", db, "--set", dir.Path("none.ini")}).status, 1);
}

TEST_F(DatabaseToolTest, WindowConfigurationsGoInAndOutAsUtf8Lines) {
  Load("");
  const std::string name = "Моя";
  WriteFile(dir.Path("config.ini"), "[Окно]\nx=1\n\n");
  Result put = Tool({"config", "put", db, name, dir.Path("config.ini")});
  EXPECT_EQ(put.status, 0) << put.err;
  EXPECT_EQ(Entry("SCIN/Моя"_cp), "[Окно]\r\nx=1\r\n\r\n"_cp);
  EXPECT_EQ(Tool({"entries", db}).out, "ICON\nPARAM\nBase\nSCIN/" + name + "\n");
  Result get = Tool({"config", "get", db, name});
  EXPECT_EQ(get.status, 0) << get.err;
  EXPECT_EQ(get.out, "[Окно]\nx=1\n\n");

  Result missing = Tool({"config", "get", db, "none"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("нет конфигурации окна none"), std::string::npos);
}

TEST_F(DatabaseToolTest, FilesThatAreNoDatabaseAreClearErrors) {
  WriteFile(dir.Path("text.alz"), "just text\n");
  const std::string noDb = dir.Path("none.alz"), text = dir.Path("text.alz");
  const std::pair<std::vector<std::string>, int> commands[] = {
      {{"dump", noDb}, 1}, {{"params", noDb}, 1}, {{"entries", noDb}, 1}, {{"config", "get", noDb, "x"}, 1},
      {{"dump", text}, 1}, {{"params", text}, 1}, {{"entries", text}, 1}, {{"load", text}, 1},
      {{"dump"}, 2},       {{"dump", text, "extra"}, 2}, {{"config", "take", text}, 2},
  };
  for (const auto& [args, exit] : commands) {
    Result r = Tool(args);
    EXPECT_EQ(r.status, exit) << args[0] << " " << r.err;
    EXPECT_NE(r.err.find("dorvanel-tool " + args[0] + ": "), std::string::npos) << r.err;
  }
  EXPECT_EQ(ReadFile(text), "just text\n");
  EXPECT_FALSE(std::filesystem::exists(noDb));
}

TEST_F(DatabaseToolTest, RowsUnderAnotherArchivePasswordCannotBeRead) {
  WriteFile(dir.Path("KVELT.ini"), "[параметры]\r\nArchivePassword=777\r\n"_cp);
  Load("A1\n");
  EXPECT_EQ(Entry("Base", "777"), "\xE0\xBE\xCE\xFF");
  std::filesystem::remove(dir.Path("KVELT.ini"));
  const std::string before = ReadFile(db);
  for (const auto& [args, input] : {std::pair<std::vector<std::string>, std::string>{{"dump", db}, ""},
                                    {{"load", db}, "A2\n"}}) {
    Result r = Tool(args, input);
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_NE(r.err.find("пароль архива (ArchivePassword в KVELT.ini) не подходит"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("cannot be decrypted"), std::string::npos) << r.err;
  }
  EXPECT_TRUE(ReadFile(db) == before);
}

TEST_F(DatabaseToolTest, OtherZipToolsReadTheDatabase) {
  Load(kDump);
  if (Installed("unzip")) {
    const std::string cd = "cd " + Quote(dir.Folder()) + " && ";
    EXPECT_EQ(std::system((cd + "unzip -Z1 base.alz >names").c_str()), 0);
    EXPECT_EQ(ReadFile(dir.Path("names")), "ICON\nPARAM\nBase\n");
    // No password is given: PARAM is stored unencrypted, unlike Base.
    EXPECT_EQ(std::system((cd + "unzip -p base.alz PARAM >param").c_str()), 0);
    EXPECT_EQ(ReadFile(dir.Path("param")), Entry("PARAM"));
  }
  // Skipping returns from the test here, after the unzip checks have had their turn.
  if (!Installed("7z")) GTEST_SKIP() << "7z is not installed";
  const std::string x = "cd " + Quote(dir.Folder()) + " && 7z x -y -bso0 -bsp0 -o7z -p" +
                        kDefaultArchivePassword + " base.alz";
  ASSERT_EQ(std::system(x.c_str()), 0);
  EXPECT_EQ(ReadFile(dir.Path("7z/Base")), Entry("Base", kDefaultArchivePassword));
  EXPECT_EQ(ReadFile(dir.Path("7z/ICON")), Entry("ICON"));
  const std::string wrong = "cd " + Quote(dir.Folder()) + " && 7z t -pwrong base.alz >/dev/null 2>&1";
  EXPECT_NE(std::system(wrong.c_str()), 0);
}

// A failed load writes nothing at all: the rows nor the parameters that its
// opening would have normalised.
TEST_F(DatabaseToolTest, AWritePastTheFileSizeLimitFailsWithAMessage) {
  Load(kDump);
  const std::string before = Tool({"dump", db}).out;
  const std::string foreign = "[x]\r\nk=1\r\n";  // no PARAM this program writes
  {
    TArchive zip;
    zip.SetFileName(db);
    zip.Open();
    zip.Add("PARAM", foreign);
    zip.Delete("ICON");
    zip.Close();
  }
  std::string big;
  for (int i = 0; i < 4000; ++i) big += "A" + std::to_string(i * 7919u * 104729u) + std::to_string(i) + "\n";
  Result r = Tool({"load", db}, big, "ulimit -f 16 && ");  // 8 KiB
  EXPECT_EQ(r.status, 1) << "killed by SIGXFSZ instead of failing";
  EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
  EXPECT_EQ(Tool({"dump", db}).out, before);
  EXPECT_EQ(Entry("PARAM"), foreign);
  EXPECT_EQ(Tool({"entries", db}).out, "Base\nPARAM\n");
  for (const auto& entry : std::filesystem::directory_iterator(dir.Folder()))
    EXPECT_EQ(entry.path().filename().string().find("dorvanel-save"), std::string::npos) << entry.path();
}

TEST_F(DatabaseToolTest, BadConfigurationNamesFoldersAndDevicesAreClearErrors) {
  Load(kDump);
  WriteFile(dir.Path("c.ini"), "[x]\nk=1\n");
  const std::string before = ReadFile(db);
  struct Case {
    std::vector<std::string> args;
    int exit;
    std::string message;
  } cases[] = {
      {{"config", "put", db, "", dir.Path("c.ini")}, 2, "пустое имя конфигурации"},
      {{"config", "put", db, "a\\", dir.Path("c.ini")}, 2, "не должно кончаться на"},
      {{"config", "put", db, "x", "/dev/zero"}, 1, "/dev/zero — не обычный файл"},
      {{"config", "put", db, "x", dir.Folder()}, 1, "— папка, а не файл"},
      {{"dump", "/dev/zero"}, 1, "нет базы данных /dev/zero"},
      {{"load", dir.Folder()}, 1, "— папка, а не файл базы данных"},
  };
  for (const Case& c : cases) {
    Result r = Tool(c.args, "", "timeout 20 ");
    EXPECT_EQ(r.status, c.exit) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_TRUE(ReadFile(db) == before);
}

TEST_F(DatabaseToolTest, DamagedRowsAreDamageNotAWrongPassword) {
  Load(kDump);
  std::string bytes = ReadFile(db);
  // Change a byte of the encrypted data of the entry Base.
  std::size_t local = 0;
  while ((local = bytes.find(std::string("PK\3\4", 4), local)) != std::string::npos &&
         bytes.compare(local + 30, 4, "Base") != 0)
    ++local;
  ASSERT_NE(local, std::string::npos);
  const auto u16 = [&](std::size_t at) {
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
  };
  const std::size_t data = local + 30 + u16(local + 26) + u16(local + 28);
  bytes[data + 20] = static_cast<char>(bytes[data + 20] ^ 0x40);
  WriteFile(db, bytes);
  Result r = Tool({"dump", db});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("файл базы данных повреждён: " + db), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("decrypted"), std::string::npos) << r.err;
}

TEST_F(DatabaseToolTest, ALoadEndedBySigtermLeavesNoTemporary) {
  Load(kDump);
  std::string big;
  // Enough rows to keep the tool busy when the signal arrives. Should it finish sooner, the test
  // still holds, since either the old or the new database is accepted.
  for (int i = 0; i < 300000; ++i) big += "A" + std::to_string(i * 2654435761u) + "\n";
  WriteFile(dir.Path("big"), big);
  // The wait keeps the shell from returning before the tool has ended; otherwise the folder could
  // be listed while a temporary file is still there.
  const std::string command = "cd " + Quote(dir.Folder()) +
                              " && { ./dorvanel-tool load base.alz <big >/dev/null 2>&1 & pid=$!; "
                              "sleep 0.5; kill -TERM $pid; wait $pid; }";
  std::system(command.c_str());
  for (const auto& entry : std::filesystem::directory_iterator(dir.Folder()))
    EXPECT_EQ(entry.path().filename().string().find("dorvanel-save"), std::string::npos) << entry.path();
  EXPECT_EQ(Tool({"entries", db}).status, 0);  // the database is whole, old or new
}

// The dump is read in blocks of 8 MiB: a letter of two UTF-8 bytes, a field
// separator or a line end falling on a block's edge loads as anywhere else.
TEST_F(DatabaseToolTest, RowsCutByTheInputBlocksLoadWhole) {
  const std::size_t edge = std::size_t{8} << 20;
  for (const std::string& across : {"Ж"s, "\t,x"s, "\n"s, "\\t"s}) {
    SCOPED_TRACE(across);
    for (const std::size_t before : {std::size_t{1}, std::size_t{0}}) {  // which byte of it lies before the edge
      std::string dump = "A" + std::string(edge - 1 - before, 'x') + across + "y\n\nAЯ\n";
      Load(dump);
      Result out = Tool({"dump", db});
      EXPECT_EQ(out.status, 0) << out.err;
      EXPECT_TRUE(out.out == dump) << "edge at byte " << before << " of it";
    }
  }
}

// The lines of a block are read in slices of about a megabyte on several
// threads: the rows keep their order across slices, a last line without its
// line end is a row, and of two bad lines in different slices the first is
// the one named.
TEST_F(DatabaseToolTest, LinesReadOnSeveralThreadsKeepTheirOrderAndTheFirstFault) {
  std::string dump;
  for (int i = 1; i <= 60000; ++i) dump += "A" + std::to_string(i) + "\t" + std::string(90, 'x') + "\n";
  Load(dump + "Blast");
  EXPECT_TRUE(Tool({"dump", db}).out == dump + "Blast\n");
  const auto lineStart = [&](int number) {
    std::size_t at = 0;
    for (int i = 1; i < number; ++i) at = dump.find('\n', at) + 1;
    return at;
  };
  std::string bad = dump;
  bad.insert(lineStart(50000), "\x1F");
  bad.insert(lineStart(20000), "\x1F");
  const Result refused = Tool({"load", dir.Path("bad.alz")}, bad);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("строка 20000: код типа 0x1F"), std::string::npos) << refused.err;
}

// A Base whose rows or inflated size pass a limit of the settings is refused
// before its rows take memory: 100 MB of 0xFF, every byte an empty row,
// deflates to 100 KB, and its slots alone would take 800 MB.
// AddressSanitizer reserves its shadow as virtual memory, so a build with it
// (make check) cannot run under a cap of virtual memory: there the refusal is
// checked without the cap, which the plain build applies.
#if defined(__SANITIZE_ADDRESS__)
constexpr const char* kMemoryCap = "";
#else
constexpr const char* kMemoryCap = "ulimit -v 300000 && ";
#endif

TEST_F(DatabaseToolTest, RowsPastTheLimitsOfTheSettingsAreRefused) {
  const auto writeBase = [&](const std::string& stored) {
    std::filesystem::remove(db);
    TArchive zip;
    zip.SetFileName(db);
    zip.Open();
    zip.SetPassword(kDefaultArchivePassword);
    zip.Add("Base", stored);
    zip.Close();
  };
  const std::string rows1000(1000, kStoredRowEnd);
  struct Case {
    const std::string* stored;
    const char* setting;  // in section "параметры" of KVELT.ini
    const char* shell;
    const char* refusal;  // empty: read
  } cases[] = {
      {&rows1000, "MaxBaseRows=1000", "", ""},
      {&rows1000, "MaxBaseRows=999", "", "more than 999 rows (setting MaxBaseRows of KVELT.ini)"},
      {&rows1000, "MaxBaseBytes=1000", "", ""},
      {&rows1000, "MaxBaseBytes=999", "", "more than 999 bytes (setting MaxBaseBytes of KVELT.ini)"},
      {&rows1000, "MaxBaseRows=not a number", "", ""},
      {nullptr, "", "", "more than 50000000 rows (setting MaxBaseRows of KVELT.ini)"},
      {nullptr, "MaxBaseRows=100000", kMemoryCap, "more than 100000 rows (setting MaxBaseRows"},
  };
  const std::string emptyRows(std::size_t{100} << 20, kStoredRowEnd);
  const std::string* written = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    const std::string* stored = c.stored ? c.stored : &emptyRows;
    if (stored != written) writeBase(*stored);
    written = stored;
    WriteFile(dir.Path("KVELT.ini"), "[параметры]\r\n"_cp + std::string(c.setting) + "\r\n");
    const Result r = Tool({"dump", db}, "", c.shell);
    if (*c.refusal == '\0') {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, std::string(1000, '\n'));
    } else {
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.err.find(c.refusal), std::string::npos) << r.err;
    }
  }
}
