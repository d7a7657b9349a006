/*
 * Sends batches of HTTP requests in parallel through libcurl's multi interface and turns failures
 * into ESyncError messages in Russian. Run does the work: it takes request indices from a queue,
 * sets up a pooled TSlot for each, drives the transfers in one loop and stores an answer at its
 * request's index. Meanwhile libcurl calls back into the slot for TLS setup, headers, body and
 * progress. Redirects are followed here, not by libcurl, by rewriting the URL and queueing the
 * index again. The pool outlives a call, so later calls can reuse its connections.
 */
#include "HttpClient.h"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <array>
#include <chrono>
#include <deque>

#include "DavXml.h"
#include "Url.h"

namespace dorvanel::sync {
namespace {

// Counted per request: it is sent at most 6 times, and a sixth redirect in a row goes back to the
// caller as an ordinary 3xx answer.
constexpr int kMaxRedirects = 5;

// What the handshake of one connection saw, and the fingerprint it must see.
struct TTlsCheck {
  // Compared as text, so it must have the exact form Fingerprint writes: upper-case hex pairs
  // joined by colons.
  std::string pin;   // empty: the system's certificates decide
  // Stays empty when no handshake ran, as on a reused connection or when connecting failed
  // earlier; ThrowTransportError relies on that.
  std::string seen;  // the server's certificate, set during the handshake
};

// The slot number under which an SSL_CTX carries its TTlsCheck. The local static registers it once
// per process, so PrepareTls and VerifyCertificate agree on it.
int TlsIndex() {
  static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  return index;
}

// SHA-256 over the DER form of the certificate, 32 bytes written as 95 characters: a digest
// starting 0x0A 0xF3 gives "0A:F3:...". Empty for a null certificate or a failed digest, which
// VerifyCertificate treats as a mismatch when a pin is set.
std::string Fingerprint(X509* certificate) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned size = 0;
  if (!certificate || X509_digest(certificate, EVP_sha256(), digest.data(), &size) != 1) return {};
  static const char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned i = 0; i < size; ++i) {
    if (i) text += ':';
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 15];
  }
  return text;
}

// Called by OpenSSL for each certificate of the chain; `store`'s own
// certificate is always the server's. Without a pin OpenSSL's verdict
// stands; with one, only the pinned certificate passes.
int VerifyCertificate(int preverified, X509_STORE_CTX* store) {
  auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
  auto* check = static_cast<TTlsCheck*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), TlsIndex()));
  check->seen = Fingerprint(X509_STORE_CTX_get0_cert(store));
  if (check->pin.empty()) return preverified;
  // Returning 1 overrides a chain error, so a self-signed certificate passes if pinned; returning
  // 0 ends the handshake, even for a certificate the system would accept.
  return !check->seen.empty() && check->seen == check->pin;
}

// libcurl makes one SSL_CTX per connection and hands it here before the
// handshake.
CURLcode PrepareTls(CURL*, void* context, void* check) {
  auto* ctx = static_cast<SSL_CTX*>(context);
  SSL_CTX_set_ex_data(ctx, TlsIndex(), check);
  // With a pin set, libcurl's own peer check is off, and OpenSSL would then go on with the
  // handshake whatever the callback said. SSL_VERIFY_PEER makes its refusal count.
  SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, VerifyCertificate);
  return CURLE_OK;
}

// Header names are compared without regard to case. The data from libcurl has no terminating zero,
// hence the size check first.
bool StartsWith(const char* data, std::size_t size, const char* prefix) {
  const std::size_t n = std::char_traits<char>::length(prefix);
  return size >= n && curl_strnequal(data, prefix, n);
}

// `from` must not exceed `size`; callers ensure it by matching a prefix of that length first. A
// value of nothing but blanks and the line end becomes empty, because npos + 1 wraps to 0 and
// erases it all.
std::string TrimmedValue(const char* data, std::size_t size, std::size_t from) {
  std::string value(data + from, size - from);
  value.erase(0, value.find_first_not_of(" \t"));
  value.erase(value.find_last_not_of(" \t\r\n") + 1);
  return value;
}

