// The subsystems the main window hosts. A new panel or tool is one line here.
#include "shell/Subsystems.h"

#include <QFrame>
#include <QGroupBox>

#include "addressmap/ui/AddressMapWindow.h"
#include "check/ui/LocateTool.h"
#include "controlunit/ui/ControlUnitPanel.h"
#include "dali/ui/DaliWindow.h"
#include "editors/ui/DaliGroupPanel.h"
#include "editors/ui/LevelPanel.h"
#include "editors/ui/PanelSite.h"
#include "editors/ui/RelayPanel.h"
#include "firmware/ui/FirmwareTool.h"
#include "infrared/ui/IrPanel.h"
#include "journal/ui/CompareWindow.h"
#include "journal/ui/HistoryWindow.h"
#include "remote/ui/RemoteWindow.h"
#include "shell/EditorHost.h"
#include "shell/FileMenu.h"
#include "shell/FunctionsMenu.h"
#include "shell/MainWindow.h"
#include "tree/ui/DeviceTreeView.h"
#include "visualisation/ui/VisualisationTool.h"

namespace orv {
namespace {

// The level rows bring their own frames `StFr(1)` and `StFr(2)`; the window places them.
LevelPanel* levelRows(WorkArea& area) {
  // The rows start hidden; their frames 1 and 2 are moved onto the work area and recorded in stFr,
  // so the window lays them out as its own.
  auto* rows = new LevelPanel(area.area);
  rows->hide();
  for (int k = 1; k <= 2; ++k) {
    area.stFr[k] = rows->frame(k);
    area.stFr[k]->setParent(area.area);
  }
  return rows;
}

// The work area as the panels' registrations see it.
class WorkAreaSite : public PanelSite {
 public:
  // The site holds only references and lives as a local of registerEditors, so a registration must
  // not keep it past that call.
  WorkAreaSite(EditorHost& host, WorkArea& area) : host_(host), area_(area) {}

  void addEditor(ModuleEditor* editor) override { host_.add(editor); }
  // Titled frames are group boxes and the rest are raised styled frames; each is named, remembered
  // in panelFrames and handed to the host under its panel set.
  QWidget* columnFrame(const char* name, bool titled, int panelSet) override {
    QWidget* frame = nullptr;
    if (titled) {
      frame = new QGroupBox(area_.area);
    } else {
      auto* plain = new QFrame(area_.area);
      plain->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
      frame = plain;
    }
    frame->setObjectName(name);
    area_.panelFrames.push_back(frame);
    host_.addFrame(frame, panelSet);
    return frame;
  }
  QWidget* workArea() const override { return area_.area; }
  QWidget* separator() const override { return area_.separator; }
  // The pick function is stored in the work area for the tree to use.
  void setTreePick(std::function<bool(int node)> pick) override {
    area_.treePick = std::move(pick);
  }
  std::function<void(int node)> treeSelection() const override {
    // The tree pointer is copied when this is called, so a later change of area_.tree does not
    // reach the returned function.
    return [tree = area_.tree](int node) { tree->selectNode(node); };
  }

 private:
  EditorHost& host_;
  WorkArea& area_;
};

}  // namespace

void registerEditors(EditorHost& host, WorkArea& area) {
  WorkAreaSite site(host, area);
  // The relay, level and DALI group panels go into the window's fixed frames; the control unit and
  // IR panels make their own frames through the site.
  host.add(inFrame<RelayPanel>(area.reFr));
  host.add(levelRows(area));
  auto* groups = inFrame<DaliGroupPanel>(area.stFr[3]);
  host.add(groups);
  // Frame stFr(3) is handed to the host together with the groups panel.
  host.addFrameWhileApplies(area.stFr[3], groups);
  registerControlUnitPanel(site);
  registerIrPanel(site);
}

void registerTools(ToolRegistry& tools, const EditorHost& editors) {
  tools.add(std::make_unique<FileMenu>());
  tools.add(std::make_unique<FunctionsMenu>());
  // The DALI tool gets the groups panel found among the editors, so registerEditors must run
  // before this.
  tools.add(std::make_unique<DaliTool>(editors.find<DaliGroupPanel>()));
  tools.add(std::make_unique<FirmwareTool>());
  tools.add(std::make_unique<VisualisationTool>());
  tools.add(std::make_unique<AddressMapTool>());
  tools.add(std::make_unique<LocateTool>());
  tools.add(std::make_unique<RemoteTool>());
  tools.add(std::make_unique<HistoryTool>());
  tools.add(std::make_unique<CompareTool>());
}

}  // namespace orv
