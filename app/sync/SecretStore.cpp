#include "SecretStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>

namespace dorvanel {
namespace {

const QString kService = QStringLiteral("Dorvanel");

// Starts `job` and waits until it finishes. The insecure fallback (a plain
// settings file) stays off: a password is kept in a secret store or nowhere.
void RunJob(QKeychain::Job& job, const QString& key) {
  job.setAutoDelete(false);
  job.setInsecureFallback(false);
  job.setKey(key);
  QEventLoop loop;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
  job.start();
  loop.exec();
}

}  // namespace

QString TSecretStore::Key(const QString& user, const QString& bookUrl) { return user + QLatin1Char('@') + bookUrl; }

TSecretStore::TSecret TSecretStore::Read(const QString& key) const {
  QKeychain::ReadPasswordJob job(kService);
  RunJob(job, key);
  switch (job.error()) {
    case QKeychain::NoError: return {TAnswer::Found, job.textData()};
    case QKeychain::EntryNotFound: return {TAnswer::Missing, {}};
    default: return {TAnswer::Unavailable, {}};
  }
}

bool TSecretStore::Write(const QString& key, const QString& password) const {
  QKeychain::WritePasswordJob job(kService);
  job.setTextData(password);
  RunJob(job, key);
  return job.error() == QKeychain::NoError;
}

}  // namespace dorvanel