bool IsRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// One easy handle of the pool and the answer it is collecting.
struct TSlot {
  CURL* easy = curl_easy_init();
  curl_slist* headers = nullptr;
  TTlsCheck tls;
  std::array<char, CURL_ERROR_SIZE> error{};
  THttpResponse response;
  std::string location;
  std::size_t index = 0;
  bool busy = false;
  // The stall watch: bytes moved so far, and when the count last grew.
  curl_off_t moved = 0;
  std::chrono::steady_clock::time_point lastMove;
  std::chrono::seconds stallLimit{0};
  bool stalled = false;

  ~TSlot() {
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
  }
};

}  // namespace

struct THttpClient::TPool {
  CURLM* multi = curl_multi_init();
  // A deque, because adding a slot at the end leaves references to the existing ones valid; a
  // vector could move them under running transfers.
  std::deque<TSlot> slots;

  ~TPool() {
    // Easy handles must be cleaned up before the multi handle. Left to member destruction, the
    // slots would go only after this body had run.
    slots.clear();
    curl_multi_cleanup(multi);
  }
};

namespace {

// Here `slot` is the response's body string, not a TSlot. A return value other than the size
// received would make libcurl abort the transfer.
size_t OnBody(char* data, size_t size, size_t count, void* slot) {
  static_cast<std::string*>(slot)->append(data, size * count);
  return size * count;
}

size_t OnHeader(char* data, size_t size, size_t count, void* target) {
  auto& slot = *static_cast<TSlot*>(target);
  const std::size_t n = size * count;
  if (StartsWith(data, n, "HTTP/")) {
    // A new answer begins (after a 100 Continue, say): forget the last one.
    const std::string line = TrimmedValue(data, n, 0);
    const auto space = line.find(' ');
    // Drops the protocol version: "HTTP/1.1 412 Precondition Failed" becomes "412 Precondition
    // Failed".
    slot.response.statusLine = space == std::string::npos ? line : line.substr(space + 1);
    slot.response.etag.clear();
    slot.location.clear();
  } else if (StartsWith(data, n, "etag:")) {
    slot.response.etag = TrimmedValue(data, n, 5);
  } else if (StartsWith(data, n, "location:")) {
    slot.location = TrimmedValue(data, n, 9);
  }
  return n;
}

// libcurl's own low-speed limit averages over several seconds, so a request
// whose body went out keeps it content for that long; this watch gives up
// after exactly `stallLimit` without a byte either way.
int OnProgress(void* target, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent) {
  auto& slot = *static_cast<TSlot*>(target);
  const auto now = std::chrono::steady_clock::now();
  // Any change counts as movement, even a drop when libcurl starts its count again. With a limit
  // of 60 s and the last byte at second 2, the transfer is given up at the first call from second
  // 62 on.
  if (received + sent != slot.moved) {
    slot.moved = received + sent;
    slot.lastMove = now;
  } else if (now - slot.lastMove >= slot.stallLimit) {
    // libcurl reports the abort only as a callback's refusal, so this flag is what lets
    // ThrowTransportError speak of a timeout.
    slot.stalled = true;
    return 1;
  }
  return 0;
}

// Falls back to the whole URL when it cannot be split, so that a parse error does not replace the
// transport error being reported.
std::string HostOf(const std::string& url) {
  try {
    return SplitUrl(url).host;
  } catch (const ESyncError&) {
    return url;
  }
}

[[noreturn]] void ThrowTransportError(CURLcode code, const std::string& url, const TSlot& slot) {
  const std::string host = HostOf(url);
  const TTlsCheck& tls = slot.tls;
  if (slot.stalled) throw ESyncError("Сервер " + host + " не отвечает, время ожидания истекло");
  const std::string reason = slot.error[0] ? slot.error.data() : curl_easy_strerror(code);
  const bool refusedPin = !tls.pin.empty() && !tls.seen.empty() && tls.seen != tls.pin;
  // A certificate refused by the pin may surface as a general handshake failure, so that code also
  // counts when the fingerprints differ. Other handshake failures go on to the switch.
  if (code == CURLE_PEER_FAILED_VERIFICATION || (refusedPin && code == CURLE_SSL_CONNECT_ERROR)) {
    if (tls.seen.empty()) throw ESyncError("Сертификат сервера " + host + " не прошёл проверку: " + reason);
    if (refusedPin)
      throw EUntrustedCertificate("Сертификат сервера " + host +
                                      " изменился и не совпадает с принятым ранее. Новый отпечаток SHA-256: " + tls.seen,
                                  tls.seen);
    throw EUntrustedCertificate("Сертификат сервера " + host +
                                    " не заверен известным системе центром сертификации (" + reason +
                                    "). Отпечаток SHA-256: " + tls.seen,
                                tls.seen);
  }
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
      throw ESyncError("Сервер " + host + " не найден: " + reason);
    case CURLE_COULDNT_CONNECT:
      throw ESyncError("Не удалось соединиться с сервером " + host + ": " + reason);
    case CURLE_OPERATION_TIMEDOUT:
      throw ESyncError("Сервер " + host + " не отвечает, время ожидания истекло: " + reason);
    case CURLE_SSL_CONNECT_ERROR:
      throw ESyncError("Не удалось установить защищённое соединение с сервером " + host + ": " + reason);
    default:
      throw ESyncError("Ошибка связи с сервером " + host + ": " + reason);
  }
}

}  // namespace

