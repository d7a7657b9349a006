/*
 * Finds the addresses and paths behind the Help and Service commands and hands them to ShellOpen
 * without parameters. The maker's pages come from the settings or a default, the local files from
 * the program folder; only ShowAbout opens a dialog of the program itself.
 */
#include "comm/HelpCommands.h"

#include "BaseParams.h"
#include "comm/AboutBox.h"
#include "Dialogs.h"
#include "ProgramFolder.h"
#include "QtText.h"
#include "ShellOpen.h"
#include "SettingsFile.h"

#include <QFile>
#include <QFileInfo>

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
// StartTypeEditor does not test this itself, so a caller that depends on it asks first.
bool TypeEditorPresent() { return QFileInfo::exists(TypeEditorPath()); }
void StartTypeEditor() { ShellOpen(TypeEditorPath(), QString()); }

void ShowAbout(QWidget* parent, TDialogs& dialogs, const std::string& databasePath) {
  // Folder and last extension go: "/data/my.base.alz" gives "my.base", and an empty path gives an
  // empty name.
  TAboutBox box(QFileInfo(QFile::decodeName(databasePath.c_str())).completeBaseName(), parent);
  dialogs.Exec(box);
}

}  // namespace dorvanel
