/*
 * Writes three files into the user's data folder, a MIME package, an icon and a desktop entry,
 * then runs the desktop's own tools over them. RegisterAlzAssociation sets the order; WriteFile,
 * IconPng and RunTool report trouble through Fail, which throws, so the first failure ends the
 * registration and leaves the files written before it.
 */
#include "comm/FileAssociation.h"

#include "Errors.h"
#include "MimePackage.h"
#include "ProgramIcon.h"
#include "QtText.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace dorvanel {
namespace {

// Counts for each tool by itself; RunTool blocks its caller while it waits.
constexpr int kToolTimeoutMs = 30000;

[[noreturn]] void Fail(const QString& text) { throw EInOutError(FromQString(text)); }

void WriteFile(const QString& path, const QByteArray& content) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath()))
    Fail(U("Не удалось создать папку ") + QFileInfo(path).absolutePath());
  // QSaveFile collects the data in a temporary file and puts it in place on commit, so a failed
  // write leaves an earlier file as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
    Fail(U("Не удалось записать файл ") + path + ": " + file.errorString());
}

// A desktop file's string value: backslashes and line breaks escaped.
QString DesktopString(QString text) {
  // Backslashes go first: later they would also double the ones the other replacements add.
  return text.replace(u'\\', "\\\\").replace(u'\n', "\\n").replace(u'\r', "\\r").replace(u'\t', "\\t");
}

QByteArray DesktopEntry(const QString& program, const QString& iconPath) {
  // Two layers of escaping, the Exec quoting and then the string value: a "$" in the path becomes
  // "\$" and then "\\$". "%f" is added after the path's own percent signs are doubled, so it stays
  // a field code.
  const QString exec = DesktopString(DesktopExecArgument(program) + " %f");
  // One arg() call with all the values fills the places in a single pass, so a "%1" inside a path
  // is not taken for a place.
  return QString(
             "[Desktop Entry]\n"
             "Type=Application\n"
             "Name=Dorvanel\n"
             "Comment=%1\n"
             "Exec=%2\n"
             "Icon=%3\n"
             "MimeType=%4;\n"
             "Terminal=false\n"
             "NoDisplay=true\n"
             "Actions=open;\n"
             "\n"
             "[Desktop Action open]\n"
             "Name=%5\n"
             "Exec=%2\n")
      .arg(U("Файл Базы Данных KVELT"), exec, DesktopString(iconPath), kAlzMimeType, U("Открыть"))
      .toUtf8();
}

QByteArray IconPng() {
  QPixmap icon;
  const std::string builtIn = BuiltInIcon();
  icon.loadFromData(reinterpret_cast<const uchar*>(builtIn.data()), static_cast<uint>(builtIn.size()), "ICO");
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (icon.isNull() || !icon.save(&buffer, "PNG")) Fail(U("Не удалось подготовить значок файлов ALZ"));
  return png;
}

// Runs a desktop tool with an argument list when it is installed; a tool
// that is missing is skipped (false), one that fails is an error.
bool RunTool(const QString& name, const QStringList& arguments) {
  const QString tool = QStandardPaths::findExecutable(name);
  if (tool.isEmpty()) return false;
  QProcess process;
  process.start(tool, arguments);
  // Not starting, running past the limit, crashing and an exit code other than 0 all count as
  // failure.
  if (!process.waitForFinished(kToolTimeoutMs) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    process.kill();
    QString reason = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (reason.isEmpty()) reason = process.errorString();
    Fail(name + U(" завершилась с ошибкой: ") + reason);
  }
  return true;
}

}  // namespace

QString UserDataFolder() {
  // An unset variable reads as an empty string, which is not absolute, so it falls back like a
  // relative path.
  const QString data = qEnvironmentVariable("XDG_DATA_HOME");
  return QDir::isAbsolutePath(data) ? QDir::cleanPath(data) : QDir::homePath() + "/.local/share";
}

QString DesktopExecArgument(const QString& program) {
  QString quoted;
  for (QChar c : program) {
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
    quoted += c;
  }
  return '"' + quoted.replace(u'%', "%%") + '"';
}

void RegisterAlzAssociation(const QString& program) {
  const QString data = UserDataFolder();
  // Gives "application-x-dorvanel-alz", the icon name desktops derive from the MIME type.
  const QString iconName = QString(kAlzMimeType).replace(u'/', u'-');
  const QString iconPath = data + "/icons/hicolor/16x16/mimetypes/" + iconName + ".png";
  WriteFile(data + "/mime/packages/dorvanel-alz.xml", QByteArray(kMimePackage));
  WriteFile(iconPath, IconPng());
  WriteFile(data + "/applications/" + kAlzDesktopFile, DesktopEntry(program, iconPath));
  // The tools read the files written above, so they run after them.
  RunTool("update-mime-database", {data + "/mime"});
  RunTool("update-desktop-database", {data + "/applications"});
  // GLib's own tool where xdg-utils are not installed.
  if (!RunTool("xdg-mime", {"default", kAlzDesktopFile, kAlzMimeType}))
    RunTool("gio", {"mime", kAlzMimeType, kAlzDesktopFile});
}

}  // namespace dorvanel
