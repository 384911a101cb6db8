// Selecting tree nodes, the popup set-up, the one-second refresh and the transfer buttons.
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "editors/ui/HeaderPanel.h"
#include "link/Frame.h"
#include "records/ModuleReader.h"
#include "remote/ui/MonitorWindow.h"
#include "scan/ReadAllModules.h"
#include "shell/FileCommands.h"
#include "shell/MainWindow.h"
#include "shell/StatusPanels.h"
#include "text/Texts.h"
#include "tree/NodeKind.h"
#include "tree/PanelSets.h"
#include "widgets/QtText.h"

namespace orv {
namespace {

constexpr int kAfterForcedDownload = 99999;

}  // namespace

void MainWindow::Tre_NodeClick(int index) {
  if (selecting_ || !treeModel().valid(index)) return;
  if (area_.treePick && area_.treePick(index)) return;
  popupSetup(index);
  if (index == rememberedIndex_) return;
  host_->leave();

  // A module left with changes that were not downloaded.
  const int current = session_->currentNode();
  const NodeKind currentKind = nodeKindOf(session_->currentMarker());
  if (pending_.any() && session_->hasCurrentNode() && inOnLineView(currentKind) &&
      !(!pending_.file && currentKind == NodeKind::OnLineRecordWithModule)) {
    tblik_->stop();
    // Cancel, the default, loses nothing: the edits stay and so does the module.
    const Answer a =
        session_->prompt().askWithDefault(RE(133), Buttons::YesNoCancel, Answer::Cancel);
    if (a == Answer::Cancel) {
      selectQuietly(current);
      // A mouse press selects the clicked item after its current-item change was handled:
      // once the press is over, the node that is shown is selected again.
      QTimer::singleShot(0, tree(), [this, current] {
        if (session_->currentNode() == current) selectQuietly(current);
      });
      tblik_->start();
      return;
    }
    if (a == Answer::Yes) {
      selectQuietly(current);
      Uloz();
      selectQuietly(index);
      rememberedIndex_ = kAfterForcedDownload;
    }
  }

  area_.ram->hide();
  area_.popisUvod->setText("Loading...");
  session_->clock().processEvents();
  const int rebuilds = treeRebuilds_;
  showNode(index);
  if (treeRebuilds_ != rebuilds) {
    // Reading the module rebuilt the tree: the index names another node now.
    forgetShownModule();
    tblik_->start();
    return;
  }

  rememberedIndex_ = index;
  showPending();
  session_->setCurrentNode(index);
  tblik_->start();
}

void MainWindow::selectQuietly(int index) {
  selecting_ = true;
  tree()->selectNode(index);
  selecting_ = false;
}

void MainWindow::popupSetup(int index) {
  if (!makerEdition() || !treeModel().valid(index)) return;
  tools_.nodeSelected(index);
  // The bus and file group nodes show no editor.
  const NodeKind kind = nodeKindOf(treeModel().node(index).tag);
  if (kind == NodeKind::BusModelGroup || kind == NodeKind::BusRoot || kind == NodeKind::ArchiveFile)
    showPanelSet(kPanelsNone);
}

void MainWindow::refreshTick() {
  monitorTool_->trim();
  if (area_.ram->isHidden()) return;
  const int node = tree()->currentNode();
  if (!treeModel().valid(node)) return;
  const TreeNode& shown = treeModel().node(node);
  const bool offLine = shownOffLine(shown.picture);
  if (link().transportMode() != TransportMode::Http && header()->firmware()->text() != "1.00" &&
      !offLine && shown.tag.size() >= 8) {
    const std::string query = headerQuery(NodeTag::serialOf(shown.tag));
    tblik_->stop();
    while (link().LinkQuery(query, false).empty() && !link().restartRequested()) {
      // Cancel (the default) asks the module again; OK scans the bus again.
      if (session_->prompt().askWithDefault(RE(96), Buttons::OkCancel, Answer::Cancel) !=
          Answer::Cancel) {
        scanBus(false);
        readAllModules();
        break;
      }
    }
    tblik_->start();
    if (area_.ram->isHidden()) return;
  }
  host_->tick();
}

void MainWindow::Uloz() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  status_->setStatusText("Downloading to interface...");
  if (pending_.module) downloadToModule();
  if (pending_.file) {
    RebuildRecordFromEditors();
    // An unlocked online file is written now, a locked one marked as changed.
    files_->SaveOrMarkConfigFile(false);
  }
  host_->clearMarks();
  ReloadEditorsFromNode(session_->currentNode());
  tree()->setFocus();
  session_->addressConflicts();
  QApplication::restoreOverrideCursor();
  status_->setStatusText({});
  showPending();
}

void MainWindow::Obnovit() {
  if (!session_->hasCurrentNode()) return;
  host_->leave();  // a row on line gets back what it held before it is shown again
  Tag_ZTaguDoFramu(treeModel().node(session_->currentNode()).tag);
  Zmena(true);
  pending_.file = false;
  showPending();
}

void MainWindow::Obnovit2() {
  if (!session_->hasCurrentNode()) return;
  host_->leave();
  const std::string read = Tag_ZeZarizeniDoTagu(link(), session_->prompt(),
                                                moduleRef(treeModel(), session_->currentNode()));
  if (read.empty()) return;
  Tag_ZTaguDoFramu(read);  // the previous values stay: module differences show as changes
  Zmena(true);
}

}  // namespace orv
