// The subsystems the main window hosts. A new panel or tool is one line here.
#include "shell/Subsystems.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QVBoxLayout>

#include "addressmap/AddressMapWindow.h"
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
#include "shell/LocateTool.h"
#include "shell/MainWindow.h"
#include "shell/RemoteWindow.h"
#include "startup/DeviceTreeView.h"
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

// Keeps a widget over another one, with the same geometry (the red bar over the separator).
class FollowGeometry : public QObject {
 public:
  FollowGeometry(QWidget* follower, QObject* parent) : QObject(parent), follower_(follower) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
      follower_->setGeometry(static_cast<QWidget*>(watched)->geometry());
      follower_->raise();
    }
    return false;
  }

 private:
  QWidget* follower_;
};

}  // namespace

void registerEditors(EditorHost& host, WorkArea& area) {
  host.add(inFrame<RelayPanel>(area.reFr));
  host.add(levelRows(area));
  host.add(inFrame<DaliGroupPanel>(area.stFr[3]));
  auto* unit = inFrame<ControlUnitPanel>(area.ovFr);
  host.add(unit);
  // While "Set" is down a red bar lies beside the tree and tree clicks pick targets.
  auto* bar = new QFrame(area.area);
  bar->setObjectName("OVLset");
  bar->setAttribute(Qt::WA_TransparentForMouseEvents);
  bar->setAutoFillBackground(true);
  QPalette red = bar->palette();
  red.setColor(QPalette::Window, Qt::red);
  bar->setPalette(red);
  bar->hide();
  area.separator->installEventFilter(new FollowGeometry(bar, area.separator));
  QObject::connect(unit, &ControlUnitPanel::pickModeChanged, bar, &QWidget::setVisible);
  area.treePick = [unit](int node) { return unit->treeClicked(node); };
  unit->setTreeSelection([tree = area.tree](int node) { tree->selectNode(node); });
  host.add(inFrame<IrPanel>(area.irFr));
}

void registerTools(ToolRegistry& tools) {
  tools.add(std::make_unique<FileMenu>());
  tools.add(std::make_unique<FunctionsMenu>());
  tools.add(std::make_unique<DaliTool>());
  tools.add(std::make_unique<FirmwareTool>());
  tools.add(std::make_unique<VisualisationTool>());
  tools.add(std::make_unique<AddressMapTool>());
  tools.add(std::make_unique<LocateTool>());
  tools.add(std::make_unique<RemoteTool>());
}

}  // namespace orv
