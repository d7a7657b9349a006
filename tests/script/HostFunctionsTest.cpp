// The host routines, called by scripts against a small row store and a host
// that stands in for the window.

#include "HostFunctions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "../StartedElsewhere.h"
#include "../core/TestCatalog.h"
#include "Archive.h"
#include "Cp1251Literal.h"
#include "KepComp.h"
#include "RunOutcome.h"
#include "ScriptEngine.h"
#include "ScriptHost.h"
#include "TelBase.h"

namespace dorvanel {
namespace {

class TFakeWindow : public TScriptHost {
 public:
  const TTelBase* Rows() const override { return rows; }
  int SelectedCount() const override { return selected; }
  int CurrentItemRow() const override { return current; }
  void SetClipboardText(const std::string& text) override { clipboard = text; }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  std::string OpenDialog(const std::string& filter, const std::string& folder) override {
    return "chosen:" + filter + ":" + folder;
  }
  std::uint32_t ShellOpen(const std::string& file, const std::string& parameters) override {
    shell = file + "|" + parameters;
    return 42;
  }
  std::string DatabasePath() const override { return databasePath; }

  const TTelBase* rows = nullptr;
  int selected = 1;
  int current = 0;
  std::string clipboard, shell;
  std::string databasePath = "/data/base.alz";
  std::vector<std::string> messages;
};

class HostFunctionsTest : public test::CatalogTest {
 protected:
  HostFunctionsTest() {
    WriteCatalog(test::SmallCatalog());
    StartScriptEngine();
    StartHostFunctions();
    SetScriptHost(&window);
    store = std::make_unique<TTelBase>();  // after the catalogue is written
    std::string none;
    store->LoadFromStream(none);
    const int row = store->AddRow();
    store->AddField(row, 'A', "Ivan");
    store->AddField(row, 'B', "Co");
    store->AddField(row, 'A', "Petr");
    store->AddField(store->AddRow(), 'C', "x");
    window.rows = store.get();
  }
  ~HostFunctionsTest() override {
    SetScriptHost(nullptr);
    StopHostFunctions();
    StopScriptEngine();
  }

  static std::string Run(const std::string& script) { return Outcome(script); }
  // A ZIP archive with one entry, "Entry", holding "content".
  static void MakeArchive(const std::string& path) {
    TArchive archive;
    archive.SetFileName(path);
    archive.Open();
    archive.Add("Entry", "content");
    archive.Close();
  }
  // A script of one expression, through a variable r that holds `row`.
  static std::string Eval(const std::string& expression, int row = 0) {
    return Run("var r: Integer; begin r := " + std::to_string(row) + "; Result := " + expression + " end.");
  }

