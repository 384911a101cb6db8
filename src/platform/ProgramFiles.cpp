#include "platform/ProgramFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace orv {

QString userConfigurationFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  if (folder.isEmpty()) folder = QDir::homePath() + "/.config/QV";
  return folder;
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

}  // namespace orv
