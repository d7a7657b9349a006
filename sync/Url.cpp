/*
 * Splits, resolves and compares server addresses with libcurl's URL parser, and brings card paths
 * into one spelling. An address goes through Parse into SplitUrl, whose parts the origin and
 * transport checks then work on; a redirect is first resolved against the address it came from and
 * then checked the same way. An address typed without a scheme has to pass WithScheme first, since
 * Parse refuses it otherwise. Nothing is kept between calls, and a refused address ends in
 * ESyncError.
 */
#include "Url.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <cctype>
#include <memory>

#include "CardStore.h"

namespace dorvanel::sync {
namespace {

struct TUrlFree {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using TCurlUrl = std::unique_ptr<CURLU, TUrlFree>;

// A part that is absent and a failed call both give an empty string, so callers test for empty.
// The text belongs to libcurl and is freed once copied.
std::string Part(CURLU* url, CURLUPart part, unsigned flags = 0) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, flags) != CURLUE_OK) return {};
  std::string result = text;
  curl_free(text);
  return result;
}

TCurlUrl Parse(const std::string& url) {
  TCurlUrl parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
    throw ESyncError("Неверный адрес сервера: " + url);
  return parsed;
}

bool Unreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

// Works byte by byte, so a UTF-8 letter of two bytes becomes two escapes: "é" gives "%C3%A9".
std::string Encode(const std::string& bytes, bool keepSlash) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (Unreserved(c) || (keepSlash && c == '/')) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A '%' without two hex digits after it is kept as plain text instead of being an error. The
// second digit is read only when the first was valid, which also means that the length was
// checked.
std::string Decode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int high = text[i] == '%' && i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
    const int low = high >= 0 ? HexValue(text[i + 2]) : -1;
    if (low >= 0) {
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

TUrlParts SplitUrl(const std::string& url) {
  const TCurlUrl parsed = Parse(url);
  // libcurl gives "/" for an address without a path.
  TUrlParts parts{Part(parsed.get(), CURLUPART_SCHEME), Part(parsed.get(), CURLUPART_HOST),
                  Part(parsed.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT), Part(parsed.get(), CURLUPART_PATH)};
  if ((parts.scheme != "http" && parts.scheme != "https") || parts.host.empty())
    throw ESyncError("Адрес сервера должен начинаться с https:// (или http://): " + url);
  if (!Part(parsed.get(), CURLUPART_USER).empty() || !Part(parsed.get(), CURLUPART_PASSWORD).empty())
    throw ESyncError("Адрес сервера не должен содержать имя пользователя или пароль; укажите их в отдельных полях");
  return parts;
}

std::string WithScheme(const std::string& address) {
  return address.find("://") == std::string::npos ? "https://" + address : address;
}

std::string ResolveUrl(const std::string& base, const std::string& reference) {
  const TCurlUrl parsed = Parse(base);
  if (curl_url_set(parsed.get(), CURLUPART_URL, reference.c_str(), 0) != CURLUE_OK)
    throw ESyncError("Сервер прислал неверный адрес: " + reference);
  return Part(parsed.get(), CURLUPART_URL);
}

bool SameOrigin(const TUrlParts& a, const TUrlParts& b) {
  return a.scheme == b.scheme && a.port == b.port && curl_strequal(a.host.c_str(), b.host.c_str());
}

bool IsLoopbackHost(const std::string& host) {
  if (curl_strequal(host.c_str(), "localhost")) return true;
  if (host == "[::1]" || host == "::1") return true;
  in_addr v4{};
  return inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

void CheckTransport(const TUrlParts& url, bool allowPlainHttp) {
  if (url.scheme == "http" && !allowPlainHttp && !IsLoopbackHost(url.host))
    throw ESyncError("Соединение с " + url.host +
                     " по http:// не защищено: пароль и адресная книга передавались бы открыто. "
                     "Укажите адрес https:// или явно разрешите незащищённое соединение");
}

std::string RedirectTarget(const std::string& from, const std::string& location) {
  const std::string to = ResolveUrl(from, location);
  const TUrlParts a = SplitUrl(from);
  const TUrlParts b = SplitUrl(to);
  // Going from http to https on one host changes scheme and port (80 to 443), so SameOrigin
  // refuses it; it is allowed here by itself. The step back from https to http is not.
  const bool upgrade = a.scheme == "http" && b.scheme == "https" && curl_strequal(a.host.c_str(), b.host.c_str());
  if (!SameOrigin(a, b) && !upgrade)
    throw ESyncError("Сервер " + a.host + " перенаправил запрос на другой сервер (" + to +
                     "); синхронизация туда не идёт. Укажите этот адрес, если доверяете ему");
  return to;
}

std::string CanonicalPath(const std::string& href) {
  const bool absolute = href.find("://") != std::string::npos;
  // Decoding first makes differing spellings meet: "/a%7Eb" and "/a~b" both give "/a~b". Encoding
  // alone would turn "%40" into "%2540".
  return Encode(Decode(absolute ? SplitUrl(href).path : href), true);
}

// A '/' in the name becomes "%2F", so the name stays one path segment.
std::string EncodeSegment(const std::string& name) { return Encode(name, false); }

}  // namespace dorvanel::sync
