#pragma once
// Runs the built dorvanel-tool (its path is DORVANEL_TOOL) and collects what
// it printed; every test gets a temporary folder of its own.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace dorvanel::test {

struct ToolRun {
  int exit = -1;
  std::string out, err;
};

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class ToolTest : public ::testing::Test {
 protected:
  ToolTest()
      : folder_(std::filesystem::temp_directory_path() /
                ("dorvanel-tool-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::create_directories(folder_);
  }
  ~ToolTest() override { std::filesystem::remove_all(folder_); }

  // Arguments are single-quoted for the shell, so none may hold a quote.
  ToolRun Run(const std::vector<std::string>& args) {
    std::string command = "'" DORVANEL_TOOL "'";
    for (const std::string& a : args) command += " '" + a + "'";
    command += " >'" + (folder_ / "out").string() + "' 2>'" + (folder_ / "err").string() + "'";
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(folder_ / "out"), ReadFile(folder_ / "err")};
  }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  std::filesystem::path folder_;
};

}  // namespace dorvanel::test
