// The CardDAV client against real Radicale and Xandikos servers, with a
// phone writing to the same book.

#include "CardDavStore.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "DavServer.h"
#include "Discovery.h"
#include "PhoneClient.h"

namespace dorvanel::sync::test {
namespace {

class CardDavStoreTest : public ::testing::TestWithParam<TServerKind> {
 protected:
  TDavServer server_{{GetParam()}};
  TPhoneClient phone_{server_.Account()};
  TCardDavStore store_{server_.Account()};

  std::string PathOf(const std::string& name) const { return server_.BookUrl().substr(server_.RootUrl().size() - 1) + name; }
};

const TCardRef* Find(const std::vector<TCardRef>& refs, const std::string& href) {
  const auto it = std::find_if(refs.begin(), refs.end(), [&](const TCardRef& r) { return r.href == href; });
  return it == refs.end() ? nullptr : &*it;
}

TEST_P(CardDavStoreTest, DiscoversTheBookFromTheRootItsOwnUrlOrThroughWellKnown) {
  TAccount root = server_.Account();
  root.url = server_.RootUrl();
  const std::vector<TAddressBookInfo> fromRoot = DiscoverAddressBooks(root);
  ASSERT_EQ(fromRoot.size(), 1u);
  EXPECT_EQ(fromRoot[0].url, server_.BookUrl());
  EXPECT_EQ(fromRoot[0].displayName, server_.BookName());

  const std::vector<TAddressBookInfo> fromBook = DiscoverAddressBooks(server_.Account());
  ASSERT_EQ(fromBook.size(), 1u);
  EXPECT_EQ(fromBook[0].url, server_.BookUrl());

  // An address that is no WebDAV resource: /.well-known/carddav leads on.
  root.url = server_.RootUrl() + "nothing/here/";
  const std::vector<TAddressBookInfo> fromElsewhere = DiscoverAddressBooks(root);
  ASSERT_EQ(fromElsewhere.size(), 1u);
  EXPECT_EQ(fromElsewhere[0].url, server_.BookUrl());
}

TEST(CardDavDiscovery, ListsEveryBookOfTheUserWithItsName) {
  TDavServer server;
  const std::string work = server.AddBook("work", "Работа");
  TAccount root = server.Account();
  root.url = server.RootUrl();
  std::vector<TAddressBookInfo> books = DiscoverAddressBooks(root);
  ASSERT_EQ(books.size(), 2u);
  std::sort(books.begin(), books.end(), [](const auto& a, const auto& b) { return a.url < b.url; });
  EXPECT_EQ(books[0].url, server.BookUrl());
  EXPECT_EQ(books[0].displayName, "Контакты");
  EXPECT_EQ(books[1].url, work);
  EXPECT_EQ(books[1].displayName, "Работа");
}

// A new account has no address book yet: discovery makes one, once, and
// cards can be written into it.
TEST(CardDavDiscovery, MakesABookForAUserWithoutOne) {
  TDavServer server({.withBook = false});
  TAccount root = server.Account();
  root.url = server.RootUrl();
  const std::vector<TAddressBookInfo> made = DiscoverAddressBooks(root);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].url, server.BookUrl());
  EXPECT_EQ(made[0].displayName, "Контакты");
  const std::vector<TAddressBookInfo> again = DiscoverAddressBooks(root);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].url, made[0].url);
  EXPECT_EQ(again[0].displayName, "Контакты");

  TAccount book = server.Account();
  book.url = made[0].url;
  TCardDavStore store(book);
  EXPECT_EQ(store.Create("a.vcf", SampleCard("a", "Анна")).result, TWriteResult::Stored);
}

TEST_P(CardDavStoreTest, ListsEveryCardThenTheChangesSinceTheToken) {
  const TPhoneAnswer a = phone_.Put("a.vcf", SampleCard("a", "Анна Петрова"));
  const TPhoneAnswer b = phone_.Put("b.vcf", SampleCard("b", "Борис"));
  ASSERT_EQ(a.status, 201);
  ASSERT_EQ(b.status, 201);

  const TChanges first = store_.ChangesSince({});
  EXPECT_TRUE(first.complete);
  EXPECT_FALSE(first.token.empty());
  ASSERT_EQ(first.changed.size(), 2u);
  ASSERT_TRUE(Find(first.changed, PathOf("a.vcf")));
  EXPECT_EQ(Find(first.changed, PathOf("a.vcf"))->etag, a.etag);

  ASSERT_EQ(phone_.Put("a.vcf", SampleCard("a", "Анна Сидорова"), a.etag).status / 100, 2);
  ASSERT_EQ(phone_.Delete("b.vcf").status / 100, 2);
  ASSERT_EQ(phone_.Put("c.vcf", SampleCard("c", "Вера")).status, 201);
  const TChanges next = store_.ChangesSince(first.token);
  EXPECT_FALSE(next.complete);
  EXPECT_NE(next.token, first.token);
  EXPECT_EQ(next.changed.size(), 2u);
  EXPECT_TRUE(Find(next.changed, PathOf("a.vcf")));
  EXPECT_TRUE(Find(next.changed, PathOf("c.vcf")));
  EXPECT_EQ(next.removed, std::vector<std::string>{PathOf("b.vcf")});

  const TChanges none = store_.ChangesSince(next.token);
  EXPECT_TRUE(none.changed.empty());
  EXPECT_TRUE(none.removed.empty());
}

