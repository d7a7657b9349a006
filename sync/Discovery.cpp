#include "Discovery.h"

#include "DavXml.h"
#include "Url.h"

namespace dorvanel::sync {
namespace {

const TXmlName kResourceType{kDavNs, "resourcetype"};
const TXmlName kDisplayName{kDavNs, "displayname"};
const TXmlName kPrincipal{kDavNs, "current-user-principal"};
const TXmlName kHomeSet{kCardDavNs, "addressbook-home-set"};

bool IsAddressBook(const TDavResponse& r) {
  const TXmlElement* type = r.Prop(kResourceType);
  return type && type->Child({kCardDavNs, "addressbook"});
}

std::string LastSegment(const std::string& url) {
  std::string path = SplitUrl(url).path;
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path.substr(path.rfind('/') + 1);
}

constexpr const char* kNewBookSegment = "contacts/";
constexpr const char* kNewBookName = "Контакты";

class TDiscovery {
 public:
  TDiscovery(const TAccount& server, THttpLimits limits) : http_(server, std::move(limits)) {}

  std::vector<TAddressBookInfo> Run(const std::string& start) {
    const std::vector<TDavResponse> here = Propfind(start, "0", {kResourceType, kDisplayName, kPrincipal, kHomeSet});
    if (!here.empty() && IsAddressBook(here.front())) return {Book(lastUrl_, here.front())};
    const std::string home = HomeSet(start, here);
    std::vector<TAddressBookInfo> books;
    for (const TDavResponse& r : Propfind(home, "1", {kResourceType, kDisplayName}))
      if (IsAddressBook(r)) books.push_back(Book(ResolveUrl(home, r.href), r));
    return books.empty() ? std::vector<TAddressBookInfo>{MakeBook(home)} : books;
  }

 private:
  // The principal named at the address, else at /.well-known/carddav (a
  // server root usually redirects there to its own context path).
  std::string HomeSet(const std::string& start, const std::vector<TDavResponse>& here) {
    if (!here.empty()) {
      if (const std::string home = HrefIn(here.front().Prop(kHomeSet)); !home.empty()) return ResolveUrl(start, home);
      if (const std::string principal = HrefIn(here.front().Prop(kPrincipal)); !principal.empty())
        return PrincipalHome(ResolveUrl(start, principal));
    }
    const std::string wellKnown = ResolveUrl(start, "/.well-known/carddav");
    const std::vector<TDavResponse> context = Propfind(wellKnown, "0", {kPrincipal, kHomeSet});
    const std::string base = context.empty() ? wellKnown : lastUrl_;
    if (!context.empty()) {
      if (const std::string home = HrefIn(context.front().Prop(kHomeSet)); !home.empty()) return ResolveUrl(base, home);
      if (const std::string principal = HrefIn(context.front().Prop(kPrincipal)); !principal.empty())
        return PrincipalHome(ResolveUrl(base, principal));
    }
    throw ESyncError("Сервер не сообщил, где лежат адресные книги пользователя; укажите адрес самой адресной книги");
  }

  std::string PrincipalHome(const std::string& principal) {
    const std::vector<TDavResponse> found = Propfind(principal, "0", {kHomeSet});
    const std::string home = found.empty() ? std::string() : HrefIn(found.front().Prop(kHomeSet));
    // A principal without a home set is taken as its own home.
    return home.empty() ? principal : ResolveUrl(lastUrl_, home);
  }

  // The answers of a PROPFIND; none when the address is no WebDAV resource
  // of this user (403, 404, 405 and the like: discovery goes on elsewhere);
  // throws for a refused login.
  std::vector<TDavResponse> Propfind(const std::string& url, const char* depth, const std::vector<TXmlName>& props) {
    const THttpRequest request{"PROPFIND", url, PropfindBody(props),
                               {"Content-Type: application/xml; charset=utf-8", std::string("Depth: ") + depth}};
    const THttpResponse response = http_.Send(request);
    lastUrl_ = response.url;
    if (response.status == 401) ThrowHttpError(request, response);
    if (response.status != 207) return {};
    return ParseMultiStatus(response.body).responses;
  }

  // A user without any address book gets one, as phone clients make it: a
  // new account on Radicale has none.
  TAddressBookInfo MakeBook(const std::string& home) {
    const std::string url = ResolveUrl(home, kNewBookSegment);
    const THttpRequest request{"MKCOL", url, MakeAddressBookBody(kNewBookName),
                               {"Content-Type: application/xml; charset=utf-8"}};
    const THttpResponse response = http_.Send(request);
    if (response.status != 201) ThrowHttpError(request, response);
    return {url, kNewBookName};
  }

  static TAddressBookInfo Book(const std::string& url, const TDavResponse& r) {
    const TXmlElement* name = r.Prop(kDisplayName);
    return {url, name && !name->text.empty() ? name->text : LastSegment(url)};
  }

  THttpClient http_;
  std::string lastUrl_;  // where the last PROPFIND was answered, after redirects
};

}  // namespace

std::vector<TAddressBookInfo> DiscoverAddressBooks(const TAccount& server, THttpLimits limits) {
  return TDiscovery(server, std::move(limits)).Run(WithScheme(server.url));
}

}  // namespace dorvanel::sync
