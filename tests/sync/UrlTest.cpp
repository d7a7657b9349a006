// The rules for addresses: which hosts count as loopback, and one spelling
// of a card's path however the server spells it.

#include "Url.h"

#include "CardStore.h"

#include <gtest/gtest.h>

namespace dorvanel::sync {
namespace {

// Any 127.x.x.x address counts, and names match in any case. The whole host must match:
// 127.0.0.1.example.org only begins like a loopback address.
TEST(Url, LoopbackHosts) {
  for (const char* host : {"localhost", "LocalHost", "127.0.0.1", "127.10.20.30", "[::1]"})
    EXPECT_TRUE(IsLoopbackHost(host)) << host;
  for (const char* host : {"128.0.0.1", "localhost.example.org", "127.0.0.1.example.org", "10.0.0.1", "[::2]", ""})
    EXPECT_FALSE(IsLoopbackHost(host)) << host;
}

// Servers may spell one path in several ways, so %40 equals @, hex digits become capitals, and
// scheme, host and port are dropped. EncodeSegment takes a single name, so its slash becomes %2F.
TEST(Url, OneSpellingOfAPath) {
  EXPECT_EQ(CanonicalPath("/anna/contacts/a%40b.vcf"), CanonicalPath("/anna/contacts/a@b.vcf"));
  EXPECT_EQ(CanonicalPath("/anna/%d0%90.vcf"), "/anna/%D0%90.vcf");
  EXPECT_EQ(CanonicalPath("https://dav.example.org:8443/anna/x.vcf"), "/anna/x.vcf");
  EXPECT_EQ(EncodeSegment("a/b c.vcf"), "a%2Fb%20c.vcf");
}

// A path with a leading slash replaces the book's path, while a bare name is added after its final
// slash. Port 443 is the https default, so writing it out doesn't change the origin.
TEST(Url, RedirectsAndReferencesResolveAgainstTheBook) {
  EXPECT_EQ(ResolveUrl("https://h.example/anna/book/", "/anna/book/x.vcf"), "https://h.example/anna/book/x.vcf");
  EXPECT_EQ(ResolveUrl("https://h.example/anna/book/", "x.vcf"), "https://h.example/anna/book/x.vcf");
  EXPECT_TRUE(SameOrigin(SplitUrl("https://h.example/a"), SplitUrl("https://H.example:443/b")));
  EXPECT_FALSE(SameOrigin(SplitUrl("https://h.example/a"), SplitUrl("https://h.example:8443/a")));
}

// The one change of origin allowed is from http to https on the same host. The reverse would
// continue unencrypted and is refused, as are another host, port or scheme.
TEST(Url, RedirectsOnlyWithinTheServerOrUpToHttps) {
  const struct {
    const char* from;
    const char* location;
    const char* to;  // nullptr: refused
  } cases[] = {
      {"https://h.example/.well-known/carddav", "/dav/", "https://h.example/dav/"},
      {"https://h.example/a/", "https://h.example:443/b/", "https://h.example:443/b/"},
      {"http://h.example/", "https://h.example/dav/", "https://h.example/dav/"},
      {"https://h.example/", "http://h.example/dav/", nullptr},
      {"https://h.example/", "https://evil.example/dav/", nullptr},
      {"https://h.example/", "https://h.example:8443/dav/", nullptr},
      {"https://h.example/", "ftp://h.example/dav/", nullptr},
  };
  for (const auto& c : cases) {
    if (c.to)
      EXPECT_EQ(RedirectTarget(c.from, c.location), c.to) << c.location;
    else
      EXPECT_THROW(RedirectTarget(c.from, c.location), ESyncError) << c.location;
  }
}

}  // namespace
}  // namespace dorvanel::sync
