#pragma once
// The address book on the server as the synchronisation sees it: cards by
// href, each with the ETag of its current version. The CardDAV client
// implements it (TCardDavStore); the engine uses nothing else of the server.
//
// Every method either does what it says or throws ESyncError; a refused
// precondition (HTTP 412) is no error but a result, since the engine then
// fetches the card and merges.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace dorvanel::sync {

// A failure of the server or the connection. what() is the Russian message
// for the user in UTF-8, naming the server's reason where it gave one.
struct ESyncError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The server's certificate is not trusted by the system and its SHA-256
// fingerprint is not the accepted one: the caller may ask the user to accept
// `fingerprint` and try again with it.
struct EUntrustedCertificate : ESyncError {
  EUntrustedCertificate(const std::string& message, std::string certificateFingerprint)
      : ESyncError(message), fingerprint(std::move(certificateFingerprint)) {}
  std::string fingerprint;  // hex pairs joined by ':', upper case
};

// How to reach one address book.
struct TAccount {
  std::string url;          // the address book's URL (after discovery)
  std::string user;
  std::string password;     // UTF-8; sent as HTTP Basic (RFC 7617)
  std::string fingerprint;  // an accepted self-signed certificate; empty: none
  bool allowPlainHttp = false;  // http:// to a host that is not loopback
};

struct TCardRef {
  std::string href;  // the server's path of the card, as it sends it
  std::string etag;  // with its quotes, as the server sends it
};

struct TCard {
  std::string href;
  std::string etag;
  std::string text;  // the vCard, UTF-8
};

// What changed on the server since a sync token.
struct TChanges {
  // True when `changed` lists every card of the book (first sync, a server
  // without sync-collection, or a token the server no longer knows): a card
  // known locally but not listed was deleted on the server.
  bool complete = false;
  std::vector<TCardRef> changed;     // new or changed cards
  std::vector<std::string> removed;  // hrefs deleted (only when !complete)
  std::string token;                 // the next sync token; empty: none offered
};

enum class TWriteResult { Stored, PreconditionFailed };

struct TNewCard {
  std::string name;  // a file name such as "<uid>.vcf"
  std::string text;  // the vCard, UTF-8
};

struct TWritten {
  TWriteResult result = TWriteResult::Stored;
  std::string href;
  std::string etag;  // empty when the server sent none: fetch the card then
};

class TCardStore {
 public:
  virtual ~TCardStore() = default;

  // Changes since `token`; an empty token asks for every card.
  virtual TChanges ChangesSince(const std::string& token) = 0;
  // The cards at `hrefs` (fetched in batches); a card gone meanwhile is
  // left out.
  virtual std::vector<TCard> Fetch(const std::vector<std::string>& hrefs) = 0;
  // A new card named `name` (a file name such as "<uid>.vcf") in the book,
  // PUT with If-None-Match: *.
  virtual TWritten Create(const std::string& name, const std::string& text) = 0;
  // Create for each card, answered in the same order; a client may send
  // them over several connections at once.
  virtual std::vector<TWritten> CreateMany(const std::vector<TNewCard>& cards) {
    std::vector<TWritten> written;
    written.reserve(cards.size());
    for (const TNewCard& card : cards) written.push_back(Create(card.name, card.text));
    return written;
  }
  // A changed card, PUT with If-Match: etag.
  virtual TWritten Update(const std::string& href, const std::string& etag, const std::string& text) = 0;
  // DELETE with If-Match: etag; a card already gone counts as removed.
  virtual TWriteResult Remove(const std::string& href, const std::string& etag) = 0;
};

}  // namespace dorvanel::sync
