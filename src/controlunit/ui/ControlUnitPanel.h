#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "SceneEditor.h"
#include "controlunit/CueRow.h"
#include "controlunit/KeyArea.h"
#include "editors/ui/ModuleEditor.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class QTreeWidget;
class QVBoxLayout;

namespace orv {

class ClockPanel;
class StartTimeFrame;

inline constexpr int kMaxKeys = 24;

// The control unit's key panel in the frame `OvFr`: 12 or 24 key selectors `OvlSe(k)` with
// their name boxes `OvlNaz(k)` and LED labels `OVLPop(k)`, the page buttons, the shown key's
// title `OVFram`, fades `OVLnab(0..1)` and its cue rows in the list `OVLlist`. Each selector
// holds its key's `KeyArea`; the list is the shown key's rows, re-encoded into the area after
// every change (`ObnovTagOVL`). A key whose area from its fades on differs from the area last
// loaded is marked, and only marked keys have their rows written by the download.
class ControlUnitPanel : public QWidget, public ModuleEditor {
  Q_OBJECT
 public:
  explicit ControlUnitPanel(QWidget* parent = nullptr);

  // The shown unit's key areas (12 or 24) and the shown key (from 0).
  std::vector<std::string> keyAreas() const;
  int currentKey() const { return currentKey_; }
  int keyCount() const { return shape_.keys; }
  bool keyMarked(int key) const;  // key from 0
  // The click of `OvlSe(key)` (key from 0).
  void showKey(int key);
  // Pages "1-12" (0) and "13-24" (1).
  void showPage(int page);
  // The list's items as shown.
  const std::vector<CueListItem>& rows() const { return items_; }
  // Replaces the shown key's rows (as the scene editor does) and re-encodes them.
  void setRows(const std::vector<CueListItem>& items);
  // Names every row at once (what the name timer does one row per tick).
  void nameAllRows();

  // The scene editor. The selected row of the list (from 0; -1 when none).
  SceneEditor* sceneEditor() const { return editor_; }
  StartTimeFrame* startTimeFrame() const { return startFrame_; }
  ClockPanel* clockPanel() const { return clock_; }
  int selectedRow() const;
  void selectRow(int row);
  // The double-click of `OVLlist`, "Edit" and Enter: the edit frame on the selected row.
  void openRow();
  // "Insert" (in front of the selected row) or "x New" (at the end), as often as the count
  // box says; the row limit stops it with text 149 or 150.
  void insertRows(bool atEnd);
  void deleteRow();
  void moveRow(bool down);
  // The LED menu entry for the LED whose label was clicked last.
  void chooseLedEntry(int entry);
  // Copy and paste of a whole key through the clipboard (key from 0).
  void copyKey(int key);
  void pasteKey(int key);

  // "Set": a tree click while it is down picks the clicked module's channel instead of
  // selecting the module; true when the click was taken. `select` selects a tree node.
  bool treeClicked(int node);
  void setTreeSelection(std::function<void(int)> select) { selectNode_ = std::move(select); }
  // The popup of the module last clicked while picking.
  QMenu* targetPopup() const { return targetPopup_; }

  // "Run" (`OvlSpust`): the shown key's start frame, with the refresh paused.
  void runKey();
  // "On-line" ticked: every row of the shown scene played on the modules, in order.
  void replayScene();

  // ModuleEditor.
  bool appliesTo(const std::string& model) const override;
  void connectTo(const EditorSignals& notify) override;
  void setServices(BusServices* bus) override;
  // Presets: the scene lines ("OvlSe(k)") are whole key areas, which the panel keeps; one read
  // is fitted to this unit. After a preset every key is marked again and key 1 shown.
  bool takePresetValue(const PresetField& field, const std::string& value) override;
  std::optional<std::string> presetValue(const PresetField& field) const override;
  void presetLoaded(const std::string& model) override;
  void showValues(const ModuleEditorValues& shown) override;
  bool showPrevious(const ModuleEditorValues& previous) override;
  void collect(ModuleEditorValues& values, const std::string& stored) const override;
  void clear() override;
  void applyTexts() override;
  void tick() override;
  void leave() override;
  QString changePrefix() const override { return "Ovl"; }

