/*
 * Turns address book operations into HTTP requests on one book URL and turns the answers into
 * plain results. A listing tries a sync report from the caller's token, then one from an empty
 * token, then PROPFIND, and only the reports can yield a token for the next call. Fetching and
 * creating build all their requests first, send them together and pair answers with requests by
 * index. Hrefs leave here in the form CanonicalPath gives them, so those from different calls can
 * be compared as strings. A refused precondition is a result, while a failed fetch or write
 * throws.
 */
#include "CardDavStore.h"

#include <map>

#include "DavXml.h"
#include "Url.h"

namespace dorvanel::sync {
namespace {

const char* kXml = "Content-Type: application/xml; charset=utf-8";
const char* kVcard = "Content-Type: text/vcard; charset=utf-8";

// The book URL must end in a slash, since CreateMany appends the card's name straight to it.
std::string WithSlash(std::string url) {
  if (url.empty() || url.back() != '/') url += '/';
  return url;
}

// 401 comes from the server, 407 from a proxy. Another kind of listing would meet the same
// refusal, so SyncCollection throws on them instead of falling back.
bool IsAuthFailure(long status) { return status == 401 || status == 407; }

// A weak ETag cannot be used in If-Match (a strong comparison) and tells
// that the server stored the card changed: as good as none.
std::string UsableEtag(const std::string& etag) { return etag.rfind("W/", 0) == 0 ? std::string() : etag; }

// The changes of several answers of one listing, later ones winning.
class TChangeLog {
 public:
  // Each call replaces the whole entry: a card changed in one page and removed in the next ends up
  // only as removed.
  void Changed(const std::string& href, const std::string& etag) { entries_[href] = {etag, false}; }
  void Removed(const std::string& href) { entries_[href] = {{}, true}; }
  void Into(TChanges& changes) const {
    for (const auto& [href, entry] : entries_) {
      if (!entry.removed)
        changes.changed.push_back({href, entry.etag});
      else if (!changes.complete)
        changes.removed.push_back(href);
    }
  }

