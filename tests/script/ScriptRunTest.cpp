// Scripts compiled and run through a component: what each construct means
// when the program runs, the compiler's slot rules included (recursion shares
// its locals and temporaries), and the errors a user sees.
#include "KepComp.h"

#include "RunOutcome.h"
#include "ScriptEngine.h"

#include <gtest/gtest.h>

#include <string>

namespace dorvanel {
namespace {

// Each test gets a fresh engine, host routines to call and one component. Scripts within a test
// run on that same component, so what one leaves behind can reach the next. The engine is started
// first because the routines are registered with it and the component is made after both.
class ScriptRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartScriptEngine();
    TFunList& f = FunList();
    // A host function hands back its value through r. The string of kinds has one character per
    // parameter, so its length must match the arguments that the lambda reads.
    f.RegisterFunction("Twice", [](std::int32_t, TArgs& a, TVariant& r) { r = VarAdd(a[0], a[0]); },
                       std::string(1, char(pkValue)), 0);
    // A pkVar parameter travels both ways: what the lambda leaves in a[0] goes back to the
    // script's variable, so Dbl(x) with x = 4 leaves 8 in x.
    f.RegisterProcedure("Dbl", [](std::int32_t, TArgs& a, TVariant&) { a[0] = VarAdd(a[0], a[0]); },
                        std::string(1, char(pkVar)), 0);
    // With pkArray, the script's arguments arrive packed in the single value a[0], with their
    // count in front: Count(7, 8, 9) reads 3 from element 0.
    f.RegisterFunction("Count", [](std::int32_t, TArgs& a, TVariant& r) { r = a[0].Element(0); },
                       std::string(1, char(pkArray)), 0);
    // The value to the right of := arrives as the last argument: Store(1) := 2 calls this with
    // a[0] = 1 and a[1] = 2. A procedure has no result of its own, so it sets the run result
    // directly to 3.
    f.RegisterProcedure(
        "Store", [](std::int32_t, TArgs& a, TVariant&) { InternalVar().SetRunResult(VarAdd(a[0], a[1])); },
        std::string{char(pkValue), char(pkTrailing)}, 1);
    component = std::make_unique<TKepComp>();
  }
  // Teardown runs in the reverse order of SetUp: the component goes while the engine is still up.
  void TearDown() override {
    component.reset();
    StopScriptEngine();
  }

  // "Kind value" of the run result, or "error: " and the error's text.
  std::string Run(std::string_view script) {
    // Only the text is replaced. The component stays, which the tests with several scripts depend
    // on.
    component->SetScriptText(script);
    return RunAgain();
  }
  // Runs the program already set, without giving its text again, so its variables are not started
  // afresh.
  std::string RunAgain() { return Outcome(*component); }

  std::unique_ptr<TKepComp> component;
};

// One row of the table below: what is printed when the row fails, and result is compared with the
// whole text from Run, kind included.
struct RunCase {
  const char* what;
  const char* script;
  const char* result;
};

