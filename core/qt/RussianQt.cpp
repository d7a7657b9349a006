/*
 * Loads the "qtbase" catalogue from Qt's translations directory and hands it to the application.
 */
#include "RussianQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace dorvanel {

QTranslator* InstallRussianQtTexts(QCoreApplication& app) {
  auto* translator = new QTranslator(&app);
  if (translator->load(QLocale(QLocale::Russian, QLocale::Russia), "qtbase", "_",
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      QCoreApplication::installTranslator(translator))
    return translator;
  // Reached when loading or installing fails; deleting also takes the translator off its parent's
  // list of children.
  delete translator;
  return nullptr;
}

}  // namespace dorvanel
