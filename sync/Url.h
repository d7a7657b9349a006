#pragma once
// URLs of a CardDAV server, parsed by libcurl's URL API: resolving the
// hrefs a server sends, comparing origins for redirects, and the rule for
// plain HTTP.

#include <string>

namespace dorvanel::sync {

struct TUrlParts {
  std::string scheme;  // "http" or "https", lower case
  std::string host;    // as libcurl gives it (IPv6 in brackets)
  std::string port;    // always set: the scheme's default when none given
  std::string path;    // percent-encoded, "/" when empty
};

// Throws ESyncError for what is no http(s) URL, or one carrying a user or
// password (the password belongs to the account, never to the address).
TUrlParts SplitUrl(const std::string& url);
// An address typed without a scheme ("dav.example.org") is an https:// one.
std::string WithScheme(const std::string& address);
// `reference` (an absolute URL or a path) read against `base`.
std::string ResolveUrl(const std::string& base, const std::string& reference);
// Same scheme, host and port.
bool SameOrigin(const TUrlParts& a, const TUrlParts& b);
// localhost, 127.0.0.0/8 or ::1.
bool IsLoopbackHost(const std::string& host);
// Throws ESyncError for plain http:// to a host that is not loopback,
// unless `allowPlainHttp`.
void CheckTransport(const TUrlParts& url, bool allowPlainHttp);
// Where a redirect from `from` to `location` leads. Followed only within
// the same origin, or from http:// to https:// on the same host: elsewhere
// the credentials would follow to a server the user never named, so
// anything else throws ESyncError.
std::string RedirectTarget(const std::string& from, const std::string& location);
// The path of `href` in one spelling: every byte but the unreserved ones and
// "/" percent-encoded, so hrefs of one card compare equal however the server
// spelled them.
std::string CanonicalPath(const std::string& href);
// `name` as one path segment, percent-encoded.
std::string EncodeSegment(const std::string& name);

}  // namespace dorvanel::sync
