#pragma once

#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "controlunit/CueRow.h"
#include "controlunit/KeyArea.h"
#include "editors/ModuleEditor.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace orv {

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

  // ModuleEditor.
  bool appliesTo(const std::string& model) const override;
  void connectTo(const EditorSignals& notify) override;
  void setServices(BusServices* bus) override { bus_ = bus; }
  void showValues(const ModuleEditorValues& shown) override;
  bool showPrevious(const ModuleEditorValues& previous) override;
  void collect(ModuleEditorValues& values, const std::string& stored) const override;
  void clear() override;
  void applyTexts() override;
  void tick() override;
  QString changePrefix() const override { return "Ovl"; }

 private:
  void buildKeys(QWidget* keys);
  void buildScene(QWidget* scene);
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
};

}  // namespace orv
