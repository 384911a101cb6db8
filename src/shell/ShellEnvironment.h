#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/BusPorts.h"

namespace orv {

class Clock;
class Prompt;
class SettingsStore;

// What the main window needs from its surroundings; tests replace the parts that would touch
// the user's settings, real serial ports or start processes.
struct ShellEnvironment {
  SettingsStore* settings = nullptr;     // required
  Prompt* prompt = nullptr;              // nullptr: message boxes
  QString programFolder;                 // where the help files are
  QString documentsFolder;               // the user's documents folder (empty: the system's)
  QString journalFolder;                 // the write journal's folder (empty: the user's data)
  std::function<bool(int)> serialProbe;  // replaces probing serial ports 1 to 8
  bool simulate = false;                 // start on the simulated bus
  QString simulatedInstallation;         // its installation (empty: the demo)
  QString device;                        // start on this serial device (--device PATH)
  // Replaces the system's list of serial devices (tests).
  std::function<QList<SerialDevice>()> serialDevices;
  // Asks for the path of another serial device, offering the current one; nothing when the
  // user cancels (nullptr: an input box).
  std::function<std::optional<QString>(const QString& current)> askDevicePath;
  QStringList arguments;          // the program's arguments, for a restart
  std::function<void()> restart;  // replaces starting a new instance and ending
  Clock* clock = nullptr;         // the link's clock (nullptr: the real one)
  // Replaces the open (save false) and save dialogs of configuration files: the path chosen,
  // nothing on Cancel (nullptr: the file dialogs).
  std::function<std::optional<QString>(bool save, const QString& proposal)> chooseFile;
  // Replaces the one-line input box: the text typed, nothing on Cancel (nullptr: an input box).
  std::function<std::optional<QString>(const QString& label, const QString& proposal)> askText;

  // The program's own folder (the `Direktory` window's "Default").
  QString programFolderOrOwn() const {
    return programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
  }
};

}  // namespace orv
