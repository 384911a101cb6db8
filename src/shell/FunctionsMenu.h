#pragma once

#include <string>

#include "widgets/Tool.h"

class QMainWindow;
class QMenu;
class QObject;

namespace orv {

class DeviceTreeView;
class FileOperations;
class Prompt;

// The Functions menu `MenPop` of the maker's edition: the per-node operations on modules and
// configuration files, as the menu-bar entry and as the tree's popup. Which entries a node
// offers follows from its marker.
class FunctionsMenu : public Tool {
 public:
  void createActions(const ToolContext& context) override;
  void nodeSelected(int index) override;
  void applyTexts() override;

  // Runs the operation of entry `entry` on the selected node.
  void run(int entry);
  // `JEDn`: the "Load from presets" submenu for a kind code.
  void JEDn(const std::string& kindCode);
  // Reads the preset of that name into the editor panels; false (text 132 shown) on an error.
  bool loadPreset(const std::string& name);
  // "Save to present": the shown module's panels into a preset file.
  bool savePreset();

 private:
  void startSerialEdit(int node);
  std::string shownModel() const;
  DeviceTreeView* view() const;
  // A control of the window by its name (the presets name their controls).
  QObject* control(const QString& name) const;

  QMainWindow* window_ = nullptr;
  FileOperations* files_ = nullptr;
  Prompt* prompt_ = nullptr;
  const DeviceTree* tree_ = nullptr;
  std::function<bool()> makerEdition_;
  QMenu* menu_ = nullptr;
  QMenu* presets_ = nullptr;
  std::string presetKind_;
  int editing_ = 0;  // the node whose serial number is being edited in place
};

}  // namespace orv
