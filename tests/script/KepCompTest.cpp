// Scripts compiled and run through the component, with the engine's built-in
// routines and host objects.

#include "KepComp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Cp1251Literal.h"
#include "KepRuner.h"
#include "RunOutcome.h"
#include "ScriptEngine.h"
#include "ScriptErrors.h"
#include "ScriptHost.h"

namespace dorvanel {
namespace {

// Records the messages a script shows.
class TRecordingHost : public TScriptHost {
 public:
  const TTelBase* Rows() const override { return nullptr; }
  int SelectedCount() const override { return 0; }
  int CurrentItemRow() const override { return -1; }
  void SetClipboardText(const std::string& text) override { clipboard = text; }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  std::string OpenDialog(const std::string&, const std::string&) override { return {}; }
  std::uint32_t ShellOpen(const std::string&, const std::string&) override { return 0; }
  std::string DatabasePath() const override { return {}; }

  std::vector<std::string> messages;
  std::string clipboard;
};

// Starts the engine around each test and connects the recording host to it.
class KepCompTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartScriptEngine();
    SetScriptHost(&host);
  }
  // Detaches the host before stopping the engine. The host is a fixture member, so it is still
  // alive at this point.
  void TearDown() override {
    SetScriptHost(nullptr);
    StopScriptEngine();
  }

  // Use this overload when state must carry over: the same component keeps its compiled program
  // and variables between calls. The other one takes just a script text.
  static std::string Run(TKepComp& comp) { return Outcome(comp); }
  static std::string Run(std::string_view script) { return Outcome(script); }

  TRecordingHost host;
};

// One script with its outcome. A result must match in full, while for an error only a part of the
// message has to appear.
struct TScriptCase {
  const char* script;
  const char* expected;  // a result, or "error: " and a part of the message
};

TEST_F(KepCompTest, ScriptsGiveTheirResults) {
  // Some rows rest on less obvious rules. After the for loop i is one past its limit, so i * 10 +
  // s is 4 * 10 + 6 = 46. $0FF + 0x10 is 255 + 16 = 271. In "y := x = 1" the second = compares,
  // and y holds a Boolean despite its declared Integer type.
  const TScriptCase cases[] = {
      {"begin Result := 2 + 3 * 4 end.", "Integer 14"},
      {"begin Result := 7 / 2 end.", "Double 3.5"},
      {"begin Result := 'It''s' + #33 end.", "String Its!"},
      {"begin Result := $0FF + 0x10 end.", "Integer 271"},
      {"var x, y: Integer; begin x := 1; y := x = 1; Result := y end.", "Boolean True"},
      {"var i, s: Integer; begin s := 0; for i := 1 to 3 do s := s + i; Result := i * 10 + s end.", "Integer 46"},
      {"var i: Integer; begin i := 10; while i > 3 do i := i - 2; Result := i end.", "Integer 2"},
      {"var i: Integer; begin i := 0; repeat i := i + 1 until i >= 5; Result := i end.", "Integer 5"},
      {"var x: Integer; begin x := 3; if x > 2 then Result := 'big' else Result := 'small' end.", "String big"},
      {"var a: Integer; begin a := [1, 2, 3]; Result := a end.", "Array 4"},
      {"function F(a, b: Integer): Integer; begin Result := a * b end;\r\n"
       "var r: Integer; begin r := F(6, 7); Result := r end.",
       "Integer 42"},
      {"procedure P(var a: Integer); begin a := a + 1 end;\r\n"
       "var x: Integer; begin x := 1; P(x); Result := x end.",
       "Integer 2"},
      {"label L; var i: Integer; begin i := 0; L: i := i + 1; if i < 4 then goto L; Result := i end.", "Integer 4"},
      {"begin Result := Nil end.", "Integer 0"},
      {"begin Result := 1 div 0 end.", "error: Division by zero"},
      {"begin Result := 'a' * 2 end.", "error: Could not convert text 'a' to a number"},
      {"procedure P; begin P end; begin P end.", "error: Stack overflow"},
      {"begin x := 1 end.", "error: Variable <X> not defined"},
  };
  for (const TScriptCase& c : cases) {
    const std::string got = Run(c.script);
    // The offset 7 skips the length of "error: ", so the search is for the message part alone and
    // tolerates the frame around it.
    if (std::string_view(c.expected).starts_with("error: "))
      EXPECT_NE(got.find(c.expected + 7), std::string::npos) << c.script << "\n" << got;
    else
      EXPECT_EQ(got, c.expected) << c.script;
  }
}