 private:
  struct TEntry {
    std::string etag;
    bool removed = false;
  };
  std::map<std::string, TEntry> entries_;
};

}  // namespace

// Members are built in the order of their declaration, so bookPath_ can read the finished book_.
// The account is not moved into http_, because the body still reads allowPlainHttp.
TCardDavStore::TCardDavStore(TAccount account, THttpLimits limits)
    : book_(WithSlash(account.url)), bookPath_(CanonicalPath(SplitUrl(book_).path)), http_(account, std::move(limits)) {
  CheckTransport(SplitUrl(book_), account.allowPlainHttp);
}

// Both sides end in a slash, so the book is recognised whether or not the server writes its href
// with one.
bool TCardDavStore::IsBook(const std::string& href) const { return WithSlash(CanonicalPath(href)) == bookPath_; }

THttpRequest TCardDavStore::Report(const std::string& body) const {
  // Neither sync-collection nor addressbook-multiget takes a Depth header.
  return {"REPORT", book_, body, {kXml}};
}

TChanges TCardDavStore::ChangesSince(const std::string& token) {
  TChanges changes;
  // A token the server no longer knows is answered 403 or 409 with
  // DAV:valid-sync-token, by some servers with 500: the complete listing
  // is right in every case.
  if (!token.empty() && SyncCollection(token, changes)) return changes;
  changes = TChanges();
  // Must be set before the report runs: TChangeLog::Into reads it and drops removed cards from a
  // complete listing, where absence already means deletion.
  changes.complete = true;
  if (SyncCollection({}, changes)) return changes;
  // The result carries an empty token, so the next call made with it asks for the complete listing
  // again.
  return ListByPropfind();
}

// False when the server did not answer the report (it lacks sync-collection
// or refused the token); throws for what a listing would not mend.
bool TCardDavStore::SyncCollection(const std::string& token, TChanges& changes) {
  TChangeLog log;
  std::string next = token;
  // A server may truncate its answer (507 on the book itself, RFC 6578
  // 3.6): asking again from the token it gave continues the listing.
  for (bool truncated = true; truncated;) {
    const THttpRequest request = Report(SyncCollectionBody(next));
    const THttpResponse response = http_.Send(request);
    // A missing book or refused credentials would stop PROPFIND too, so they end the listing here.
    // Other statuses but 207 return false, and ChangesSince tries its next way.
    if (IsAuthFailure(response.status) || response.status == 404) ThrowHttpError(request, response);
    if (response.status != 207) return false;
    const TMultiStatus answer = ParseMultiStatus(response.body);
    truncated = false;
    for (const TDavResponse& r : answer.responses) {
      // The book's own entry is no card; only its status counts, where 507 asks for another round.
      if (IsBook(r.href)) {
        truncated = r.status == 507;
      } else if (r.status == 404) {
        log.Removed(CanonicalPath(r.href));
      } else if (r.status / 100 == 2) {
        const TXmlElement* etag = r.Prop({kDavNs, "getetag"});
        log.Changed(CanonicalPath(r.href), etag ? etag->text : std::string());
      }
    }
    // A further round needs a token that moved on: an empty one would start the listing over and
    // an unchanged one would repeat the same question, so either ends the loop.
    if (truncated && (answer.syncToken.empty() || answer.syncToken == next)) truncated = false;
    next = answer.syncToken;
  }
  // Results reach the caller only after the last page. When a later page fails, the earlier ones
  // are dropped with the log and `changes` stays as it was.
  log.Into(changes);
  changes.token = next;
  return true;
}

TChanges TCardDavStore::ListByPropfind() {
  // Depth 1 answers with the book itself besides its direct members, and resourcetype lets the
  // loop below leave out nested collections.
  const THttpRequest request{
      "PROPFIND", book_, PropfindBody({{kDavNs, "getetag"}, {kDavNs, "resourcetype"}}), {kXml, "Depth: 1"}};
  const THttpResponse response = http_.Send(request);
  if (response.status != 207) ThrowHttpError(request, response);
  TChanges changes;
  changes.complete = true;
  // Naming the member `responses` directly keeps the whole temporary result alive for the loop.
  for (const TDavResponse& r : ParseMultiStatus(response.body).responses) {
    const TXmlElement* type = r.Prop({kDavNs, "resourcetype"});
    const bool collection = type && type->Child({kDavNs, "collection"});
    const TXmlElement* etag = r.Prop({kDavNs, "getetag"});
    if (r.status / 100 == 2 && !collection && !IsBook(r.href))
      changes.changed.push_back({CanonicalPath(r.href), etag ? etag->text : std::string()});
  }
  return changes;
}

std::vector<TCard> TCardDavStore::Fetch(const std::vector<std::string>& hrefs) {
  std::vector<THttpRequest> requests;
  // 250 hrefs give batches of 100, 100 and 50; no hrefs give no request.
  for (std::size_t from = 0; from < hrefs.size(); from += kFetchBatch) {
    const std::vector<std::string> batch(hrefs.begin() + static_cast<std::ptrdiff_t>(from),
                                         hrefs.begin() + static_cast<std::ptrdiff_t>(std::min(hrefs.size(), from + kFetchBatch)));
    requests.push_back(Report(MultigetBody(batch)));
  }
  const std::vector<THttpResponse> responses = http_.SendAll(requests);
  std::vector<TCard> cards;
  cards.reserve(hrefs.size());
  for (std::size_t i = 0; i < responses.size(); ++i) {
    // One failed batch fails the whole call, because a card missing from the result means that it
    // is gone from the server.
    if (responses[i].status != 207) ThrowHttpError(requests[i], responses[i]);
    for (const TDavResponse& r : ParseMultiStatus(responses[i].body).responses) {
      const TXmlElement* data = r.Prop({kCardDavNs, "address-data"});
      const TXmlElement* etag = r.Prop({kDavNs, "getetag"});
      // Cards come in the order of the server's answers, not of `hrefs`, so callers match them by
      // href.
      if (r.status / 100 == 2 && data) cards.push_back({CanonicalPath(r.href), etag ? etag->text : std::string(), data->text});
    }
  }
  return cards;
}

THttpRequest TCardDavStore::Put(const std::string& url, const std::string& condition, const std::string& text) const {
  return {"PUT", url, text, {kVcard, condition}};
}

TWritten TCardDavStore::Written(const THttpRequest& request, const THttpResponse& response) const {
  if (response.status == 412) return {TWriteResult::PreconditionFailed, CanonicalPath(request.url), {}};
  if (response.status / 100 != 2) ThrowHttpError(request, response);
  // A weak ETag such as W/"5" becomes empty here, which tells the caller to fetch the card.
  return {TWriteResult::Stored, CanonicalPath(request.url), UsableEtag(response.etag)};
}

TWritten TCardDavStore::Create(const std::string& name, const std::string& text) {
  return CreateMany({{name, text}}).front();
}

std::vector<TWritten> TCardDavStore::CreateMany(const std::vector<TNewCard>& cards) {
  std::vector<THttpRequest> requests;
  requests.reserve(cards.size());
  for (const TNewCard& card : cards) requests.push_back(Put(book_ + EncodeSegment(card.name), "If-None-Match: *", card.text));
  const std::vector<THttpResponse> responses = http_.SendAll(requests);
  std::vector<TWritten> written;
  written.reserve(cards.size());
  // All requests have been sent by now, so when one answer throws, other cards may already be
  // stored. Creating those again under the same names gives PreconditionFailed.
  for (std::size_t i = 0; i < responses.size(); ++i) written.push_back(Written(requests[i], responses[i]));
  return written;
}

TWritten TCardDavStore::Update(const std::string& href, const std::string& etag, const std::string& text) {
  const THttpRequest request = Put(ResolveUrl(book_, href), "If-Match: " + etag, text);
  return Written(request, http_.Send(request));
}

TWriteResult TCardDavStore::Remove(const std::string& href, const std::string& etag) {
  const THttpRequest request{"DELETE", ResolveUrl(book_, href), {}, {"If-Match: " + etag}};
  const THttpResponse response = http_.Send(request);
  if (response.status == 412) return TWriteResult::PreconditionFailed;
  // 404 means that the card is already gone, which is what the caller wanted, so it counts as
  // done.
  if (response.status / 100 != 2 && response.status != 404) ThrowHttpError(request, response);
  return TWriteResult::Stored;
}

}  // namespace dorvanel::sync