  TFakeWindow window;
  std::unique_ptr<TTelBase> store;
};

TEST_F(HostFunctionsTest, RowsOfTheStore) {
  // Empty separators select the defaults: a space after the type name and CR LF after each value.
  // Fields come in the order they were added, not grouped by type.
  EXPECT_EQ(Run("var r: Integer; begin r := CURRENTROW; Result := STRINGALL(r, '', '') end."),
            "String Alpha Ivan\r\nBeta Co\r\nAlpha Petr\r\n");
  EXPECT_EQ(Eval("STRINGALL(r, ';', '=')", 1), "String Gamma=x;");
  // Rows 2 and -1 lie just outside the store's 0..1 and give an empty text, not an error.
  EXPECT_EQ(Eval("STRINGALL(r, '', '')", 2), "String ");
  EXPECT_EQ(Eval("STRINGALL(r, '', '')", -1), "String ");
  // Counts fields, not distinct types: Alpha occurs twice and Beta once, which makes 3.
  EXPECT_EQ(Eval("COUNTDATAROW(r)", 0), "Integer 3");
  EXPECT_EQ(Eval("COUNTDATAROW(r)", 2), "ShortInt -1");
  EXPECT_NE(Eval("COUNTDATAROW(5)").find("Variable name expected"), std::string::npos);
  // Assigning text to the Integer variable is accepted, as variables take the type of their value.
  // The error comes when COUNTDATAROW needs a number.
  EXPECT_NE(Run("var r: Integer; begin r := 'x'; Result := COUNTDATAROW(r) end.").find("Could not convert"),
            std::string::npos);
}

TEST_F(HostFunctionsTest, TheSelectedRow) {
  EXPECT_EQ(Eval("CURRENTROW"), "Integer 0");
  // The type name is matched without its outer spaces and regardless of case. Both Alpha values
  // come back, each ended by CR LF, and Beta's is left out.
  EXPECT_EQ(Eval("SELECTFROM(' alpha ')"), "String Ivan\r\nPetr\r\n");
  EXPECT_EQ(Eval("SELECTFROM('NoSuchType')"), "String ");
  // With two items selected there is no single current row, so the row routines answer -1 or an
  // empty text even though current is still 0.
  window.selected = 2;
  EXPECT_EQ(Eval("CURRENTROW"), "ShortInt -1");
  // Comparing with = -1 gives False although the value prints as -1. A script has to test for "no
  // row" with < 0.
  EXPECT_EQ(Eval("CURRENTROW = -1"), "Boolean False");
  EXPECT_EQ(Eval("CURRENTROW < 0"), "Boolean True");
  EXPECT_EQ(Eval("SELECTFROM('Alpha')"), "String ");
  window.selected = 1;
  window.current = 7;  // a row the store does not have
  EXPECT_EQ(Eval("CURRENTROW"), "ShortInt -1");
}

TEST_F(HostFunctionsTest, TextsAndNames) {
  EXPECT_EQ(Eval("REPLACETEXT('banana', 'a', 'A')"), "String bAnAnA");
  // The result runs up to and including the last separator, "\" or "/", and is empty when the name
  // has none.
  EXPECT_EQ(Eval("EXTRACTFILEPATH('C:\\data\\base.alz')"), "String C:\\data\\");
  EXPECT_EQ(Eval("EXTRACTFILEPATH('/home/u/base.alz')"), "String /home/u/");
  EXPECT_EQ(Eval("EXTRACTFILEPATH('base.alz')"), "String ");
  EXPECT_EQ(Eval("EOLN"), "String \r\n");
  EXPECT_EQ(Eval("PATHTHISBASE"), "String /data/base.alz");
  // These folders depend on the machine, so only the closing separator is checked.
  EXPECT_EQ(Eval("PATH").back(), '/');
  EXPECT_EQ(Eval("GETTEMPPATH").back(), '/');
  // SHOWMESSAGE is a procedure, so using it as a value is refused.
  EXPECT_NE(Eval("SHOWMESSAGE('x')").find("Invalid procedure usage"), std::string::npos);
}

TEST_F(HostFunctionsTest, WindowServices) {
  // COPYTOCLIPBOARD gives no value, so the result is Empty. The next two checks show that both
  // calls still reached the window.
  EXPECT_EQ(Run("begin SHOWMESSAGE('hello'); Result := COPYTOCLIPBOARD('clip') end."), "Empty");
  EXPECT_EQ(window.messages, std::vector<std::string>{"hello"});
  EXPECT_EQ(window.clipboard, "clip");
  EXPECT_EQ(Eval("OPENDIALOG('Text|*.txt', '/tmp')"), "String chosen:Text|*.txt:/tmp");
  EXPECT_EQ(Eval("SHELLEXECUTE('doc.txt', '-x')"), "LongWord 42");
  EXPECT_EQ(window.shell, "doc.txt|-x");
}

// Scripts hold Windows-1251 names; the window and the file system take UTF-8.
TEST_F(HostFunctionsTest, FileNamesAreConvertedAtTheScriptsEdge) {
  window.databasePath = "/data/база.alz";  // UTF-8, as the window gives it
  // The path passes from the window to the script, so the expected text is in Windows-1251, unlike
  // the UTF-8 value set above.
  EXPECT_EQ(Eval("PATHTHISBASE"), "String /data/база.alz"_cp);
  EXPECT_EQ(Eval("OPENDIALOG('', 'C:\\док')"_cp), "String chosen::C:/док"_cp);  // the dialog saw C:/док in UTF-8
  Eval("SHELLEXECUTE('док.txt', 'д')"_cp);
  EXPECT_EQ(window.shell, "док.txt|" + std::string("д"_cp));  // the file in UTF-8, the parameters as they are
}

TEST_F(HostFunctionsTest, RunScriptSharesTheRunResult) {
  // The inner result is also the value of the call, so this adds 5 + 1.
  EXPECT_EQ(Eval("RUNSCRIPT('begin Result := 5 end.') + 1"), "Integer 6");
  // The outer script assigns no Result, so the one set by the inner script remains. Double quotes
  // let the inner text stand inside a single-quoted string.
  EXPECT_EQ(Run("begin RUNSCRIPT('begin Result := \"inner\" end.') end."), "String inner");
  EXPECT_NE(Eval("RUNSCRIPT('begin Result := 1 div 0 end.')").find("Division by zero"), std::string::npos);

  // The inner script lets messages through as the global component does.
  int pumped = 0;
  GlobalKepComp()->OnProcessMessages = [&] { ++pumped; };
  // Neither script assigns Result, so "inner" from the earlier run is still there, even after the
  // failed run in between.
  EXPECT_EQ(Run("begin RUNSCRIPT('begin end.') end."), "String inner");
  EXPECT_GT(pumped, 0);
}

TEST_F(HostFunctionsTest, FilesAndArchives) {
  const std::string a = folder_.Path("a.txt"), b = folder_.Path("b.txt");
  EXPECT_EQ(Run("begin SAVE('" + a + "', 'one' + EOLN + 'two'); COPYFILE('" + a + "', '" + b + "') end."), "Empty");
  std::ifstream in(b, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "one\r\ntwo");
  EXPECT_NE(Run("begin SAVE('" + folder_.Path("no/such/x") + "', 'x') end.").find("error: Cannot write"),
            std::string::npos);
  // Folders may be separated by "\" as well.
  std::string backslashed = folder_.Path("c.txt");
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  EXPECT_EQ(Run("begin SAVE('" + backslashed + "', 'x') end."), "Empty");
  EXPECT_TRUE(std::filesystem::exists(folder_.Path("c.txt")));

  const std::string zip = folder_.Path("z.zip"), out = folder_.Path("out.txt");
  MakeArchive(zip);
  EXPECT_EQ(Eval("EXTRACTFILE('" + zip + "', 'entry', '" + out + "')"), "Byte 0");
  std::ifstream extracted(out, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(extracted), {}), "content");
  EXPECT_EQ(Eval("EXTRACTFILE('" + zip + "', 'missing', '" + out + "')"), "ShortInt -1");
  EXPECT_EQ(Eval("EXTRACTFILE('" + folder_.Path("none.zip") + "', 'entry', '" + out + "')"), "ShortInt -1");
  // Extracting onto the archive itself fails and leaves the archive whole.
  const auto size = std::filesystem::file_size(zip);
  EXPECT_EQ(Eval("EXTRACTFILE('" + zip + "', 'entry', '" + folder_.Path("./z.zip") + "')"), "ShortInt -1");
  EXPECT_EQ(std::filesystem::file_size(zip), size);
}

// Relative names in a script lie in the program folder, whatever folder the
// program was started from: each function that takes a file finds its file
// there and makes its file there.
TEST_F(HostFunctionsTest, RelativeNamesLieInTheProgramFolder) {
  test::StartedElsewhere started;
  const test::TempFolder& program = started.program;
  MakeArchive(program.Path("z.zip"));
  test::WriteFile(program.Path("macro.txt"), "begin Result := 7 end.");
  test::WriteFile(started.user.Path("macro.txt"), "begin Result := 0 end.");  // never run
  const struct {
    std::string script, outcome, made;  // made: the file it leaves in the program folder
  } cases[] = {
      {"begin SAVE('a.txt', 'one') end.", "Empty", "a.txt"},
      {"begin COPYFILE('a.txt', 'b.txt') end.", "Empty", "b.txt"},
      {"begin Result := EXTRACTFILE('z.zip', 'entry', 'c.txt') end.", "Byte 0", "c.txt"},
      {"begin Result := RUNMACROFRIEND('macro.txt', 0) end.", "Integer 7", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(Run(c.script), c.outcome);
    if (c.made.empty()) continue;
    EXPECT_TRUE(std::filesystem::exists(program.Path(c.made)));
    EXPECT_FALSE(std::filesystem::exists(started.user.Path(c.made)));
  }
  EXPECT_EQ(test::ReadFile(program.Path("b.txt")), "one");
}

}  // namespace
}  // namespace dorvanel
