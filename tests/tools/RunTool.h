#pragma once
// Runs the built dorvanel-tool (its path is DORVANEL_TOOL) and collects what
// it printed; every test gets a temporary folder of its own, and the tool
// runs from a program folder of the test's (the tool, its print program and
// the catalogue), so its settings there are the test's and never the build's.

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
  ToolTest() {
    const std::filesystem::path built = std::filesystem::path(DORVANEL_TOOL).parent_path();
    std::filesystem::create_directory(ProgramFolder());
    for (const char* name : {"dorvanel-tool", "dorvanel-tool-print", "LV"})
      if (std::filesystem::exists(built / name)) Place(built / name, ProgramFolder() / name);
  }

  // Arguments are single-quoted for the shell, so none may hold a quote.
  ToolRun Run(const std::vector<std::string>& args) { return RunProgram(Tool(), args); }
  std::string Tool() const { return (ProgramFolder() / "dorvanel-tool").string(); }
  std::filesystem::path ProgramFolder() const { return Path("program"); }

  ToolRun RunProgram(const std::string& program, const std::vector<std::string>& args) {
    std::string command = "'" + program + "'";
    for (const std::string& a : args) command += " '" + a + "'";
    command += " >'" + Path("out") + "' 2>'" + Path("err") + "'";
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(Path("out")), ReadFile(Path("err"))};
  }

  std::string Path(const std::string& name) const { return folder_.Path(name); }

  TempFolder folder_{"dorvanel-tool-"};

 private:
  // A hard link where the file system allows one: the programs are large.
  static void Place(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code error;
    std::filesystem::create_hard_link(from, to, error);
    if (error) std::filesystem::copy_file(from, to);
  }
};

}  // namespace dorvanel::test
