// Scripts at the edges of what a run may do: nesting as deep as the compiler
// takes, and runs that never end stopped by their poll.
#include "KepComp.h"

#include "RunControl.h"
#include "RunOutcome.h"
#include "ScriptEngine.h"
#include "Startup.h"
#include "Variant.h"

#include <gtest/gtest.h>

#include <string>

namespace dorvanel {
namespace {

class RunLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override { StartScriptEngine(); }
  void TearDown() override {
    SetRunPoll({});
    StopScriptEngine();
  }
};

// An else-if chain nests one statement per branch: 9,000 branches compile and
// the right one runs.
TEST_F(RunLimitsTest, ADeepElseIfChainCompilesAndRuns) {
  std::string script = "var x, y: Integer; begin x := 8765; ";
  for (int i = 0; i < 9000; ++i)
    script += "if x = " + std::to_string(i) + " then y := " + std::to_string(i * 2) + " else ";
  script += "y := -1; Result := y end.";
  EXPECT_EQ(Outcome(script), "Integer 17530");
}

TEST_F(RunLimitsTest, EndlessRunsStopWhenThePollSaysSo) {
  const char* endless[] = {
      "begin while True do begin end end.",
      "label a; begin a: goto a end.",
      "begin repeat until False end.",
      "var i: Integer; begin for i := 0 to 10 do i := 0 end.",
      "procedure P; begin end; begin while True do P end.",
  };
  int polls = 0;
  SetRunPoll([&] { return ++polls == 3; });
  for (const char* script : endless) {
    polls = 0;
    EXPECT_EQ(Outcome(script), std::string("error: ") + kRunStoppedText) << script;
    EXPECT_EQ(polls, 3) << script;
  }
}

// The strings alive together stay under the memory limit, however the script
// builds them: doubling one text, or keeping many (40 of 1 MB under 8 MB).
// Once the run ends, its texts give their memory back.
TEST_F(RunLimitsTest, StringsStopAtTheMemoryLimit) {
  const std::size_t before = TextMemoryInUse();
  SetTextMemoryLimit(before + (std::size_t{8} << 20));
  const char* greedy[] = {
      "var s: String; begin s := 'x'; while True do s := s + s end.",
      "var s: String; a: Variant; i: Integer; begin s := 'x'; for i := 1 to 20 do s := s + s; "
      "a := [0]; for i := 1 to 40 do a := [a, s + 'y'] end.",
  };
  for (const char* script : greedy) {
    EXPECT_EQ(Outcome(script), "error: Script strings need more than " + std::to_string((before >> 20) + 8) +
                                   " MB of memory (the limit ScriptMemoryMB of KVELT.ini)")
        << script;
    EXPECT_EQ(TextMemoryInUse(), before) << script;
  }
  EXPECT_EQ(Outcome("var s: String; i: Integer; begin s := 'x'; for i := 1 to 20 do s := s + s; Result := s = '' end."),
            "Boolean False");  // 1 MB fits
  SetTextMemoryLimit(kDefaultScriptMemory);
}

TEST_F(RunLimitsTest, APollThatLetsGoChangesNothing) {
  int polls = 0;
  SetRunPoll([&] {
    ++polls;
    return false;
  });
  EXPECT_EQ(Outcome("var i, s: Integer; begin for i := 1 to 200000 do s := s + 1; Result := s end."),
            "Integer 200000");
  EXPECT_GE(polls, 1);
}

}  // namespace
}  // namespace dorvanel