TEST_F(KepCompTest, ExpressionReplacesTheScript) {
  TKepComp comp;
  comp.SetExpression("2+3");
  EXPECT_EQ(Run(comp), "Integer 5");
  // An expression that already ends in a semicolon does not get a second one.
  comp.SetExpression("2+4;");
  EXPECT_EQ(comp.Script()[1], "Result:=2+4;");
  EXPECT_EQ(Run(comp), "Integer 6");
  // An empty expression is ignored and the previous script stays in place.
  comp.SetExpression("");
  EXPECT_EQ(comp.Script()[1], "Result:=2+4;");
}

TEST_F(KepCompTest, NamedParametersOutliveScripts) {
  EXPECT_EQ(Run("begin SetKepParam('A', 7); Result := 1 end."), "Integer 1");
  // A parameter can be used like a variable: A reads 7, the assignment stores 8, and GetKepParam
  // finds it under 'a' because names ignore case.
  EXPECT_EQ(Run("var x: Integer; begin x := A; A := x + 1; Result := GetKepParam('a') end."), "Integer 8");
  // A name that was never set gives 0 rather than an error.
  EXPECT_EQ(Run("begin Result := GetKepParam('never') end."), "Byte 0");
  // Without a Result assignment the previous run's result comes back.
  EXPECT_EQ(Run("begin ClearKepParams end."), "Byte 0");
  // A held 8 before the clearing, so 0 shows that it is gone.
  EXPECT_EQ(Run("begin Result := GetKepParam('A') end."), "Byte 0");
}

TEST_F(KepCompTest, RerunKeepsVariablesAndARunErrorKeepsTheProgram) {
  TKepComp comp;
  // n starts at 0 and survives between runs. Run one gives 1, run two raises n to 2 and then fails
  // on the division, and run three gives 3.
  comp.SetScriptText("var n: Integer; begin n := n + 1; Result := n; if n = 2 then Result := 1 div 0; end.");
  EXPECT_EQ(Run(comp), "Integer 1");
  EXPECT_EQ(Run(comp), "error: Division by zero");
  // A run error, unlike a compile error, leaves the program compiled, so the next run continues
  // with the same variables.
  ASSERT_TRUE(comp.Runner() && comp.Runner()->Compiled());
  EXPECT_EQ(Run(comp), "Integer 3");
  // A new text replaces the compiled program at the next run.
  comp.SetScriptText("begin Result := 'new' end.");
  EXPECT_EQ(Run(comp), "String new");
}

TEST_F(KepCompTest, CompileErrorLeavesTheRunnerUncompiled) {
  TKepComp comp;
  comp.SetScriptText("begin Result := ) end.");
  EXPECT_NE(Run(comp).find("error: "), std::string::npos);
  // The runner exists even after a failed compilation, so callers must check Compiled() and not
  // just the pointer.
  ASSERT_TRUE(comp.Runner());
  EXPECT_FALSE(comp.Runner()->Compiled());
  // Execute is called directly because Run turns errors into text, and here the exception itself
  // is checked.
  EXPECT_THROW(TKepComp().Execute(), EScriptError);  // "Compile before run"
}

TEST_F(KepCompTest, ASecondRunWhileBusyIsRefusedAndTheProgramSurvives) {
  TKepComp comp;
  // The routine calls back into the component that is running it. It captures comp by reference,
  // so it may only be called while comp exists. The last arguments declare it without parameters.
  FunList().RegisterFunction(
      "REENTER",
      [&](std::int32_t, TArgs&, TVariant& r) {
        comp.SetScriptText("begin Result := 'replaced' end.");
        // The refusal comes back as ordinary text, so the outer script ends normally and the
        // expected result reads "String error: ...".
        r = TVariant::String(Run(comp));
      },
      std::string(1, char(pkNone)), -1);
  comp.SetScriptText("var s: Integer; begin s := REENTER; Result := s end.");
  EXPECT_EQ(Run(comp), "String error: Script is already running: a new run refused");
  EXPECT_FALSE(comp.Busy());
  EXPECT_EQ(Run(comp), "String replaced");  // the change of script applies to the next run
}

