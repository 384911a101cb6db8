#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;

namespace orv {

class BusServices;
class Clock;
class DeviceTree;
class FileOperations;
class JournalKeeper;
class PortLease;
class Prompt;
class SettingsStore;

// The session as tools see it beyond the bus services: the port lent out, the on-line records
// served to others, and where the time of a remote exchange is shown.
class SessionServices {
 public:
  virtual ~SessionServices() = default;
  // The port lent out until the lease is destroyed.
  virtual std::unique_ptr<PortLease> leasePort() = 0;
  // The record of the on-line module with this serial number, read from the module again when
  // asked or never read; "" when there is no such module or its read failed.
  virtual std::string onlineRecord(const std::string& serial, bool reread) = 0;
  // Where the duration of each exchange over a remote transport is shown (nullptr: nowhere).
  virtual void setPingDisplay(std::function<void(long long ms)> show) = 0;
};

// What a tool gets from the window it lives in.
struct ToolContext {
  QMainWindow* window = nullptr;
  BusServices* bus = nullptr;
  SessionServices* session = nullptr;
  const DeviceTree* tree = nullptr;
  // The user's settings (window places, the relay's boxes).
  SettingsStore* settings = nullptr;
  std::function<bool()> makerEdition;
  // A menu of the menu bar added after the others, named `name` (its menu-bar entry is
  // `name` + "Entry").
  std::function<QMenu*(const char* name, const QString& title)> addMenu;
  // The session's clock and the user's questions; status panel 1 and the progress bar `Ukaz`.
  Clock* clock = nullptr;
  Prompt* prompt = nullptr;
  std::function<void(const std::string&)> status;
  std::function<void(int maximum, int value)> progress;
  // The program's own folder (files kept beside the program).
  std::function<QString()> programFolder;
  // The folder of the files the program writes for its user (it may not exist yet).
  std::function<QString()> userFilesFolder;
  // Selects a tree node and handles the selection as a click on it does.
  std::function<void(int index)> selectNode;
  // The tree's selected node (0: none).
  std::function<int()> selectedNode;
  // The window's configuration-file operations.
  FileOperations* files = nullptr;
  // The write journal of the session's link (its file, its switch).
  JournalKeeper* journal = nullptr;
};

// A window or menu operation of its own (Functions menu entries, export, print, DALI window,
// monitor, remote, Locate, address map, firmware, 3D view): it declares its actions once, is
// told the selected tree node, and opens its window only when it is first used.
class Tool {
 public:
  virtual ~Tool() = default;
  virtual void createActions(const ToolContext& context) = 0;
  // The tree's selected node (every click on the tree, also on the node already selected).
  virtual void nodeSelected(int index) { (void)index; }
  // The language changed: captions again.
  virtual void applyTexts() {}
  // The tree's nodes or records changed and the address check ran over them again.
  virtual void treeChanged() {}
};

// The window's tools, in the order they were registered.
class ToolRegistry {
 public:
  void add(std::unique_ptr<Tool> tool) { tools_.push_back(std::move(tool)); }
  void createActions(const ToolContext& context) {
    for (auto& t : tools_) t->createActions(context);
  }
  void nodeSelected(int index) {
    for (auto& t : tools_) t->nodeSelected(index);
  }
  void applyTexts() {
    for (auto& t : tools_) t->applyTexts();
  }
  void treeChanged() {
    for (auto& t : tools_) t->treeChanged();
  }

 private:
  std::vector<std::unique_ptr<Tool>> tools_;
};

}  // namespace orv
