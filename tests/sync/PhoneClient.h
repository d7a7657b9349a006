#pragma once
// Another client of the same address book, playing the user's phone: it
// writes and reads cards with plain libcurl requests, independent of the
// client under test. Certificates are not checked: it talks only to the
// test's own server on 127.0.0.1.

#include <string>
#include <vector>

#include "CardStore.h"

namespace dorvanel::sync::test {

struct TPhoneAnswer {
  long status = 0;
  std::string etag;  // the ETag header, empty if none
  std::string body;
};

class TPhoneClient {
 public:
  explicit TPhoneClient(TAccount account);
  ~TPhoneClient();
  TPhoneClient(const TPhoneClient&) = delete;
  TPhoneClient& operator=(const TPhoneClient&) = delete;

  // `name` is a card's file name in the book ("a.vcf"); `ifMatch` empty: any.
  TPhoneAnswer Put(const std::string& name, const std::string& vcard, const std::string& ifMatch = {});
  TPhoneAnswer Get(const std::string& name);
  TPhoneAnswer Delete(const std::string& name);
  // Any request to a URL of the server (MKCOL, PROPFIND...).
  TPhoneAnswer Send(const std::string& method, const std::string& url, const std::string& body,
                    const std::vector<std::string>& headers);

 private:
  std::string CardUrl(const std::string& name) const;

  TAccount account_;
  void* curl_;
};

// A minimal vCard 3.0 of one person.
std::string SampleCard(const std::string& uid, const std::string& fullName, const std::string& phone = {});

}  // namespace dorvanel::sync::test
