#include "comm/HelpCommands.h"

#include "BaseParams.h"
#include "Dialogs.h"
#include "ProgramFolder.h"
#include "QtText.h"
#include "ShellOpen.h"
#include "SettingsFile.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>

namespace dorvanel {
namespace {

QString Setting(const TSettingsFile& settings, const char* key, const char* def) {
  return ToQString(settings.ReadString("параметры"_cp, key, def));
}

}  // namespace

QString HelpPagePath() { return InProgramFolder("help/index.htm"); }
void OpenHelpPage() { ShellOpen(HelpPagePath(), QString()); }

QString HomePage(const TSettingsFile& settings) { return Setting(settings, "HomePage", kDefaultHomePage); }
QString ProgramPage(const TSettingsFile& settings) { return Setting(settings, "ProgramPage", kDefaultProgramPage); }
void OpenHomePage(const TSettingsFile& settings) { ShellOpen(HomePage(settings), QString()); }
void OpenProgramPage(const TSettingsFile& settings) { ShellOpen(ProgramPage(settings), QString()); }

void OpenBaseWebFile(const TBaseParams& params) { ShellOpen(ToQString(params.vWWWFile), QString()); }

QString TypeEditorPath() { return InProgramFolder("Fenwaldrix"); }
bool TypeEditorPresent() { return QFileInfo::exists(TypeEditorPath()); }
void StartTypeEditor() { ShellOpen(TypeEditorPath(), QString()); }

void ShowAbout(QWidget* parent, TDialogs& dialogs, const std::string& databasePath) {
  // As the shell's About box reads its application text: the part before
  // "#" is the title, the part after it the text.
  const QString name = QFileInfo(QFile::decodeName(databasePath.c_str())).completeBaseName();
  const QString application = name + " # Tresmoda.";
  const qsizetype mark = application.indexOf(u'#');
  QMessageBox box(parent);
  box.setObjectName("About");
  box.setWindowTitle(application.left(mark).trimmed());
  box.setText(application.mid(mark + 1).trimmed());
  box.setIconPixmap(QApplication::windowIcon().pixmap(32, 32));
  box.setStandardButtons(QMessageBox::Ok);
  dialogs.Exec(box);
}

}  // namespace dorvanel
