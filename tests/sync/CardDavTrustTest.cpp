// Who the CardDAV client talks to and how: passwords, certificates, plain
// HTTP, and the servers that do not answer. Radicale checks passwords and
// speaks HTTPS; Xandikos does neither.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "CardDavStore.h"
#include "DavServer.h"
#include "Discovery.h"

namespace dorvanel::sync::test {
namespace {

using ::testing::HasSubstr;

// What listing the book threw; none when it did not.
template <class TException>
std::optional<TException> Failure(TCardDavStore& store) {
  try {
    store.ChangesSince({});
  } catch (const TException& e) {
    return e;
  }
  return std::nullopt;
}

std::string Message(TCardDavStore&& store) {
  const auto failure = Failure<ESyncError>(store);
  return failure ? failure->what() : "(no error)";
}

TEST(CardDavLogin, AWrongPasswordIsNamedWithTheServersAnswer) {
  TDavServer server;
  TAccount account = server.Account();
  account.password = "не тот";
  const std::string message = Message(TCardDavStore(account));
  EXPECT_THAT(message, HasSubstr("пароль"));
  EXPECT_THAT(message, HasSubstr("401"));
  account.password = {};
  EXPECT_THAT(Message(TCardDavStore(account)), HasSubstr("401"));
}

TEST(CardDavLogin, ANonAsciiPasswordIsSentAsUtf8) {
  TDavServer server({.password = "пароль-Ä"});
  TCardDavStore store(server.Account());
  EXPECT_TRUE(store.ChangesSince({}).complete);
  TAccount root = server.Account();
  root.url = server.RootUrl();
  EXPECT_EQ(DiscoverAddressBooks(root).size(), 1u);
}

TEST(CardDavTransport, PlainHttpOnlyToLoopbackUnlessAllowed) {
  TAccount account;
  account.url = "http://192.0.2.10/dav/book/";
  account.user = "anna";
  account.password = "секрет";
  EXPECT_THROW(TCardDavStore{account}, ESyncError);
  account.url = "http://192.0.2.10/";
  EXPECT_THROW(DiscoverAddressBooks(account), ESyncError);
  account.url = "http://anna:secret@127.0.0.1/book/";
  EXPECT_THROW(TCardDavStore{account}, ESyncError);
}

// A port nothing listens on, and one that accepts and never answers.
TEST(CardDavTransport, AnUnreachableOrSilentServerFailsWithItsReason) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), size), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
  const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/book/";
  TAccount account;
  account.url = url;
  EXPECT_THAT(Message(TCardDavStore(account)), HasSubstr("Не удалось соединиться с сервером 127.0.0.1"));

  ASSERT_EQ(listen(listener, 4), 0);
  THttpLimits limits;
  limits.stallSeconds = 1;
  EXPECT_THAT(Message(TCardDavStore(account, limits)), HasSubstr("не отвечает"));
  // A window gives up the wait when its user cancels.
  limits.waiting = [] { return false; };
  EXPECT_THAT(Message(TCardDavStore(account, limits)), HasSubstr("отменена"));
  close(listener);
}

TEST(CardDavTrust, ASelfSignedCertificateOnlyByItsAcceptedFingerprint) {
  TDavServer server({.https = true});
  TAccount account = server.Account();
  TCardDavStore refused(account);
  const auto untrusted = Failure<EUntrustedCertificate>(refused);
  ASSERT_TRUE(untrusted);
  EXPECT_EQ(untrusted->fingerprint, server.Fingerprint());
  EXPECT_THAT(untrusted->what(), HasSubstr(server.Fingerprint()));

  account.fingerprint = untrusted->fingerprint;
  TCardDavStore accepted(account);
  EXPECT_TRUE(accepted.ChangesSince({}).complete);
  EXPECT_EQ(accepted.Create("a.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:a\r\nFN:A\r\nEND:VCARD\r\n").result,
            TWriteResult::Stored);
  TAccount root = account;
  root.url = server.RootUrl();
  EXPECT_EQ(DiscoverAddressBooks(root).size(), 1u);

  // The same address now answers with another certificate.
  TDavServer other({.https = true});
  account.url = other.BookUrl();
  TCardDavStore changed(account);
  const auto again = Failure<EUntrustedCertificate>(changed);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->fingerprint, other.Fingerprint());
  EXPECT_THAT(again->what(), HasSubstr("изменился"));
}

}  // namespace
}  // namespace dorvanel::sync::test
