#pragma once
// The desktop's secret store for a test, never the user's: a private D-Bus
// session with its own gnome-keyring-daemon (unlocked, its keyring in a
// temporary folder), or, with `available` false, a session address that
// leads nowhere, as on a desktop without a secret store. The address is set
// for this process, whose QtKeychain then talks only to that session.

#include <sys/types.h>

#include <filesystem>

namespace dorvanel::test {

class TSecretService {
 public:
  explicit TSecretService(bool available);
  ~TSecretService();
  TSecretService(const TSecretService&) = delete;
  TSecretService& operator=(const TSecretService&) = delete;

  const std::filesystem::path& Folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  pid_t bus_ = -1;
};

}  // namespace dorvanel::test
