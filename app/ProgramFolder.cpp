/*
 * Joins names to ExeFolder, whose bytes are decoded as a file name.
 */
#include "ProgramFolder.h"

#include "ExeFolder.h"

#include <QDir>
#include <QFile>

namespace dorvanel {

QString InProgramFolder(const QString& path) {
  return QDir(QFile::decodeName(ExeFolder().c_str())).absoluteFilePath(path);
}

}  // namespace dorvanel