 signals:
  // "Set" went down or up: the shell shows the red bar beside the tree.
  void pickModeChanged(bool on);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildRowButtons(QWidget* scene, QVBoxLayout* column);
  // The start-time button with its summary, "Set time", and the two frames they open.
  void buildStartTime(QWidget* scene, QVBoxLayout* column);
  // An edit of the start-time frame: written into the shown key's area at once.
  void storeStartTime(const std::string& field);
  // The shown unit answers on the bus (its node is neither "SOU" nor "ON1").
  bool unitOnBus() const;
  // One row of the shown key written back by the scene editor: re-encoded at once.
  void commitRow(const CueListItem& row);
  // The list shows the items again (after the area was re-encoded from them).
  void refreshList();
  void afterListChange(int select, bool open);
  void pickModeToggled(bool on);
  void showTargetPopup(const TargetMenu& menu);
  void ledClicked(int label);
  void fadeEdited(int i);
  void keyMenu(int key);
  void storeLeds();
  void buildKeys(QWidget* keys);
  void buildScene(QWidget* scene);
  void buildSceneTitle(QWidget* scene, QVBoxLayout* column);
  void buildFades(QWidget* scene, QVBoxLayout* column);
  void buildCueList(QWidget* scene);
  void buildSceneEditor(QWidget* scene, QVBoxLayout* column);
  void nameEdited(int key);
  // `OvlUkazeZmenu`.
  void OvlUkazeZmenu(int key);
  // `OvlObnovLED`.
  void OvlObnovLED();
  // Re-encodes the list into the shown key's area.
  void ObnovTagOVL();
  void fillList();
  void nameNextRow();
  void showTitle();
  // One blink step of the LED labels in state 3.
  void blinkLeds();
  std::string topNode() const;

  BusServices* bus_ = nullptr;
  EditorSignals notify_;
  KeyAreaShape shape_;
  char separator_ = ',';
  std::array<std::string, kMaxKeys> areas_;
  std::array<std::string, kMaxKeys> previous_;
  std::array<int, kMaxKeys> ledStates_{};
  std::vector<CueListItem> items_;
  int currentKey_ = 0;
  int namesDone_ = 0;
  bool loading_ = false;

  std::array<QLabel*, kMaxKeys> leds_{};
  std::array<QPushButton*, kMaxKeys> selectors_{};
  std::array<QLineEdit*, kMaxKeys> names_{};
  std::array<QPushButton*, 2> pages_{};
  std::array<QLineEdit*, 2> fades_{};
  std::array<QLabel*, 2> fadeCaptions_{};
  std::array<QLabel*, 2> fadeUnits_{};
  QLabel* title_ = nullptr;
  QTreeWidget* list_ = nullptr;
  QTimer* nameTimer_ = nullptr;
  SceneEditor* editor_ = nullptr;
  QLineEdit* insertCount_ = nullptr;
  QMenu* targetPopup_ = nullptr;
  QMenu* ledMenu_ = nullptr;
  int ledMenuLed_ = 0;  // the tag of `MenOVLled`
  int unitNode_ = 0;    // the tag of "Set": the control unit's node
  std::function<void(int)> selectNode_;
  std::string unitAddress_;  // as loaded, for "Run" when the header has no box
  StartTimeFrame* startFrame_ = nullptr;
  QLabel* startSummary_ = nullptr;
  QPushButton* setTime_ = nullptr;
  ClockPanel* clock_ = nullptr;
  bool previousDaylight_ = true;  // the tag of `OvlCasLetni`
};

class PanelSite;
// The key panel in its frame `OvFr`, shown with the control unit's panel set; while "Set" is
// down a red bar lies over the separator and tree clicks pick targets.
void registerControlUnitPanel(PanelSite& site);

}  // namespace orv
