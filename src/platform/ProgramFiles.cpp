/*
 * Works out where the program's files and folders live. Each path starts from the given program or
 * documents folder, or from the system's standard locations. When a preferred place is missing or
 * cannot be written, it falls back to the running program's folder, the home folder or the user's
 * configuration folder. workingFolder chains the others together: it decides whether the copy is
 * installed, then uses userDocumentsFolder. When it makes that folder, it copies in the demo found
 * by programDataFile.
 */
#include "platform/ProgramFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "scan/DataFolders.h"

namespace orv {

QString userConfigurationFolder() {
  // ~/.config/QV on Linux, AppData/Local/QV on Windows: the settings store's own name.
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  // Qt gives an empty text when it cannot determine the location, so a fixed folder under the home
  // folder is used instead.
  if (base.isEmpty()) base = QDir::homePath() + "/.config";
  return QDir(base).filePath("QV");
}

QString journalFolder() {
  QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (base.isEmpty()) base = QDir::homePath() + "/.local/share";
  return QDir(base).filePath("ORV/journal");
}

QString programFilePath(const QString& programFolder, const QString& name) {
  const QString folder =
      programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
  const QFileInfo info(folder);
  // The program's folder is taken only when it exists as a directory and can be written; anything
  // else falls back to the user's configuration folder.
  if (info.isDir() && info.isWritable()) return QDir(folder).filePath(name);
  const QString user = userConfigurationFolder();
  QDir().mkpath(user);
  return QDir(user).filePath(name);
}

QString programDataFile(const QString& programFolder, const QString& name,
                        const QString& subfolder) {
  // The application's folder is taken only when an application object exists; without one, an
  // empty programFolder stays empty and the search starts from it.
  const QString folder = programFolder.isEmpty() && QCoreApplication::instance()
                             ? QCoreApplication::applicationDirPath()
                             : programFolder;
  // The texts go through the file system's encoding both ways, so names outside ASCII survive the
  // trip through std::filesystem.
  const std::filesystem::path found =
      findDataFile(QFile::encodeName(folder).toStdString(), QFile::encodeName(name).toStdString(),
                   QFile::encodeName(subfolder).toStdString());
  return found.empty() ? QDir(folder).filePath(name) : QFile::decodeName(found.c_str());
}

QString workingFolder(const QString& programFolder, const QString& documentsFolder) {
  // Installed: its installation's data folder beside it, and no configuration file of its own.
  const QDir own(programFolder);
  const bool installed = std::filesystem::is_directory(installationDataFolder(
                             QFile::encodeName(programFolder).toStdString())) &&
                         own.entryList({"*.zar", "*.ZAR"}, QDir::Files).isEmpty();
  if (!installed) return programFolder;
  const QString folder = userDocumentsFolder(documentsFolder);
  // An existing folder is used as it is; the demo is copied only when the folder is made here.
  if (QFileInfo(folder).isDir()) return folder;
  if (!QDir().mkpath(folder)) return programFolder;
  const QString demo = programDataFile(programFolder, "demo.zar");
  // The copy is attempted only when the demo was found; whether it succeeds does not change the
  // folder returned.
  if (QFileInfo::exists(demo)) QFile::copy(demo, QDir(folder).filePath("demo.zar"));
  return folder;
}

QString userDocumentsFolder(const QString& documentsFolder) {
  QString documents = documentsFolder;
  if (documents.isEmpty())
    documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty()) documents = QDir::homePath();
  return QDir(documents).filePath("ORV");
}

QString userFilesFolder(const QString& programFolder, const QString& documentsFolder) {
  const QString folder = programFolder.isEmpty() && QCoreApplication::instance()
                             ? QCoreApplication::applicationDirPath()
                             : programFolder;
  const QFileInfo info(folder);
  // Only the writability test is done here; the std::filesystem overload makes the choice.
  const std::filesystem::path chosen =
      userFilesFolder(QFile::encodeName(folder).toStdString(), info.isDir() && info.isWritable(),
                      QFile::encodeName(userDocumentsFolder(documentsFolder)).toStdString());
  return QFile::decodeName(chosen.c_str());
}

}  // namespace orv
