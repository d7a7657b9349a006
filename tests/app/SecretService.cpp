/*
 * Builds a private session for a test and takes it down again. The constructor makes a temporary
 * folder, points the environment into it, starts the bus and then the keyring daemon; this order
 * matters because child processes inherit the environment as it is when they start. The destructor
 * stops the bus and deletes the folder.
 */
#include "SecretService.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace dorvanel::test {
namespace {

namespace fs = std::filesystem;

// Returns an empty string at the end of the output, and also for a bare line end: nothing is
// found, npos + 1 is 0, and the whole line is erased.
std::string Line(FILE* pipe) {
  char buffer[512] = {};
  if (!fgets(buffer, sizeof buffer, pipe)) return {};
  std::string line = buffer;
  line.erase(line.find_last_not_of("\r\n") + 1);
  return line;
}

}  // namespace

TSecretService::TSecretService(bool available) {
  std::string pattern = (fs::temp_directory_path() / "dorvanel-secrets-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  folder_ = pattern;
  if (!available) {
    // Nothing creates this socket, so connecting to it fails.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (folder_ / "no-bus").string()).c_str(), 1);
    return;
  }
  // The daemons keep their files under the test's folder.
  for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME"}) {
    const fs::path dir = folder_ / name;
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::owner_all);
    setenv(name, dir.c_str(), 1);
  }
  unsetenv("DISPLAY");
  FILE* bus = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
  if (!bus) throw std::runtime_error("cannot start dbus-daemon");
  const std::string address = Line(bus);
  const std::string pid = Line(bus);
  pclose(bus);
  if (address.empty() || pid.empty()) throw std::runtime_error("dbus-daemon gave no address");
  bus_ = static_cast<pid_t>(std::stol(pid));
  setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  // The keyring's password comes on standard input; the daemon ends with
  // the session's bus.
  FILE* keyring = popen("gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null 2>&1", "w");
  if (!keyring) throw std::runtime_error("cannot start gnome-keyring-daemon");
  fputs("test", keyring);
  // pclose closes the daemon's input, which ends the password, and then waits for the exit status
  // of the command.
  if (pclose(keyring) != 0) throw std::runtime_error("gnome-keyring-daemon did not start");
}

TSecretService::~TSecretService() {
  // Without a bus the value is -1, and kill(-1) would signal every process the user may signal.
  if (bus_ > 0) kill(bus_, SIGTERM);
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

}  // namespace dorvanel::test
