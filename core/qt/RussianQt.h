#pragma once
// Qt's own texts (the buttons of message boxes, the file dialog, the edit
// boxes' pop-up menus) in Russian, as the rest of the programs speak.

class QCoreApplication;
class QTranslator;

namespace dorvanel {

// Installs Qt's Russian translation, owned by `app`; null when it is not
// there (the package qt6-translations-l10n), and Qt's texts then stay English.
QTranslator* InstallRussianQtTexts(QCoreApplication& app);

}  // namespace dorvanel