TEST_P(CardDavStoreTest, ATokenTheServerDoesNotKnowGivesTheCompleteListing) {
  ASSERT_EQ(phone_.Put("a.vcf", SampleCard("a", "Анна")).status, 201);
  const TChanges changes = store_.ChangesSince("http://radicale.org/ns/sync/0000000000000000000000000000000000000000");
  EXPECT_TRUE(changes.complete);
  ASSERT_EQ(changes.changed.size(), 1u);
  EXPECT_EQ(changes.changed[0].href, PathOf("a.vcf"));
}

TEST_P(CardDavStoreTest, CreatesManyAndFetchesThemInBatches) {
  std::vector<TNewCard> cards;
  for (std::size_t i = 0; i < TCardDavStore::kFetchBatch + 20; ++i) {
    const std::string uid = "uid-" + std::to_string(i);
    cards.push_back({uid + ".vcf", SampleCard(uid, "Человек №" + std::to_string(i))});
  }
  const std::vector<TWritten> written = store_.CreateMany(cards);
  ASSERT_EQ(written.size(), cards.size());
  std::vector<std::string> hrefs;
  for (std::size_t i = 0; i < cards.size(); ++i) {
    EXPECT_EQ(written[i].result, TWriteResult::Stored);
    EXPECT_EQ(written[i].href, PathOf(cards[i].name));
    hrefs.push_back(written[i].href);
  }
  hrefs.push_back(PathOf("never-there.vcf"));

  std::vector<TCard> fetched = store_.Fetch(hrefs);
  ASSERT_EQ(fetched.size(), cards.size());
  const auto it = std::find_if(fetched.begin(), fetched.end(), [&](const TCard& c) { return c.href == PathOf("uid-7.vcf"); });
  ASSERT_NE(it, fetched.end());
  EXPECT_NE(it->text.find("FN:Человек №7"), std::string::npos);
  EXPECT_EQ(it->etag, written[7].etag.empty() ? it->etag : written[7].etag);
  EXPECT_FALSE(it->etag.empty());
}

TEST_P(CardDavStoreTest, WritesOnlyOverTheVersionItKnows) {
  const TWritten created = store_.Create("k.vcf", SampleCard("k", "Кира"));
  ASSERT_EQ(created.result, TWriteResult::Stored);
  EXPECT_EQ(created.href, PathOf("k.vcf"));
  EXPECT_EQ(store_.Create("k.vcf", SampleCard("k", "Кира вторая")).result, TWriteResult::PreconditionFailed);
  const std::string etag = created.etag.empty() ? store_.Fetch({created.href}).at(0).etag : created.etag;

  const TWritten updated = store_.Update(created.href, etag, SampleCard("k", "Кира Львовна"));
  ASSERT_EQ(updated.result, TWriteResult::Stored);
  EXPECT_NE(updated.etag, etag);
  EXPECT_NE(phone_.Get("k.vcf").body.find("Кира Львовна"), std::string::npos);

  // The phone changes the card meanwhile: the known version is stale.
  const TPhoneAnswer edited = phone_.Put("k.vcf", SampleCard("k", "Кира с телефона"));
  ASSERT_EQ(edited.status / 100, 2);
  EXPECT_EQ(store_.Update(created.href, etag, SampleCard("k", "Кира")).result, TWriteResult::PreconditionFailed);
  EXPECT_EQ(store_.Remove(created.href, etag), TWriteResult::PreconditionFailed);
  EXPECT_EQ(phone_.Get("k.vcf").status, 200);

  // An ETag never carries a header line of its own into the request.
  EXPECT_THROW(store_.Remove(created.href, edited.etag + "\r\nX-Other: 1"), ESyncError);
  EXPECT_EQ(store_.Remove(created.href, edited.etag), TWriteResult::Stored);
  EXPECT_EQ(phone_.Get("k.vcf").status, 404);
  EXPECT_EQ(store_.Remove(created.href, edited.etag), TWriteResult::Stored);
}

INSTANTIATE_TEST_SUITE_P(Servers, CardDavStoreTest, ::testing::Values(TServerKind::Radicale, TServerKind::Xandikos),
                         [](const ::testing::TestParamInfo<TServerKind>& server) {
                           return server.param == TServerKind::Radicale ? "Radicale" : "Xandikos";
                         });

}  // namespace
}  // namespace dorvanel::sync::test
