#pragma once
// Runs part of a test in a forked process: another program's process, with
// its own locks and open files.

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace dorvanel::test {

// Runs `child` in a forked process; its exit status (as waitpid gives it).
inline int InChild(const std::function<int()>& child) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(child());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

}  // namespace dorvanel::test
