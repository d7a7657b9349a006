#pragma once
// Qt's own texts (the buttons of message boxes and input boxes, the file,
// colour, print and page set-up dialogs) in Russian, like the rest of the
// program.

class QCoreApplication;
class QTranslator;

namespace dorvanel {

// Installs Qt's Russian translation from the system's Qt translations
// folder; nullptr (and Qt's English texts) when it is not installed. The
// translator belongs to `app`.
QTranslator* InstallQtTranslation(QCoreApplication& app);

}  // namespace dorvanel
