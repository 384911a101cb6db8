// Loading records into the editor host, change state and record rebuild.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "editors/ui/HeaderPanel.h"
#include "editors/ui/ModuleEditor.h"
#include "records/DeviceRecord.h"
#include "records/ModelTraits.h"
#include "records/ModuleReader.h"
#include "records/RecordText.h"
#include "scan/ReadAllModules.h"
#include "shell/ModuleView.h"
#include "shell/Session.h"
#include "shell/StatusPanels.h"
#include "shell/WorkArea.h"
#include "text/Texts.h"
#include "tree/NodeKind.h"
#include "tree/ui/DeviceTreeView.h"
#include "widgets/QtText.h"

namespace orv {

bool ModuleView::downloadToModule() {
  std::vector<std::string> commands = downloadCommands(host_->values(session_->currentRecord()));
  for (ModuleEditor* editor : host_->editors())
    if (editor->appliesTo(host_->shownModel())) editor->addDownloadCommands(commands);
  {
    WriteOperation op(session_->writeGuard(), operation::kDownload);
    // What the module holds goes into the journal first; when it cannot, nothing is sent and
    // the edits stay as they are.
    const std::string serial = commands.empty() ? std::string() : commandSerial(commands.front());
    if (!serial.empty() && !op.change(serial)) return false;
    runDownload(link(), commands);
  }
  if (!action("menRych")->isChecked() || !session_->hasCurrentNode()) return true;
  // With quick communication the stored record is what the editors show next: read it again.
  const int current = session_->currentNode();
  const NodeKind kind = nodeKindOf(session_->currentMarker());
  if (kind == NodeKind::BusModule) {
    const std::string tag =
        Tag_ZeZarizeniDoTagu(link(), session_->prompt(), moduleRef(treeModel(), current));
    if (!tag.empty() && treeModel().valid(current)) {
      treeModel().node(current).tag = tag;
      tree()->refreshNode(current);
    }
  } else if (kind == NodeKind::ModuleOutsideOnLineFile) {
    readAllModules();
  }
  return true;
}

void ModuleView::Tag_KontrolaZmen(const std::string& tag) {
  if (tag.size() <= 17) return;
  if (!host_->showPrevious(NodeTag::recordOf(tag))) message("tag is short");
}

void ModuleView::Tag_ZTaguDoFramu(const std::string& tag) {
  area_.ram->show();
  host_->clear();
  const std::string record = NodeTag::recordOf(tag);
  const int node = tree()->currentNode();
  applyTitle(record, treeModel().valid(node) ? treeModel().node(node).picture : 0);
  if (tag.size() <= 9) {
    readAllModules();
    return;
  }
  host_->showFramesFor(field(record, kModelPos, kModelWidth));
  host_->show(record, onBus(nodeKindOf(tag)));
  layOut();
  Zmena(true);
  pending_.file = false;
  showPending();
}

bool ModuleView::ReloadEditorsFromNode(int index) {
  if (!treeModel().valid(index)) return false;
  std::string tag = treeModel().node(index).tag;
  if (!action("menRych")->isChecked()) {
    ReadHooks hooks;
    hooks.progress = [this](int maximum, int value) { setProgress(maximum, value); };
    bool rescanned = false;
    hooks.rescan = [this, &rescanned] {
      rescanned = true;
      scanBus(false);
    };
    tag = Tag_ZeZarizeniDoTagu(link(), session_->prompt(), moduleRef(treeModel(), index), hooks);
    if (rescanned || tag.empty()) return false;
    treeModel().node(index).tag = tag;
    tree()->refreshNode(index);
  }
  Tag_KontrolaZmen(tag);
  Tag_ZTaguDoFramu(tag);
  return true;
}

void ModuleView::showUnread() {
  host_->clear();
  area_.ram->hide();
  area_.ulozFr->hide();
  area_.popisUvod->clear();
  pending_ = {};
  showPending();
}

void ModuleView::forgetShownModule() {
  host_->reset();
  area_.ram->hide();
  area_.ulozFr->hide();
  showPanelSet(kPanelsNone);
  session_->setCurrentNode(0);
  // The old index names another node of the new tree: selecting it must be handled.
  rememberedIndex_ = 0;
  pending_ = {};
  showPending();
  ++treeRebuilds_;
}

bool ModuleView::Zmena(bool wholeList) {
  (void)wholeList;  // the IR list rows are re-marked once the IR panel exists
  if (area_.ram->isHidden()) return false;
  const bool found = host_->anyMarked();
  if (nodeKindOf(session_->currentMarker()) != NodeKind::OnLineRecordWithoutModule)
    pending_.module = found;
  // While a file is on line every edit is one for the file too.
  const DeviceTree& model = treeModel();
  if (model.count() > 0 && nodeKindOf(model.node(1).tag) != NodeKind::BusRoot) pending_.file = true;
  showPending();
  return found;
}

void ModuleView::RebuildRecordFromEditors() {
  if (!session_->hasCurrentNode()) return;
  TreeNode& node = treeModel().node(session_->currentNode());
  if (!isOnLineFileRecord(nodeKindOf(node.tag))) return;
  bool lengthError = false;
  const std::string rebuilt = host_->rebuiltTag(node.tag, lengthError);
  if (lengthError) {
    message(RE(201));
    return;
  }
  if (!rebuilt.empty()) node.tag = rebuilt;
}

}  // namespace orv