// Some results are easier to see traced. With e = 5, the loop to e passes at i = 1, 2 and 3 while
// e drops to 2, then stops at i = 4. F(3) gives 0, not 6, because the inner calls overwrite the n
// and temporaries that the outer calls still need. In F(0), Result := a sets the function's value,
// but the next line reads the run result 10 and makes 11.
TEST_F(ScriptRunTest, ScriptsGiveTheirResults) {
  const RunCase cases[] = {
      {"arithmetic", "begin Result := 2 + 3 * 4 end.", "Integer 14"},
      {"real literal", "begin Result := 1.5 * 2 end.", "Double 3"},
      {"hexadecimal forms", "begin Result := $0FF + 0x10 end.", "Integer 271"},
      {"Nil is the integer 0 when the program runs", "begin Result := Nil = 0 end.", "Boolean True"},
      {"EQ looks at the kind", "begin Result := 1 = 1.0 end.", "Boolean False"},
      {"ordering does not", "begin Result := 1 < 1.5 end.", "Boolean True"},
      {"<> and >=", "begin Result := (1 <> 2) and (2 >= 2) end.", "Boolean True"},
      {"joined literals", "begin Result := 'It''s'#32'a'#65 end.", "String Its aA"},
      {"comments of every form", "(* a *) begin { b } /* c */ Result := 1 // d\r\n-- e\r\nend.", "Integer 1"},
      {"if then else", "begin if 1 < 2 then Result := 'yes' else Result := 'no' end.", "String yes"},
      {"a condition is false only when it equals False", "begin if 0 then Result := 1 else Result := 2 end.",
       "Integer 2"},
      {"any other value is true", "begin if 5 then Result := 1 else Result := 2 end.", "Integer 1"},
      {"while", "var n: Integer; begin n := 1; while n < 100 do n := n * 2; Result := n end.", "Integer 128"},
      {"repeat runs while the condition is false",
       "var n: Integer; begin n := 0; repeat n := n + 1 until n = 5; Result := n end.", "Integer 5"},
      {"for runs three times and leaves the variable at 4",
       "var i, n: Integer; begin n := 0; for i := 1 to 3 do n := n + 1; Result := n * 10 + i end.", "Integer 34"},
      {"for downto", "var i, s: Integer; begin s := 0; for i := 3 downto 1 do s := s * 10 + i; Result := s end.",
       "Integer 321"},
      {"for computes its end value anew before every pass",
       "var i, e: Integer; begin e := 5; for i := 1 to e do e := e - 1; Result := i end.", "Integer 4"},
      {"goto and labels",
       "label L; var n: Integer; begin n := 0; L: n := n + 1; if n < 3 then goto L; Result := n end.", "Integer 3"},
      {"array constructor", "begin Result := [1, 2, 3] end.", "Array 4"},
      {"function", "function Sq(a: Integer): Integer; begin Result := a * a end; begin Result := Sq(7) end.",
       "Integer 49"},
      {"var parameter copied back",
       "var x: Integer; procedure AddTwo(var v: Integer); begin v := v + 2 end; begin x := 1; AddTwo(x); "
       "Result := x end.",
       "Integer 3"},
      {"recursion shares parameters and temporaries with the caller",
       "function F(n: Integer): Integer; begin if n = 0 then Result := 0 else Result := n + F(n - 1) end; "
       "begin Result := F(3) end.",
       "Integer 0"},
      {"reading Result inside a routine reads the run result",
       "function F(a: Integer): Integer; begin Result := a; Result := Result + 1 end; "
       "begin Result := 10; Result := F(0) end.",
       "Integer 11"},
      {"a nested routine sees its parent's locals",
       "var g: Integer; procedure Outer; var a: Integer; procedure Inner; begin a := 7 end; begin Inner; g := a end; "
       "begin Outer; Result := g end.",
       "Integer 7"},
      {"class fields have one storage place for all variables of the class",
       "type T = class x: Integer; procedure SetX(a: Integer); end; procedure T.SetX(a: Integer); begin x := a end; "
       "var p, q: T; begin p.SetX(5); Result := q.x end.",
       "Integer 5"},
      {"forward declaration", "var g: Integer; procedure P; forward; procedure Q; begin P end; "
       "procedure P; begin g := 9 end; begin Q; Result := g end.", "Integer 9"},
      {"a name declared twice keeps its first entry: a parameter called Result is the result",
       "function F(Result: Integer): Integer; begin end; begin Result := F(7) end.", "Integer 7"},
      {"host function", "begin Result := Twice(21) end.", "Integer 42"},
      {"host var argument", "var x: Integer; begin x := 4; Dbl(x); Result := x end.", "Integer 8"},
      {"host array argument: element 0 holds the count", "begin Result := Count(7, 8, 9) end.", "Integer 3"},
      {"host array argument in brackets", "begin Result := Count([7, 8]) end.", "Integer 2"},
      {"host trailing argument", "begin Store(1) := 2 end.", "Integer 3"},
      {"named parameters", "begin SetKepParam('P', 6); Result := GetKepParam('p') end.", "Integer 6"},
      {"a named parameter called Result is not the run result",
       "begin SetKepParam('Result', 6); Result := 1; Result := GetKepParam('result') end.", "Integer 6"},
      {"compile error", "begin x := 1 end.", "error: Variable <X> not defined"},
      {"run-time error", "begin Result := 1 div 0 end.", "error: Division by zero"},
  };
  // The rows run in order on one component, and named parameters stay known to later scripts, so a
  // row added after those that call SetKepParam may meet their names.
  for (const auto& c : cases) EXPECT_EQ(Run(c.script), c.result) << c.what;
}

// Three values make four elements, as element 0 is taken by the count. Describe of an array shows
// only its size, so the elements are read one by one here.
TEST_F(ScriptRunTest, ArrayConstructorHoldsCountThenValues) {
  component->SetScriptText("begin Result := [1, 'b', 3] end.");
  TVariant array = component->RunForResult();
  // ASSERT rather than EXPECT: with a wrong size, the element reads below would make no sense.
  ASSERT_EQ(array.ArraySize(), 4u);
  EXPECT_EQ(Describe(array.Element(0)), "Integer 3");
  EXPECT_EQ(Describe(array.Element(1)), "Integer 1");
  EXPECT_EQ(Describe(array.Element(2)), "String b");
  EXPECT_EQ(Describe(array.Element(3)), "Integer 3");
}

// The script never gives n a starting value. The first run counts from nothing to 1, and the
// second goes on from the 1 left in n.
TEST_F(ScriptRunTest, VariablesKeepTheirValuesBetweenRunsOfOneProgram) {
  EXPECT_EQ(Run("var n: Integer; begin n := n + 1; Result := n end."), "Integer 1");
  EXPECT_EQ(RunAgain(), "Integer 2");
}

// The four steps build on each other: a parameter made by one script is read as a plain name by
// the next, changed by an assignment, and read back by GetKepParam, where the case of the letters
// does not matter.
TEST_F(ScriptRunTest, NamedParametersBecomeNamesOfLaterScripts) {
  Run("begin SetKepParam('A', 7) end.");
  EXPECT_EQ(Run("var x: Integer; begin x := A; Result := x end."), "Integer 7");
  Run("begin A := 8 end.");
  EXPECT_EQ(Run("begin Result := GetKepParam('a') end."), "Integer 8");
  // A script variable of that name is written by assignments but not read.
  EXPECT_EQ(Run("var a: Integer; begin a := 5; Result := a end."), "Integer 8");
}

// A host object reaches the script as an Integer. The expected number is asked of ScreenObject
// instead of being written out, so the test does not depend on which handle it has.
TEST_F(ScriptRunTest, HostObjectsAreHandles) {
  EXPECT_EQ(Run("begin Result := Screen end."), "Integer " + std::to_string(ScreenObject().Handle()));
}

}  // namespace
}  // namespace dorvanel
