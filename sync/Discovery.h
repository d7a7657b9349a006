#pragma once
// Finding the address books of a user from a server address (RFC 6764,
// RFC 6352 section 7): the address itself when it is an address book,
// otherwise its principal (from the address, or from /.well-known/carddav),
// the principal's addressbook-home-set, and the address books in it.

#include <string>
#include <vector>

#include "CardStore.h"
#include "HttpClient.h"

namespace dorvanel::sync {

struct TAddressBookInfo {
  std::string url;
  std::string displayName;  // the last segment of the URL when the server names none
};

// `server.url` is what the user typed: a host with or without a path. A
// user whose home holds no address book gets one, "contacts/" named
// "Контакты". Throws ESyncError when no home is found or the book cannot be
// made.
std::vector<TAddressBookInfo> DiscoverAddressBooks(const TAccount& server, THttpLimits limits = {});

}  // namespace dorvanel::sync
