#pragma once
// The XML of WebDAV and CardDAV: the bodies a client sends and the
// multi-status answers it reads (RFC 4918, 6352, 6578). Built and parsed with
// libxml2, namespace-aware: an element is known by its namespace and local
// name, never by its prefix.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dorvanel::sync {

inline constexpr std::string_view kDavNs = "DAV:";
inline constexpr std::string_view kCardDavNs = "urn:ietf:params:xml:ns:carddav";

// A property name: its namespace and local name.
using TXmlName = std::pair<std::string_view, std::string_view>;

// An element of an answer, copied out of the parsed document.
struct TXmlElement {
  std::string ns;
  std::string name;
  std::string text;  // the element's own text and CDATA, untrimmed
  std::vector<TXmlElement> children;

  bool Is(TXmlName what) const { return ns == what.first && name == what.second; }
  const TXmlElement* Child(TXmlName what) const;
};

// One DAV:response of a multi-status answer.
struct TDavResponse {
  std::string href;  // as the server wrote it
  int status = 0;    // of the response; 200 when any property was found
  std::vector<TXmlElement> props;  // the properties found (propstat 2xx)

  const TXmlElement* Prop(TXmlName what) const;
};

struct TMultiStatus {
  std::vector<TDavResponse> responses;
  std::string syncToken;  // DAV:sync-token of a sync-collection answer
};

// Throws ESyncError when `body` is no DAV:multistatus document.
TMultiStatus ParseMultiStatus(std::string_view body);
// The local name of the precondition named by a DAV:error body
// ("valid-sync-token"); empty when the body names none.
std::string DavErrorCondition(std::string_view body);
// The trimmed text of the first DAV:href inside `element`; empty if none.
std::string HrefIn(const TXmlElement* element);

// Request bodies.
std::string PropfindBody(const std::vector<TXmlName>& props);
std::string SyncCollectionBody(const std::string& token);
std::string MultigetBody(const std::vector<std::string>& hrefs);
// An extended MKCOL (RFC 5689) that makes an address book of that name.
std::string MakeAddressBookBody(const std::string& displayName);

}  // namespace dorvanel::sync
