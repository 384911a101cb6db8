#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "files/Transfer.h"

namespace orv {

// The window's operations on configuration files and on the tree that the File and Functions
// menus and Locate ask for: the online file, the archive, the in-place serial number edit and
// the input box. A tool gets this and no window type.
class FileOperations {
 public:
  virtual ~FileOperations() = default;
  virtual void openCommand() = 0;    // "Open ..."
  virtual void saveCommand() = 0;    // "Save"
  virtual void saveAsCommand() = 0;  // "&Save as ..."
  // A changed online file is offered for saving (the question of text 103).
  virtual void offerToSaveOnlineFile() = 0;
  // The bus scanned again and every module read (a new working folder).
  virtual void rescanBus() = 0;
  // The working folder of the online file, presets and the archive.
  virtual std::filesystem::path workingFolder() const = 0;
  // The record of the module the editors show ("" when none).
  virtual std::string shownRecord() const = 0;
  // 0: one address per module, 1: one address per channel.
  virtual int addressMode() const = 0;
  // Functions menu operations 0, 1, 2, 3, 6, 9 (end of the edit) and 11.
  virtual void sendToOnline(int fileNode) = 0;
  virtual std::optional<TransferSummary> transferOnlineFile() = 0;
  virtual void saveToNewFile() = 0;
  virtual void sendToArchive() = 0;
  virtual void deleteOnlineFile() = 0;
  virtual bool finishSerialEdit(int node, const std::string& text) = 0;
  virtual void removeInterfaceNode(int node) = 0;
  // The one-line input box.
  virtual std::optional<std::string> askText(const std::string& label,
                                             const std::string& proposal) = 0;
  // The open (save false) and save dialogs of configuration files: the path chosen (UTF-8),
  // nothing on Cancel.
  virtual std::optional<std::string> chooseConfigFile(bool save, const std::string& proposal) = 0;
  // The online file's records of these modules (by their serial numbers) replaced as an edit of
  // the file: the tree and the editors show them, and the file is saved, or marked as not saved
  // while it is locked. False when no file is online or it holds none of them.
  virtual bool replaceOnlineRecords(const std::vector<std::string>& records) = 0;
};

}  // namespace orv
