#include "ShellOpen.h"

#include "ParameterWords.h"
#include "ProgramFolder.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace dorvanel {
namespace {

constexpr int kStarted = 42;
constexpr int kFailed = 2;  // "file not found"

// "scheme:" as URLs begin; one letter is a drive ("c:"), not a scheme.
bool HasScheme(const QString& target) {
  static const QRegularExpression scheme("^[A-Za-z][A-Za-z0-9+.-]+:");
  return scheme.match(target).hasMatch();
}

TDesktopShell& Desktop() {
  static TDesktopShell desktop;
  return desktop;
}

TShell* Installed = nullptr;

// The program's arguments by the scripts' one rule (ParameterWords.h).
QStringList Arguments(const QString& parameters) {
  QStringList arguments;
  for (const std::string& word : ParameterWords(parameters.toStdString())) arguments << QString::fromStdString(word);
  return arguments;
}

}  // namespace

QUrl ShellUrl(const QString& target) {
  QFileInfo file(InProgramFolder(target));
  if (file.exists()) return QUrl::fromLocalFile(file.absoluteFilePath());
  if (HasScheme(target)) return QUrl(target, QUrl::TolerantMode);
  return QUrl::fromUserInput(target);
}

int TDesktopShell::Open(const QString& target, const QString& parameters) {
  if (target.isEmpty()) return kFailed;
  QFileInfo file(InProgramFolder(target));
  if (file.isFile() && file.isExecutable()) {
    // The program starts in the program folder: companion programs, and
    // those a database names, may name files relative to it.
    bool ok = QProcess::startDetached(file.absoluteFilePath(), Arguments(parameters),
                                      InProgramFolder(QString()));
    return ok ? kStarted : kFailed;
  }
  return QDesktopServices::openUrl(ShellUrl(target)) ? kStarted : kFailed;
}

void SetShell(TShell* shell) { Installed = shell; }

int ShellOpen(const QString& target, const QString& parameters) {
  return (Installed ? *Installed : static_cast<TShell&>(Desktop())).Open(target, parameters);
}

}  // namespace dorvanel
