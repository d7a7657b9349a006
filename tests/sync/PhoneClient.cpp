/*
 * Runs one HTTP request at a time over a single libcurl handle and returns its status, ETag and
 * body. Put, Get and Delete build the card's URL and go through Send, which sets every option anew
 * and blocks until the transfer ends. Meanwhile libcurl calls Collect and CollectEtag, which write
 * into Send's local answer. An HTTP refusal such as 404 or 412 comes back as a status, while a
 * failed transfer throws.
 */
#include "PhoneClient.h"

#include <curl/curl.h>

#include <cctype>
#include <stdexcept>

namespace dorvanel::sync::test {
namespace {

CURL* Handle(void* curl) { return static_cast<CURL*>(curl); }

size_t Collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// Called by libcurl once per header line, line end included. The name is matched in any case, as
// HTTP asks. The value keeps its quotes, so it can go back unchanged in If-Match: `ETag: "a1"` and
// its CRLF give `"a1"`.
size_t CollectEtag(char* data, size_t size, size_t count, void* out) {
  const std::string line(data, size * count);
  if (line.size() > 5 && std::tolower(line[0]) == 'e' && std::tolower(line[1]) == 't' && std::tolower(line[2]) == 'a' &&
      std::tolower(line[3]) == 'g' && line[4] == ':') {
    std::string value = line.substr(5);
    value.erase(0, value.find_first_not_of(" \t"));
    value.erase(value.find_last_not_of(" \t\r\n") + 1);
    *static_cast<std::string*>(out) = value;
  }
  // Other headers must count as consumed too: a smaller number makes libcurl abort the transfer.
  return size * count;
}

}  // namespace

TPhoneClient::TPhoneClient(TAccount account) : account_(std::move(account)), curl_(curl_easy_init()) {
  if (!curl_) throw std::runtime_error("curl_easy_init failed");
}

TPhoneClient::~TPhoneClient() { curl_easy_cleanup(Handle(curl_)); }

std::string TPhoneClient::CardUrl(const std::string& name) const {
  std::string url = account_.url;
  if (url.empty() || url.back() != '/') url += '/';
  return url + name;
}

TPhoneAnswer TPhoneClient::Put(const std::string& name, const std::string& vcard, const std::string& ifMatch) {
  std::vector<std::string> headers{"Content-Type: text/vcard; charset=utf-8"};
  if (!ifMatch.empty()) headers.push_back("If-Match: " + ifMatch);
  return Send("PUT", CardUrl(name), vcard, headers);
}

TPhoneAnswer TPhoneClient::Get(const std::string& name) { return Send("GET", CardUrl(name), {}, {}); }

TPhoneAnswer TPhoneClient::Delete(const std::string& name) { return Send("DELETE", CardUrl(name), {}, {}); }

TPhoneAnswer TPhoneClient::Send(const std::string& method, const std::string& url, const std::string& body,
                                const std::vector<std::string>& headers) {
  CURL* curl = Handle(curl_);
  // Drops the previous request's options, among them pointers to a body and an answer that are
  // gone by now; open connections are kept.
  curl_easy_reset(curl);
  TPhoneAnswer answer;
  curl_slist* list = nullptr;
  for (const std::string& h : headers) list = curl_slist_append(list, h.c_str());
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  curl_easy_setopt(curl, CURLOPT_USERNAME, account_.user.c_str());
  curl_easy_setopt(curl, CURLOPT_PASSWORD, account_.password.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
  if (method == "GET" || method == "DELETE") {
    curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
  } else {
    // libcurl doesn't copy this body, so it must live until the transfer ends. The explicit size
    // lets it hold zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  }
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, CollectEtag);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &answer.etag);
  const CURLcode code = curl_easy_perform(curl);
  // Freed only after the transfer, which reads the list, and before the check below, whose throw
  // would leak it.
  curl_slist_free_all(list);
  if (code != CURLE_OK) throw std::runtime_error(std::string("phone request failed: ") + curl_easy_strerror(code));
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
  return answer;
}

// Values are not escaped: a semicolon, comma or line break in them would change the card's
// structure. The full name goes whole into the first part of N.
std::string SampleCard(const std::string& uid, const std::string& fullName, const std::string& phone) {
  std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid + "\r\nFN:" + fullName + "\r\nN:" + fullName + ";;;;\r\n";
  if (!phone.empty()) card += "TEL;TYPE=CELL:" + phone + "\r\n";
  return card + "END:VCARD\r\n";
}

}  // namespace dorvanel::sync::test
