// What every program of Dorvanel answers as a command-line program: --help
// and --version on the standard output with exit code 0, the window programs
// without a display; and dorvanel-tool's exit codes.

#include "RunTool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dorvanel::test {
namespace {

struct Program {
  const char* name;
  std::string path;
};

std::vector<Program> Programs() {
  std::vector<Program> programs = {{"dorvanel-tool", DORVANEL_TOOL}};
#ifdef DORVANEL_WINDOW
  programs.push_back({"dorvanel", DORVANEL_WINDOW});
  programs.push_back({"Mortak", DORVANEL_MORTAK});
  programs.push_back({"Fenwaldrix", DORVANEL_FENWALDRIX});
#endif
  return programs;
}

class ToolConventionsTest : public ToolTest {
 protected:
  // As from a terminal without any display: a window program that tried to
  // open one would fail.
  ToolRun RunWithoutDisplay(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> words = {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", program};
    words.insert(words.end(), args.begin(), args.end());
    return RunProgram("/usr/bin/env", words);
  }
};

TEST_F(ToolConventionsTest, EveryProgramAnswersHelpAndVersionWithoutADisplay) {
  for (const Program& p : Programs()) {
    SCOPED_TRACE(p.name);
    const ToolRun help = RunWithoutDisplay(p.path, {"--help"});
    EXPECT_EQ(help.exit, 0) << help.err;
    EXPECT_EQ(help.out.rfind(std::string("Использование: ") + p.name, 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");
    const ToolRun version = RunWithoutDisplay(p.path, {"--version"});
    EXPECT_EQ(version.exit, 0) << version.err;
    EXPECT_EQ(version.out, std::string(p.name) + " " + DORVANEL_VERSION + "\n");
    EXPECT_EQ(version.err, "");
  }
}

// 0 success; 1 an error on the standard error; 2 a command line the tool
// cannot take (with the usage) or a faulty mask. Help after a command is
// that command's usage.
TEST_F(ToolConventionsTest, TheToolsExitCodesSayWhatWentWrong) {
  struct Case {
    std::vector<std::string> args;
    int exit;
    std::string out, err;  // the start of each
  };
  const Case cases[] = {
      {{"find", "--help"}, 0, "Использование: dorvanel-tool\n  find BASE.alz", ""},
      {{"--lv", "LV", "dump", "--help"}, 0, "Использование: dorvanel-tool\n  dump BASE.alz", ""},
      {{"types", "list"}, 0, "\"\t", ""},
      {{"dump", Path("none.alz")}, 1, "", "dorvanel-tool dump: нет базы данных " + Path("none.alz") + "\n"},
      {{"run", Path("none.pas")}, 1, "", "dorvanel-tool run: не удаётся прочитать файл сценария"},
      // A library's message naming a path as the user typed it.
      {{"types", "list", "--lv", Path("нет/LV")}, 1, "",
       "dorvanel-tool types: ошибка ввода-вывода: cannot read the field-type catalogue " + Path("нет/LV") + "\n"},
      {{}, 2, "", "dorvanel-tool: не хватает аргумента: команда\nИспользование: dorvanel-tool [--lv ПУТЬ]"},
      {{"frob"}, 2, "", "dorvanel-tool: неизвестная команда: frob\nИспользование: dorvanel-tool [--lv ПУТЬ]"},
      {{"frob", "--help"}, 2, "", "dorvanel-tool: неизвестная команда: frob\n"},
      {{"dump", "a.alz", "b.alz"}, 2, "", "dorvanel-tool dump: лишний аргумент: b.alz\nИспользование: dorvanel-tool\n  dump"},
      {{"find", "--noc"}, 2, "", "dorvanel-tool find: --noc: не хватает значений (нужно 1)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.front() + " " + c.args.back());
    const ToolRun run = Run(c.args);
    EXPECT_EQ(run.exit, c.exit) << run.err;
    EXPECT_EQ(run.out.substr(0, c.out.size()), c.out) << run.out;
    EXPECT_EQ(run.out.empty(), c.out.empty()) << run.out;
    EXPECT_EQ(run.err.substr(0, c.err.size()), c.err) << run.err;
    EXPECT_EQ(run.err.empty(), c.err.empty()) << run.err;
  }
}

}  // namespace
}  // namespace dorvanel::test
