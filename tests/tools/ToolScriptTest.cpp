/*
 * Runs the tool's script commands on small Pascal-like programs and compares exit codes and both
 * output streams. A test writes its script into the test's folder, starts the tool as a separate
 * process and reads back what it printed: messages and the typed result for run, the binary
 * program for compile, a listing for disasm. Other tests give a run a database and a selected row,
 * a time limit, or an outside program to start. Exit 1 stands for a script or file that fails, 2
 * for a bad option value.
 */
#include "RunTool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

using namespace dorvanel::test;

namespace {

class ToolScriptTest : public ToolTest {
 protected:
  // Every call overwrites the same s.pas, so a test can go through many scripts but has one at a
  // time.
  ToolRun RunScript(const std::string& command, const std::string& text) {
    WriteFile(Path("s.pas"), text);
    return Run({command, Path("s.pas")});
  }
};

TEST_F(ToolScriptTest, RunPrintsMessagesAndTheResult) {
  // The result line gives the type the script's value ended up with, not just the value: 7 / 2 is
  // a Double, 2 = 2 a Boolean. With no row selected CURRENTROW is -1, and a run without a window
  // answers OPENDIALOG with an empty string.
  const std::pair<std::string, std::string> cases[] = {
      {"begin Result := 7 / 2 end.", "Result = Double 3.5\n"},
      {"begin SHOWMESSAGE('Привет'); Result := 'ёлка' end.", "Привет\nResult = String ёлка\n"},
      {"begin Result := 2 = 2 end.", "Result = Boolean True\n"},
      {"\xEF\xBB\xBF" "begin Result := 1 end.", "Result = Integer 1\n"},  // saved with a byte-order mark
      {"begin Result := [1, 2] end.", "Result = Array 3\n"},
      {"begin Result := CURRENTROW end.", "Result = ShortInt -1\n"},
      {"begin COPYTOCLIPBOARD('x'); Result := OPENDIALOG('', '') end.", "Result = String \n"},
  };
  for (const auto& [script, out] : cases) {
    ToolRun r = RunScript("run", script);
    EXPECT_EQ(r.exit, 0) << script << r.err;
    EXPECT_EQ(r.out, out) << script;
  }
}

TEST_F(ToolScriptTest, ErrorsGoToStandardErrorWithExitCodeOne) {
  // x is not declared, so this fails before anything runs; the message shows the name in capitals.
  ToolRun compileError = RunScript("run", "begin x := 1 end.");
  EXPECT_EQ(compileError.exit, 1);
  EXPECT_NE(compileError.err.find("Variable <X> not defined"), std::string::npos) << compileError.err;
  EXPECT_NE(compileError.err.find("Скрипт"), std::string::npos);
  ToolRun runError = RunScript("run", "begin Result := 1 div 0 end.");
  EXPECT_EQ(runError.exit, 1);
  // Compared whole, unlike the compile error: a run-time error prints this one line and nothing
  // else.
  EXPECT_EQ(runError.err, "Division by zero\n");
  EXPECT_EQ(runError.out, "");
}

TEST_F(ToolScriptTest, RunSeesTheDatabaseAndTheSelectedRow) {
  // One line is one row, fields are parted by TAB, and the first character of a field is its type
  // code: row 0 has a name (*) and an organisation (-), row 1 a name alone.
  WriteFile(Path("rows.txt"), "*Ivan\t-Co\n*Petr\n");
  const std::string base = Path("t.alz");
  // load reads the dump from its standard input, so it goes through the shell for the redirection;
  // the quotes keep paths with blanks whole.
  const std::string load = "'" + Tool() + "' load '" + base + "' <'" + Path("rows.txt") + "'";
  ASSERT_EQ(std::system(load.c_str()), 0);
  WriteFile(Path("s.pas"), "var r: Integer; begin r := CURRENTROW; SHOWMESSAGE(STRINGALL(r, ';', '=')); "
                           "Result := COUNTDATAROW(r) end.");
  ToolRun first = Run({"run", Path("s.pas"), "--base", base, "--row", "0"});
  EXPECT_EQ(first.exit, 0) << first.err;
  EXPECT_EQ(first.out, "Имя=Ivan;Организация=Co;\nResult = Integer 2\n");
  // Without --row the script gets -1: STRINGALL then gives an empty text, printed as an empty
  // line, and the result is the -1 itself.
  ToolRun none = Run({"run", Path("s.pas"), "--base", base});
  EXPECT_EQ(none.out, "\nResult = ShortInt -1\n");
  EXPECT_EQ(Run({"run", Path("s.pas"), "--base", Path("missing.alz")}).exit, 1);
}

TEST_F(ToolScriptTest, CompileWritesTheProgramStream) {
  ToolRun r = RunScript("compile", "var x: Integer; begin x := 1 end.");
  ASSERT_EQ(r.exit, 0) << r.err;
  // Both lengths are given because the text is full of zero bytes, at which a string made from the
  // bare literal would end. The numbers are four bytes, lowest first. The head takes 4 + 5 + 4 + 4
  // + 4 = 21 bytes, the constant being a type byte and its value. An instruction is two operands
  // and then its opcode, 12 bytes, so four take 48. JUMP 0 goes through label 0 to instruction 1,
  // the LOADCONST.
  const std::string expected = std::string("\x01\0\0\0" "\x01\x01\0\0\0"  // one constant, the Integer 1
                                           "\x01\0\0\0" "\x01\0\0\0"       // one label, target 1
                                           "\x04\0\0\0",                    // four instructions
                                           21) +
                               std::string("\0\0\0\0" "\0\0\0\0" "\x13\0\0\0"  // JUMP 0
                                           "\x01\0\0\0" "\0\0\0\0" "\x17\0\0\0"  // LOADCONST 1, 0
                                           "\0\0\0\0" "\x01\0\0\0" "\x30\0\0\0"  // MOVE 0, 1
                                           "\0\0\0\0" "\0\0\0\0" "\x1A\0\0\0",   // STOP
                                           48);
  EXPECT_EQ(r.out, expected);
}

TEST_F(ToolScriptTest, DisasmListsTablesAndMnemonics) {
  ToolRun r = RunScript("disasm", "begin SHOWMESSAGE('hi') end.");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.out.find("String hi"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("L0 -> 1"), std::string::npos) << r.out;
  // The check stops at "#", so the number given to the host function can change without breaking
  // the test; the name is checked at the end of its line below.
  EXPECT_NE(r.out.find("CALLHOST    V0, #"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" SHOWMESSAGE\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("args      V0, V0, V0"), std::string::npos) << r.out;
}

}  // namespace

TEST_F(ToolScriptTest, MaxSecondsStopsARunThatNeverEnds) {
  WriteFile(Path("s.pas"), "begin while True do begin end end.");
  ToolRun r = Run({"run", Path("s.pas"), "--max-seconds", "1"});
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("Script stopped before its end"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("сценарий шёл дольше --max-seconds 1"), std::string::npos) << r.err;
  // The limit must not disturb a script that ends in time.
  WriteFile(Path("quick.pas"), "begin Result := 1 end.");
  EXPECT_EQ(Run({"run", Path("quick.pas"), "--max-seconds", "5"}).out, "Result = Integer 1\n");
}

// The program gets the words of ParameterWords, as from the window: quotes
// group, blanks separate.
TEST_F(ToolScriptTest, ShellExecuteSplitsParametersByTheOneRule) {
  const std::string program = Path("args.sh");
  // The arguments are written to a .tmp file and then renamed, so the .out file the test waits for
  // is complete as soon as it exists. Each argument ends with "|", which shows where the words
  // were split.
  WriteFile(program, "#!/bin/sh\nprintf '%s|' \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.out\"\n");
  // A freshly written file is not executable, and the script could not be started.
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  // As with the Windows function of that name, a value above 32 means the start succeeded. Inside
  // a quoted word a doubled quote stands for one, so the last word arrives as: say "hi".
  WriteFile(Path("s.pas"), "begin Result := SHELLEXECUTE('" + program + "', '\"two words\" x \"say \"\"hi\"\"\"') > 32 end.");
  ToolRun r = Run({"run", Path("s.pas")});
  EXPECT_EQ(r.out, "Result = Boolean True\n") << r.err;
  // SHELLEXECUTE does not wait for the program, so its output may come later than the tool's exit;
  // the wait is at most 1000 times 10 ms, about ten seconds.
  for (int i = 0; i < 1000 && !std::filesystem::exists(program + ".out"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ReadFile(program + ".out"), "two words|x|say \"hi\"|");
}

// REPLACETEXT's passes over a growing text would take minutes; the deadline
// ends them as it ends the machine's loops.
TEST_F(ToolScriptTest, MaxSecondsStopsALongReplaceText) {
  // Twelve doublings make 4096 letters a before one b. Every a that the b's pass doubles their
  // number: aab becomes abba, bbaba, then bbbbaa, so two a's give four b's.
  WriteFile(Path("s.pas"), "var s: String; i: Integer; begin s := 'a'; for i := 1 to 12 do s := s + s; "
                           "Result := REPLACETEXT(s + 'b', 'ab', 'bba') = '' end.");
  const auto start = std::chrono::steady_clock::now();
  ToolRun r = Run({"run", Path("s.pas"), "--max-seconds", "1"});
  // Far above the one second asked for, so a slow machine passes, yet far below what the full
  // replacement would take.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("Script stopped before its end"), std::string::npos) << r.err;
}

TEST_F(ToolScriptTest, BadNumbersAndFilesAreClearErrors) {
  WriteFile(Path("s.pas"), "begin end.");
  // Numbers must be whole and in range to their last character: "1e3" and "2s" are refused, not
  // read as 1 and 2. /dev/zero never ends, so it has to be turned down before it is read.
  struct Case {
    std::vector<std::string> args;
    int exit;
    std::string message;
  } cases[] = {
      {{"run", Path("s.pas"), "--row", "1e3"}, 2, "--row: нужно целое число от 0 до 2147483647, а не 1e3"},
      {{"run", Path("s.pas"), "--row", "-1"}, 2, "--row: нужно целое число"},
      {{"run", Path("s.pas"), "--max-seconds", "0"}, 2, "--max-seconds: нужно целое число"},
      {{"run", Path("s.pas"), "--max-seconds", "2s"}, 2, "--max-seconds: нужно целое число"},
      {{"run", "/dev/zero"}, 1, "/dev/zero — не обычный файл"},
      {{"compile", Path("")}, 1, "— папка, а не файл"},
      {{"run", Path("missing.pas")}, 1, "не удаётся прочитать файл сценария"},
  };
  for (const Case& c : cases) {
    ToolRun r = Run(c.args);
    EXPECT_EQ(r.exit, c.exit) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}
