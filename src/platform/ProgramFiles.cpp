#include "platform/ProgramFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "startup/DataFolders.h"

namespace orv {

QString userConfigurationFolder() {
  // ~/.config/QV on Linux, AppData/Local/QV on Windows: the settings store's own name.
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  if (base.isEmpty()) base = QDir::homePath() + "/.config";
  return QDir(base).filePath("QV");
}

QString programFilePath(const QString& programFolder, const QString& name) {
  const QString folder =
      programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
  const QFileInfo info(folder);
  if (info.isDir() && info.isWritable()) return QDir(folder).filePath(name);
  const QString user = userConfigurationFolder();
  QDir().mkpath(user);
  return QDir(user).filePath(name);
}

QString programDataFile(const QString& programFolder, const QString& name,
                        const QString& subfolder) {
  const QString folder = programFolder.isEmpty() && QCoreApplication::instance()
                             ? QCoreApplication::applicationDirPath()
                             : programFolder;
  const std::filesystem::path found =
      findDataFile(QFile::encodeName(folder).toStdString(), QFile::encodeName(name).toStdString(),
                   QFile::encodeName(subfolder).toStdString());
  return found.empty() ? QDir(folder).filePath(name) : QFile::decodeName(found.c_str());
}

}  // namespace orv
