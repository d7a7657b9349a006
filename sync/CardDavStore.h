#pragma once
// The address book on a CardDAV server (RFC 6352) as a TCardStore.
//
// Listing: sync-collection (RFC 6578) from the last token; a token the
// server refuses, or none, gives the complete listing; a server without
// sync-collection is listed by PROPFIND Depth 1 with every card's ETag.
// Cards are fetched by addressbook-multiget in batches; writes are
// conditional (If-None-Match: * for new cards, If-Match for the others).
// Batches of requests go over a few parallel connections.

#include <string>
#include <vector>

#include "CardStore.h"
#include "HttpClient.h"

namespace dorvanel::sync {

class TCardDavStore : public TCardStore {
 public:
  explicit TCardDavStore(TAccount account, THttpLimits limits = {});

  TChanges ChangesSince(const std::string& token) override;
  std::vector<TCard> Fetch(const std::vector<std::string>& hrefs) override;
  TWritten Create(const std::string& name, const std::string& text) override;
  std::vector<TWritten> CreateMany(const std::vector<TNewCard>& cards) override;
  TWritten Update(const std::string& href, const std::string& etag, const std::string& text) override;
  TWriteResult Remove(const std::string& href, const std::string& etag) override;

  // Cards per addressbook-multiget.
  static constexpr std::size_t kFetchBatch = 100;

 private:
  THttpRequest Report(const std::string& body) const;
  bool SyncCollection(const std::string& token, TChanges& changes);
  TChanges ListByPropfind();
  bool IsBook(const std::string& href) const;
  THttpRequest Put(const std::string& url, const std::string& condition, const std::string& text) const;
  TWritten Written(const THttpRequest& request, const THttpResponse& response) const;

  std::string book_;      // the book's URL, ending in "/"
  std::string bookPath_;  // its canonical path
  THttpClient http_;
};

}  // namespace dorvanel::sync
