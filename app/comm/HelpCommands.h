#pragma once
// The Help menu and the Service menu's commands that open outside things
// through ShellOpen: the help page, the maker's pages, the current
// database's update address, the field-type editor, and the About box.

#include <QString>

#include <string>

class QWidget;

namespace dorvanel {

struct TBaseParams;
class TDialogs;
class TSettingsFile;

// The help page beside the executables: ExeFolder + "help/index.htm".
QString HelpPagePath();
void OpenHelpPage();

// The maker's home page and the page of this program: the settings
// "HomePage" and "ProgramPage" of section "параметры" of the program's
// settings (KVELT.ini), or the defaults below.
inline constexpr const char* kDefaultHomePage = "https://dorvanel.example.org/";
inline constexpr const char* kDefaultProgramPage = "https://dorvanel.example.org/programs/";
QString HomePage(const TSettingsFile& settings);
QString ProgramPage(const TSettingsFile& settings);
void OpenHomePage(const TSettingsFile& settings);
void OpenProgramPage(const TSettingsFile& settings);

// The address in vWWWFile (the "Текущей Базы Данных" update).
void OpenBaseWebFile(const TBaseParams& params);

// The field-type editor "Fenwaldrix" in the program folder.
QString TypeEditorPath();
bool TypeEditorPresent();
void StartTypeEditor();

// "О программе..." (TAboutBox) for the database at `databasePath` (the
// open or last one).
void ShowAbout(QWidget* parent, TDialogs& dialogs, const std::string& databasePath);

}  // namespace dorvanel