TEST_F(KepCompTest, AScriptThatRunsItselfStopsWithAnError) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "dorvanel-self-test.txt";
  // The file's script runs the same file again, so the nesting grows until the limit stops it. The
  // temporary stream closes at the end of this statement, so the text is complete before the first
  // run.
  std::ofstream(file) << "begin Result := RUNMACROFRIEND('" << file.string() << "', 0) end.";
  const std::string got = Run("begin Result := RUNMACROFRIEND('" + file.string() + "', 0) end.");
  std::filesystem::remove(file);
  // The full text is compared, so the message must come up through all the nested runs without
  // gathering a frame at each level.
  EXPECT_EQ(got, "error: Scripts nested too deeply (more than 64 runs one inside the other)");
  EXPECT_EQ(Run("begin Result := 1 end."), "Integer 1");  // the count is back at zero
}

TEST_F(KepCompTest, HostObjectsAndTheSender) {
  TKepComp comp;
  comp.SetScriptText("begin Result := Screen end.");
  // Scripts see a host object as its integer handle.
  EXPECT_EQ(Run(comp), "Integer " + std::to_string(ScreenObject().Handle()));
  THostObject button("TButton");
  comp.SetScriptText("begin Result := Sender end.");
  // Runs the script with Sender set to the button. The outcome is then read from the shared run
  // result, since this call does not go through Run.
  comp.HandleEvent(&button);
  EXPECT_EQ(Describe(InternalVar().RunResult()), "Integer " + std::to_string(button.Handle()));
  EXPECT_EQ(THostObject::FromHandle(button.Handle()), &button);
}

TEST_F(KepCompTest, ComponentProviderIsSeenOnlyByItsComponent) {
  for (const char* name : {"Panel", ""}) {  // a component need not have a name
    TKepComp comp(nullptr, name);
    TVariant stored = TVariant::Integer(5);
    // Maps a name to an id that GetVar and SetVar receive, with -1 for an unknown name. The script
    // writes Width, but the name arrives in upper case.
    comp.VarNameTOID = [](std::string_view id) { return id == "WIDTH" ? 1 : -1; };
    comp.GetVar = [&](std::int32_t) { return stored; };
    comp.SetVar = [&](std::int32_t, const TVariant& v) { stored = v; };
    comp.Loaded();
    comp.SetScriptText("begin Width := Width * 2; Result := Width end.");
    // The script reads 5, stores 10 through SetVar and reads it back through GetVar.
    EXPECT_EQ(Run(comp), "Integer 10") << name;
    // This script runs outside comp, so Width must be unknown to it, also when comp has an empty
    // name.
    EXPECT_NE(Run("begin Result := Width end.").find("error: "), std::string::npos) << name;
  }
}

TEST_F(KepCompTest, RunMacroFriendRunsAFileOrSaysItIsMissing) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "dorvanel-macro-test.txt";
  std::ofstream(file) << "begin\r\nResult := 'from file'\r\nend.";
  EXPECT_EQ(Run("begin Result := RUNMACROFRIEND('" + file.string() + "', Application) end."), "String from file");
  std::filesystem::remove(file);
  // A missing file is no script error: the call gives Empty and the user is told through the host.
  EXPECT_EQ(Run("begin Result := RUNMACROFRIEND('/no/such/file', 0) end."), "Empty");
  // ASSERT stops the test here if nothing was recorded, so the next line cannot index an empty
  // vector.
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], "Скрипт\nФайл /no/such/file не найден"_cp);
}

TEST_F(KepCompTest, RegisteringANameTwiceIsRefused) {
  try {
    // The built-in is written GetKepParam elsewhere, so the clash is found regardless of case,
    // while the message keeps the caller's spelling. The empty function is never called because
    // registration throws.
    FunList().RegisterFunction("getkepparam", {}, "", -1);
    FAIL();
  } catch (const EScriptError& e) {
    EXPECT_STREQ(e.what(), "Function getkepparam already defined");
  }
}

}  // namespace
}  // namespace dorvanel