THttpClient::THttpClient(TAccount account, THttpLimits limits)
    : account_(std::move(account)), limits_(std::move(limits)), pool_(std::make_unique<TPool>()) {
  if (!pool_->multi) throw ESyncError("Не удалось подготовить соединение (libcurl)");
  curl_multi_setopt(pool_->multi, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(limits_.connections));
}

THttpClient::~THttpClient() = default;

THttpResponse THttpClient::Send(const THttpRequest& request) { return std::move(SendAll({request}).front()); }

// Works on a copy because Run overwrites URLs when it follows redirects. A transport failure of
// one request throws, and the answers already collected for the others are lost.
std::vector<THttpResponse> THttpClient::SendAll(const std::vector<THttpRequest>& requests) {
  std::vector<THttpRequest> work = requests;
  std::vector<THttpResponse> responses(work.size());
  Run(work, responses);
  return responses;
}

void THttpClient::Run(std::vector<THttpRequest>& requests, std::vector<THttpResponse>& responses) {
  std::deque<std::size_t> queue;
  for (std::size_t i = 0; i < requests.size(); ++i) queue.push_back(i);
  std::vector<int> hops(requests.size(), 0);
  std::size_t active = 0;
  auto configure = [&](TSlot& slot, std::size_t index) {
    const THttpRequest& request = requests[index];
    // Comes first, and runs again for every redirect target, since followed requests pass through
    // here too. If it throws, the slot is not yet busy and stopAll leaves it alone.
    CheckTransport(SplitUrl(request.url), account_.allowPlainHttp);
    CURL* easy = slot.easy;
    // Clears the options of the previous request, including its pointer to the header list, before
    // that list is freed.
    curl_easy_reset(easy);
    curl_slist_free_all(slot.headers);
    slot.headers = nullptr;
    for (const std::string& h : request.headers) slot.headers = curl_slist_append(slot.headers, h.c_str());
    // Without this libcurl waits up to a second for "100 Continue" before
    // sending a body, which servers of HTTP/1.0 never send.
    slot.headers = curl_slist_append(slot.headers, "Expect:");
    slot.response = THttpResponse();
    slot.location.clear();
    slot.error[0] = '\0';
    slot.index = index;
    slot.tls.pin = account_.fingerprint;
    slot.tls.seen.clear();
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, limits_.connectSeconds);
    slot.moved = 0;
    // The stall watch starts now, so time spent connecting counts towards the limit as well.
    slot.lastMove = std::chrono::steady_clock::now();
    slot.stallLimit = std::chrono::seconds(limits_.stallSeconds);
    slot.stalled = false;
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &slot);
    curl_easy_setopt(easy, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, slot.headers);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, slot.error.data());
    if (!account_.user.empty()) {
      // Basic over UTF-8 (RFC 7617): libcurl sends the bytes as given.
      curl_easy_setopt(easy, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
      curl_easy_setopt(easy, CURLOPT_USERNAME, account_.user.c_str());
      curl_easy_setopt(easy, CURLOPT_PASSWORD, account_.password.c_str());
    }
    if (request.method != "GET" && request.method != "DELETE") {
      // libcurl does not copy the body: the entry in `requests` must stay unchanged until the
      // transfer ends. CURLOPT_CUSTOMREQUEST keeps the method name, which would otherwise become
      // POST.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.c_str());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &slot.response.body);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &slot);
    // A resumed TLS session carries no certificate, so VerifyCertificate would have nothing to
    // compare with the pin.
    curl_easy_setopt(easy, CURLOPT_SSL_SESSIONID_CACHE, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, PrepareTls);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &slot.tls);
    if (!account_.fingerprint.empty()) {
      // The pin replaces the chain and the host name: PrepareTls refuses
      // every other certificate during the handshake.
      curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 0L);
      curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 0L);
    }
    slot.busy = true;
    curl_multi_add_handle(pool_->multi, easy);
    ++active;
  };
  // Run calls this only while `active` is below the limit, so within one client the pool grows to
  // at most `connections` slots.
  auto freeSlot = [&]() -> TSlot& {
    for (TSlot& slot : pool_->slots)
      if (!slot.busy) return slot;
    pool_->slots.emplace_back();
    if (!pool_->slots.back().easy) throw ESyncError("Не удалось подготовить соединение (libcurl)");
    return pool_->slots.back();
  };
  auto stopAll = [&]() {
    for (TSlot& slot : pool_->slots)
      if (slot.busy) {
        curl_multi_remove_handle(pool_->multi, slot.easy);
        slot.busy = false;
      }
  };
  try {
    while (active || !queue.empty()) {
      while (active < static_cast<std::size_t>(limits_.connections) && !queue.empty()) {
        const std::size_t index = queue.front();
        queue.pop_front();
        configure(freeSlot(), index);
      }
      int running = 0;
      curl_multi_perform(pool_->multi, &running);
      int left = 0;
      while (CURLMsg* message = curl_multi_info_read(pool_->multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        TSlot* slot = nullptr;
        for (TSlot& s : pool_->slots)
          if (s.easy == message->easy_handle) slot = &s;
        curl_multi_remove_handle(pool_->multi, slot->easy);
        slot->busy = false;
        --active;
        THttpRequest& request = requests[slot->index];
        if (message->data.result != CURLE_OK)
          ThrowTransportError(message->data.result, request.url, *slot);
        curl_easy_getinfo(slot->easy, CURLINFO_RESPONSE_CODE, &slot->response.status);
        slot->response.url = request.url;
        if (IsRedirect(slot->response.status) && !slot->location.empty() && hops[slot->index] < kMaxRedirects) {
          ++hops[slot->index];
          // The same method, body and headers are sent again, for any redirect status. A relative
          // location is resolved against the URL that answered, which may itself be the result of
          // an earlier hop.
          request.url = RedirectTarget(request.url, slot->location);
          queue.push_back(slot->index);
        } else {
          responses[slot->index] = std::move(slot->response);
        }
      }
      // A freed connection takes the next request at once.
      if (active < static_cast<std::size_t>(limits_.connections) && !queue.empty()) continue;
      if (!active) break;
      if (limits_.waiting && !limits_.waiting()) throw ESyncError("Синхронизация отменена");
      // Returns early on network activity. The short timeout keeps `waiting` called about every 50
      // ms; without a callback, a second is enough.
      curl_multi_poll(pool_->multi, nullptr, 0, limits_.waiting ? 50 : 1000, nullptr);
    }
  } catch (...) {
    // Transfers still attached point into `requests`, which is destroyed as the exception leaves
    // SendAll, and the next Run would otherwise drive them on.
    stopAll();
    throw;
  }
}

// Every branch throws. The message joins the status line and the DAV condition, as in "403
// Forbidden, valid-sync-token"; without a status line the bare number stands in.
void ThrowHttpError(const THttpRequest& request, const THttpResponse& response) {
  std::string path;
  try {
    path = SplitUrl(response.url.empty() ? request.url : response.url).path;
  } catch (const ESyncError&) {
    path = request.url;
  }
  const std::string status = response.statusLine.empty() ? std::to_string(response.status) : response.statusLine;
  const std::string condition = DavErrorCondition(response.body);
  const std::string because = condition.empty() ? status : status + ", " + condition;
  switch (response.status) {
    case 401:
      throw ESyncError("Сервер не принял имя пользователя или пароль (" + because + ")");
    case 403:
      throw ESyncError("Сервер запретил доступ к " + path + " (" + because + ")");
    case 404:
      throw ESyncError("На сервере нет " + path + " (" + because + ")");
    default:
      throw ESyncError("Сервер не выполнил " + request.method + " " + path + ": " + because);
  }
}

}  // namespace dorvanel::sync
