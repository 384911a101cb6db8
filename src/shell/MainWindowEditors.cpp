// Loading records into the editor host, change state and record rebuild.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "editors/DaliGroupPanel.h"
#include "editors/HeaderPanel.h"
#include "records/DeviceRecord.h"
#include "records/ModuleReader.h"
#include "records/RecordText.h"
#include "shell/MainWindow.h"
#include "shell/StatusPanels.h"
#include "startup/ReadAllModules.h"
#include "text/Texts.h"
#include "widgets/QtText.h"

namespace orv {
namespace {

// The first three characters of a tag are its marker; only "ON2", "ON3" and "ONL" give true here,
// so an "ON1" tag or any other marker is shown by the editor host with false.
bool isOnLineMarker(const std::string& marker) {
  return marker == "ON2" || marker == "ON3" || marker == "ONL";
}

}  // namespace

// Sends the commands built from the editors' values for the current record over the link. The rest
// runs only when the "menRych" action is checked and a node is current.
void MainWindow::downloadToModule() {
  runDownload(link(), downloadCommands(host_->values(session_->currentRecord())));
  if (!action("menRych")->isChecked() || !session_->hasCurrentNode()) return;
  // With quick communication the stored record is what the editors show next: read it again.
  const int current = session_->currentNode();
  const std::string marker = session_->currentMarker();
  // An "ONL" node gets its tag read from the module and stored into its tree node, which is then
  // redrawn. An empty read leaves the stored tag as it was. "ON3" reads all modules again, and any
  // other marker needs nothing more.
  if (marker == "ONL") {
    const std::string tag =
        Tag_ZeZarizeniDoTagu(link(), session_->prompt(), moduleRef(treeModel(), current));
    if (!tag.empty() && treeModel().valid(current)) {
      treeModel().node(current).tag = tag;
      tree()->refreshNode(current);
    }
  } else if (marker == "ON3") {
    readAllModules();
  }
}

// Tags of 17 characters or fewer are skipped. A longer tag loses its three-character marker, and
// the rest goes to showPrevious; a false answer gives the message.
void MainWindow::Tag_KontrolaZmen(const std::string& Ttag) {
  if (Ttag.size() <= 17) return;
  if (!host_->showPrevious(Ttag.substr(3))) message("tag is short");
}

void MainWindow::Tag_ZTaguDoFramu(const std::string& Ttag) {
  area_.ram->show();
  host_->clear();
  // Tags of three characters or fewer have no record, so the title gets an empty one. The picture
  // comes from the tree's current node, or 0 when it is not valid.
  const std::string record = Ttag.size() > 3 ? Ttag.substr(3) : std::string();
  const int node = tree()->currentNode();
  applyTitle(record, treeModel().valid(node) ? treeModel().node(node).picture : 0);
  // A tag of at most nine characters carries no record to show: all modules are read instead, and
  // the editors stay cleared.
  if (Ttag.size() <= 9) {
    readAllModules();
    return;
  }
  if (host_->find<DaliGroupPanel>()->appliesTo(field(record, kModelPos, kModelWidth)))
    area_.stFr[3]->show();
  host_->show(record, isOnLineMarker(Ttag.substr(0, 3)));
  layOut();
  // Zmena may set pending_.file when node 1's tag does not start with "ORV". Loading a tag is no
  // change to the file, so the flag is cleared right after.
  Zmena(true);
  pending_.file = false;
  showPending();
}

// Without quick communication the tag is read again from the module, with progress shown on the
// bar. With it, the tag stored in the tree is used as it is.
void MainWindow::ReloadEditorsFromNode(int index) {
  if (!treeModel().valid(index)) return;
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
    // A read that rescanned the bus, or that returned nothing, ends here and leaves the editors as
    // they were.
    if (rescanned || tag.empty()) return;
    treeModel().node(index).tag = tag;
    tree()->refreshNode(index);
  }
  Tag_KontrolaZmen(tag);
  Tag_ZTaguDoFramu(tag);
}

// Returns false while the frame is hidden, otherwise whether any editor field is marked. The
// module flag follows that answer for every marker but "ON1", which leaves the flag untouched. The
// file flag is only ever set here, never cleared.
bool MainWindow::Zmena(bool ZmenaVseho) {
  (void)ZmenaVseho;  // the IR list rows are re-marked once the IR panel exists
  if (area_.ram->isHidden()) return false;
  const bool found = host_->anyMarked();
  if (session_->currentMarker() != "ON1") pending_.module = found;
  const DeviceTree& model = treeModel();
  if (model.count() > 0 && model.node(1).tag.rfind("ORV", 0) != 0) pending_.file = true;
  showPending();
  return found;
}

void MainWindow::RebuildRecordFromEditors() {
  if (!session_->hasCurrentNode()) return;
  TreeNode& node = treeModel().node(session_->currentNode());
  // Only "ON1" and "ON2" nodes have their record rebuilt. On a length error, text 201 is shown and
  // the tag is kept; an empty rebuild also keeps the old tag.
  if (node.marker() != "ON1" && node.marker() != "ON2") return;
  bool lengthError = false;
  const std::string rebuilt = host_->rebuiltTag(node.tag, lengthError);
  if (lengthError) {
    message(RE(201));
    return;
  }
  if (!rebuilt.empty()) node.tag = rebuilt;
}

}  // namespace orv
