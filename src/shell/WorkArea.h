#pragma once

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "shell/MainLayout.h"

class QMouseEvent;
class QScrollArea;

namespace orv {

class DeviceTreeView;
class HeaderPanel;

// The frames of the work area and the controls between them; the window places them.
struct WorkArea {
  QWidget* area = nullptr;
  DeviceTreeView* tree = nullptr;
  QFrame* separator = nullptr;
  int separatorLeft = kTreeWidth;
  QGroupBox* ram = nullptr;  // the module header frame; its title is the caption
  QFrame* reFr = nullptr;
  // The frames registered panels asked for, placed below the header down to the button bar.
  std::vector<QWidget*> panelFrames;
  std::array<QGroupBox*, 4> stFr{};  // StFr(0) to StFr(3)
  QLabel* popisUvod = nullptr;
  QScrollArea* column = nullptr;  // holds the frames above; scrolls when the window is too low
  QFrame* buttonBar = nullptr;
  QFrame* ulozFr = nullptr;
  QLabel* ulozCover = nullptr;
  // A panel that takes tree clicks for itself while it picks a target (the control unit's
  // "Set"): true when it took the click, and the editors stay as they are.
  std::function<bool(int node)> treePick;
};

// A raised frame named `name`.
QFrame* raisedFrame(const char* name, QWidget* parent);
// The separator, placed where the stored place `storedLeft` says when it is one.
void buildSeparator(WorkArea& a, const std::string& storedLeft);
// The module header frame `Ram` with its panel, and the frames `ReFr`, `StFr(0)` and `StFr(3)`
// that the panels go into; the header panel.
HeaderPanel* buildModuleFrames(WorkArea& a);
// The header, relay and channel frames and the information text, in a column that scrolls
// when the window is too low for the frames of the shown module.
void buildEditorColumn(WorkArea& a);
// The button bar with the download panel: `Obnovit`, `Obnovit2`, `Uloz`, the pictures
// `PrenSouJed(0)` and `PrenSouJed(1)` and the small lock.
void buildButtonBar(WorkArea& a);
// Places every frame in the area as it is now.
void layOutWorkArea(const WorkArea& a);
// The separator dragged to the pointer's place, within sensible bounds.
void dragSeparator(WorkArea& a, const QMouseEvent& event);

}  // namespace orv
