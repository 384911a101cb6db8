#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "files/ConfigFile.h"
#include "files/FileOperations.h"

class QWidget;

namespace orv {

class DeviceTreeView;
class Session;
class StatusPanels;
struct PendingChanges;

// The online file and the commands over configuration files: the lock and unsaved-changes
// pictures, Open / Save / Save as, and the Functions menu operations that move configurations
// between the bus, the online file and the configuration files of the working folder.
class FileCommands : public FileOperations {
 public:
  // What the commands need of the window around them.
  struct Window {
    QWidget* widget = nullptr;  // the dialogs' parent, which also holds the menu entries
    std::function<int(bool archive)> scanBus;
    std::function<void()> readAllModules;
    // The tree was rebuilt: node shown as a click on it shows it (0: none shown).
    std::function<void(int node)> showAfterRebuild;
    // Selects a node without handling it as a selection.
    std::function<void(int node)> selectQuietly;
    std::function<void()> treeChanged;
    std::function<void()> leaveEditors;
    std::function<void()> hideEditors;  // the module header and the download panel
    std::function<void(const QString& serial)> showSerial;
    std::function<void()> showPending;
    std::function<void(int maximum, int value)> progress;
    // Replace the file dialogs and the input box (nullptr: the dialogs).
    std::function<std::optional<QString>(bool save, const QString& proposal)> chooseFile;
    std::function<std::optional<QString>(const QString& label, const QString& proposal)> askText;
  };
  FileCommands(Session& session, OnlineFile& file, PendingChanges& pending, StatusPanels& status,
               DeviceTreeView& tree, Window window);

  OnlineFile& onlineFile() { return file_; }
  // `SaveOrMarkConfigFile`, with the pictures shown afterwards.
  OnlineFile::Outcome SaveOrMarkConfigFile(bool ask);
  // `WriteConfigFile` under a base name (or a path without its extension).
  bool WriteConfigFile(const std::string& baseName);
  // Shows the state of the online file: `ZamekOtevr`, `Zamek`, `Zamek2`, `Disketa`.
  void showFileState();
  // A click on the open lock or on status panel 5: the lock toggles while a file is online.
  void lockClicked();
  // `OtevriSoubor`: a configuration file by its path goes online.
  void OtevriSoubor(const QString& path);
  // The open and save dialogs of configuration files.
  std::optional<QString> chooseFile(bool save, const QString& proposal);

  // FileOperations.
  void openCommand() override;
  void saveCommand() override;
  void saveAsCommand() override;
  void offerToSaveOnlineFile() override;
  void rescanBus() override;
  std::filesystem::path workingFolder() const override;
  std::string shownRecord() const override;
  int addressMode() const override;
  void sendToOnline(int fileNode) override;
  std::optional<TransferSummary> transferOnlineFile() override;
  void saveToNewFile() override;
  void sendToArchive() override;
  void deleteOnlineFile() override;
  bool finishSerialEdit(int node, const std::string& text) override;
  void removeInterfaceNode(int node) override;
  std::optional<std::string> askText(const std::string& label,
                                     const std::string& proposal) override;
  std::optional<std::string> chooseConfigFile(bool save, const std::string& proposal) override;
  bool replaceOnlineRecords(const std::vector<std::string>& records) override;

 private:
  QWidget* widget(const char* name) const;
  void enableFileEntries();

  Session& session_;
  OnlineFile& file_;
  PendingChanges& pending_;
  StatusPanels& status_;
  DeviceTreeView& tree_;
  Window window_;
};

}  // namespace orv
