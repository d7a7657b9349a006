/*
 * Checks that a sync state survives being stored and parsed again, and that the parser refuses
 * damaged text with ESyncError.
 */
#include "SyncEngine.h"

#include <gtest/gtest.h>

namespace dorvanel::sync {
namespace {

TEST(SyncState, StoredFormReadsBackWithEveryAwkwardByte) {
  TSyncState state{"https://host/book/", "мария", "AB:CD", "tok%en\t1", 1798000000, {}};
  // Tabs separate fields and line breaks end records, so a UID with a line break or a token with a
  // tab and a percent sign must be escaped.
  state.cards.push_back({"uid\n1", "/book/a%20b.vcf", "\"e1\"", "2c00", "2200"});
  // Empty fields must keep their places.
  state.cards.push_back({"", "/book/new.vcf", "", "", ""});
  state.cards.push_back({"u3", "/book/u3.vcf", "\"e3\"", "2c01", "2c01"});
  state.policy = TConflictPolicy::Remote;
  const TSyncState back = ParseSyncState(StoredSyncState(state));
  EXPECT_EQ(back.url, state.url);
  EXPECT_EQ(back.user, state.user);
  EXPECT_EQ(back.certificate, state.certificate);
  EXPECT_EQ(back.token, state.token);
  EXPECT_EQ(back.lastSync, state.lastSync);
  EXPECT_EQ(back.policy, state.policy);
  ASSERT_EQ(back.cards.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back.cards[i].uid, state.cards[i].uid);
    EXPECT_EQ(back.cards[i].href, state.cards[i].href);
    EXPECT_EQ(back.cards[i].etag, state.cards[i].etag);
    EXPECT_EQ(back.cards[i].fingerprint, state.cards[i].fingerprint);
    EXPECT_EQ(back.cards[i].remote, state.cards[i].remote);
  }
}

// Cases include a number with a letter after it, cards with two or four fields instead of five,
// cut or non-hex escapes and an unknown policy.
TEST(SyncState, DamagedFormIsRefused) {
  for (const char* stored : {"url", "last=12x\n", "card\tonly\ttwo\n", "card\ta\tb\tc\td\n", "token=%4\n", "token=%zz\n",
                             "policy=mine\n"})
    EXPECT_THROW(ParseSyncState(stored), ESyncError) << stored;
}

}  // namespace
}  // namespace dorvanel::sync
