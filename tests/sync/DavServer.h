#pragma once
// A real CardDAV server for the tests: Radicale (with its own password
// check, optionally over HTTPS with a self-signed certificate) or Xandikos
// (which checks no password), started on 127.0.0.1 on a free port with its
// storage in a fresh temporary folder, holding one empty address book.
// The destructor stops the server and removes the folder.

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "CardStore.h"

namespace dorvanel::sync::test {

enum class TServerKind { Radicale, Xandikos };

struct TDavServerOptions {
  TServerKind kind = TServerKind::Radicale;
  bool https = false;  // Radicale only: a self-signed certificate made here
  std::string user = "anna";
  std::string password = "секрет";
  bool withBook = true;  // Radicale only: false starts it as a new account, without one
};

class TDavServer {
 public:
  explicit TDavServer(const TDavServerOptions& options = {});
  ~TDavServer();
  TDavServer(const TDavServer&) = delete;
  TDavServer& operator=(const TDavServer&) = delete;

  const char* Name() const;
  bool ChecksPassword() const { return options_.kind == TServerKind::Radicale; }
  int Port() const { return port_; }
  std::string RootUrl() const;  // "http://127.0.0.1:<port>/"
  std::string BookUrl() const;  // the address book made at the start
  std::string BookName() const;  // its display name
  // The book with this server's user and password (and no fingerprint).
  TAccount Account() const;
  // The SHA-256 fingerprint of the certificate, as TAccount holds it.
  const std::string& Fingerprint() const { return fingerprint_; }
  const std::filesystem::path& Folder() const { return folder_; }
  // Adds another address book next to the first (Radicale only).
  std::string AddBook(const std::string& segment, const std::string& displayName);

 private:
  void MakeCertificate();
  void WriteRadicaleConfig() const;
  bool Launch();
  bool WaitUntilAnswering();
  void Stop();

  TDavServerOptions options_;
  std::filesystem::path folder_;
  int port_ = 0;
  pid_t pid_ = -1;
  std::string fingerprint_;
};

}  // namespace dorvanel::sync::test
