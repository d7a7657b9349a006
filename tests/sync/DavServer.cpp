#include "DavServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "PhoneClient.h"

namespace dorvanel::sync::test {
namespace {

namespace fs = std::filesystem;

fs::path MakeTempFolder() {
  std::string pattern = (fs::temp_directory_path() / "dorvanel-dav-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// A port the kernel just handed out and took back; the server binds it a
// moment later (a start that loses the race is retried with another).
int FreePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    throw std::runtime_error("no free port");
  close(s);
  return ntohs(address.sin_port);
}

bool Accepts(int port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(s);
  return ok;
}

std::string Run(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run " + command);
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
  if (pclose(pipe) != 0) throw std::runtime_error("failed: " + command + "\n" + out);
  return out;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), {}};
}

const char* kMkcolBook =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<D:mkcol xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\"><D:set><D:prop>"
    "<D:resourcetype><D:collection/><C:addressbook/></D:resourcetype><D:displayname>%s</D:displayname>"
    "</D:prop></D:set></D:mkcol>";

}  // namespace

TDavServer::TDavServer(const TDavServerOptions& options) : options_(options), folder_(MakeTempFolder()) {
  if (options_.https) MakeCertificate();
  for (int attempt = 0; attempt < 3; ++attempt) {
    port_ = FreePort();
    if (options_.kind == TServerKind::Radicale) WriteRadicaleConfig();
    if (Launch() && WaitUntilAnswering()) break;
    Stop();
    port_ = 0;
  }
  if (!port_) {
    const std::string log = ReadFile(folder_ / "server.log");
    fs::remove_all(folder_);
    throw std::runtime_error(std::string(Name()) + " did not start:\n" + log);
  }
  if (options_.kind == TServerKind::Radicale && options_.withBook) AddBook("contacts", BookName());
}

TDavServer::~TDavServer() {
  Stop();
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

const char* TDavServer::Name() const { return options_.kind == TServerKind::Radicale ? "Radicale" : "Xandikos"; }

std::string TDavServer::RootUrl() const {
  return std::string(options_.https ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + "/";
}

std::string TDavServer::BookUrl() const {
  // Xandikos --defaults makes its book under the principal "/user/".
  if (options_.kind == TServerKind::Xandikos) return RootUrl() + "user/contacts/addressbook/";
  return RootUrl() + options_.user + "/contacts/";
}

std::string TDavServer::BookName() const {
  return options_.kind == TServerKind::Xandikos ? "addressbook" : "Контакты";
}

TAccount TDavServer::Account() const {
  TAccount account;
  account.url = BookUrl();
  account.user = options_.user;
  account.password = options_.password;
  return account;
}

std::string TDavServer::AddBook(const std::string& segment, const std::string& displayName) {
  TAccount root = Account();
  const std::string url = RootUrl() + options_.user + "/" + segment + "/";
  std::vector<char> body(std::string(kMkcolBook).size() + displayName.size());
  std::snprintf(body.data(), body.size(), kMkcolBook, displayName.c_str());
  const TPhoneAnswer answer =
      TPhoneClient(root).Send("MKCOL", url, body.data(), {"Content-Type: application/xml; charset=utf-8"});
  if (answer.status != 201) throw std::runtime_error("MKCOL " + url + ": " + std::to_string(answer.status));
  return url;
}

void TDavServer::MakeCertificate() {
  const std::string key = (folder_ / "key.pem").string();
  const std::string cert = (folder_ / "cert.pem").string();
  Run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=127.0.0.1"
      " -addext subjectAltName=IP:127.0.0.1 -keyout '" + key + "' -out '" + cert + "' 2>&1");
  const std::string line = Run("openssl x509 -noout -fingerprint -sha256 -in '" + cert + "'");
  fingerprint_ = line.substr(line.find('=') + 1);
  fingerprint_.erase(fingerprint_.find_last_not_of("\r\n") + 1);
}

void TDavServer::WriteRadicaleConfig() const {
  std::ofstream(folder_ / "users") << options_.user << ':' << options_.password << '\n';
  std::ofstream config(folder_ / "config");
  config << "[server]\nhosts = 127.0.0.1:" << port_ << '\n';
  if (options_.https)
    config << "ssl = True\ncertificate = " << (folder_ / "cert.pem").string() << "\nkey = " << (folder_ / "key.pem").string()
           << '\n';
  config << "[auth]\ntype = htpasswd\nhtpasswd_filename = " << (folder_ / "users").string()
         << "\nhtpasswd_encryption = plain\ndelay = 0\n"
         << "[storage]\nfilesystem_folder = " << (folder_ / "storage").string() << '\n'
         << "[rights]\ntype = owner_only\n[web]\ntype = none\n[logging]\nlevel = warning\n";
}

bool TDavServer::Launch() {
  const std::string port = std::to_string(port_);
  const std::string data = (folder_ / "storage").string();
  const std::string config = (folder_ / "config").string();
  std::vector<std::string> args;
  if (options_.kind == TServerKind::Radicale)
    args = {DORVANEL_RADICALE, "--config", config};
  else
    args = {DORVANEL_XANDIKOS, "--defaults", "-d", data, "-l", "127.0.0.1", "-p", port};
  const std::string log = (folder_ / "server.log").string();
  pid_ = fork();
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    dup2(fd, 1);
    dup2(fd, 2);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return true;
}

bool TDavServer::WaitUntilAnswering() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    if (Accepts(port_)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void TDavServer::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace dorvanel::sync::test
