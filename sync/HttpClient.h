#pragma once
// HTTP for the CardDAV client, over libcurl: one multi handle whose pool of
// connections is kept alive between requests, so a sync reuses a few
// connections instead of opening one per request.
//
// Trust: without a pinned fingerprint the system's certificates decide
// (libcurl's own checks of chain and host name). With one, the chain is not
// asked, and the handshake itself is refused unless the server's
// certificate has exactly that SHA-256 fingerprint: the check runs in
// OpenSSL's verification callback, before a byte of the request (and so the
// password) is sent, on every new connection (TLS sessions are not resumed).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CardStore.h"

namespace dorvanel::sync {

struct THttpRequest {
  std::string method;
  std::string url;
  std::string body;
  std::vector<std::string> headers;  // "Name: value"
};

struct THttpResponse {
  long status = 0;
  std::string statusLine;  // "412 Precondition Failed": the code and reason
  std::string etag;        // the ETag header, empty if none
  std::string url;         // where the answer came from, after redirects
  std::string body;
};

struct THttpLimits {
  long connectSeconds = 15;  // to open a connection
  long stallSeconds = 60;    // with no byte of a body moving either way
  int connections = 4;       // at most, for SendAll
  // Called about every 50 ms while the client waits for the server (a
  // window keeps itself responsive here); false gives up the requests with
  // ESyncError, as a lost connection would.
  std::function<bool()> waiting;
};

class THttpClient {
 public:
  // The account's URL is not used here: requests carry their own.
  THttpClient(TAccount account, THttpLimits limits);
  ~THttpClient();
  THttpClient(const THttpClient&) = delete;
  THttpClient& operator=(const THttpClient&) = delete;

  // Throws ESyncError when no HTTP answer came (EUntrustedCertificate for a
  // refused certificate); any HTTP status is an answer.
  THttpResponse Send(const THttpRequest& request);
  // The requests over up to `connections` parallel connections; the answers
  // in the order of the requests.
  std::vector<THttpResponse> SendAll(const std::vector<THttpRequest>& requests);

 private:
  struct TPool;
  void Run(std::vector<THttpRequest>& requests, std::vector<THttpResponse>& responses);

  TAccount account_;
  THttpLimits limits_;
  std::unique_ptr<TPool> pool_;
};

// The error for an answer the caller cannot use: a Russian message naming
// the request and the server's status line and DAV condition.
[[noreturn]] void ThrowHttpError(const THttpRequest& request, const THttpResponse& response);

}  // namespace dorvanel::sync
