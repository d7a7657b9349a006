#include "ShellOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace dorvanel {
namespace {

constexpr int kStarted = 42;
constexpr int kFailed = 2;  // "file not found"

bool LooksLikeUrl(const QString& target) {
  QUrl url(target, QUrl::StrictMode);
  return url.isValid() && url.scheme().size() > 1;  // "c:" is a drive, not a scheme
}

}  // namespace

int ShellOpen(const QString& target, const QString& parameters) {
  if (target.isEmpty()) return kFailed;
  QFileInfo file(target);
  if (file.isFile() && file.isExecutable()) {
    bool ok = QProcess::startDetached(file.absoluteFilePath(), QProcess::splitCommand(parameters));
    return ok ? kStarted : kFailed;
  }
  QUrl url = file.exists() ? QUrl::fromLocalFile(file.absoluteFilePath())
             : LooksLikeUrl(target) ? QUrl(target)
                                    : QUrl::fromUserInput(target);
  return QDesktopServices::openUrl(url) ? kStarted : kFailed;
}

}  // namespace dorvanel
