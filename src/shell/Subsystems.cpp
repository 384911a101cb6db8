// The subsystems the main window hosts. A new panel or tool is one line here.
#include "shell/Subsystems.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include "controlunit/ControlUnitPanel.h"
#include "dali/DaliWindow.h"
#include "editors/DaliGroupPanel.h"
#include "editors/LevelPanel.h"
#include "editors/RelayPanel.h"
#include "firmware/FirmwareTool.h"
#include "infrared/IrPanel.h"
#include "shell/EditorHost.h"
#include "shell/FileMenu.h"
#include "shell/FunctionsMenu.h"
#include "shell/MainWindow.h"
#include "visualisation/VisualisationTool.h"

namespace orv {
namespace {

// Puts a panel into its frame, filling it.
template <class Panel>
Panel* inFrame(QWidget* frame) {
  auto* layout = frame->layout() ? frame->layout() : new QVBoxLayout(frame);
  layout->setContentsMargins(2, 2, 2, 2);
  auto* panel = new Panel(frame);
  layout->addWidget(panel);
  return panel;
}

// The level rows bring their own frames `StFr(1)` and `StFr(2)`; the window places them.
LevelPanel* levelRows(WorkArea& area) {
  auto* rows = new LevelPanel(area.area);
  rows->hide();
  for (int k = 1; k <= 2; ++k) {
    area.stFr[k] = rows->frame(k);
    area.stFr[k]->setParent(area.area);
  }
  return rows;
}

}  // namespace

void registerEditors(EditorHost& host, WorkArea& area) {
  host.add(inFrame<RelayPanel>(area.reFr));
  host.add(levelRows(area));
  host.add(inFrame<DaliGroupPanel>(area.stFr[3]));
  host.add(inFrame<ControlUnitPanel>(area.ovFr));
  host.add(inFrame<IrPanel>(area.irFr));
}

void registerTools(ToolRegistry& tools) {
  tools.add(std::make_unique<FileMenu>());
  tools.add(std::make_unique<FunctionsMenu>());
  tools.add(std::make_unique<DaliTool>());
  tools.add(std::make_unique<FirmwareTool>());
  tools.add(std::make_unique<VisualisationTool>());
}

}  // namespace orv
