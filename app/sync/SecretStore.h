#pragma once
// The password of a synchronised address book in the desktop's secret
// store (Secret Service, KWallet) through QtKeychain; never anywhere else:
// without a secret store the password is not kept at all.

#include <QString>

namespace dorvanel {

class TSecretStore {
 public:
  enum class TAnswer { Found, Missing, Unavailable };
  struct TSecret {
    TAnswer answer = TAnswer::Unavailable;
    QString password;
  };

  // One password per user and address book.
  static QString Key(const QString& user, const QString& bookUrl);

  // Each waits for the store's answer in a local event loop.
  TSecret Read(const QString& key) const;
  // False when no secret store took it.
  bool Write(const QString& key, const QString& password) const;
};

}  // namespace dorvanel
