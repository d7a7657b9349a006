#pragma once
// Runs the built dorvanel-tool (its path is DORVANEL_TOOL) and collects what
// it printed; every test gets a temporary folder of its own.

#include "../TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace dorvanel::test {

struct ToolRun {
  int exit = -1;
  std::string out, err;
};

class ToolTest : public ::testing::Test {
 protected:
  // Arguments are single-quoted for the shell, so none may hold a quote.
  ToolRun Run(const std::vector<std::string>& args) { return RunProgram(DORVANEL_TOOL, args); }

  ToolRun RunProgram(const std::string& program, const std::vector<std::string>& args) {
    std::string command = "'" + program + "'";
    for (const std::string& a : args) command += " '" + a + "'";
    command += " >'" + Path("out") + "' 2>'" + Path("err") + "'";
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(Path("out")), ReadFile(Path("err"))};
  }

  std::string Path(const std::string& name) const { return folder_.Path(name); }

  TempFolder folder_{"dorvanel-tool-"};
};

}  // namespace dorvanel::test
