// Selecting tree nodes, showing a node's record in the editors and the transfer buttons.
#include "shell/ModuleView.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "editors/ui/HeaderPanel.h"
#include "editors/ui/LevelPanel.h"
#include "link/Frame.h"
#include "records/ModelTraits.h"
#include "records/ModuleCodec.h"
#include "records/ModuleReader.h"
#include "records/ModuleValues.h"
#include "records/RecordLayout.h"
#include "scan/BusScan.h"
#include "scan/ReadAllModules.h"
#include "scan/TreeTexts.h"
#include "shell/Session.h"
#include "shell/StatusPanels.h"
#include "shell/WorkArea.h"
#include "text/Texts.h"
#include "tree/NodeKind.h"
#include "tree/PanelSets.h"
#include "tree/ui/DeviceTreeView.h"
#include "widgets/NamedControls.h"
#include "widgets/QtText.h"

namespace orv {
namespace {

// Stored in rememberedIndex_ after a download forced from Tre_NodeClick. It lasts only if showing
// the clicked node rebuilt the tree; otherwise the clicked index replaces it.
constexpr int kAfterForcedDownload = 99999;

}  // namespace

ModuleView::ModuleView(Session& session, EditorHost& host, WorkArea& area, StatusPanels& status,
                       ToolRegistry& tools, QTimer& refresh, Hooks hooks)
    : session_(&session),
      host_(&host),
      area_(area),
      status_(&status),
      tools_(tools),
      tblik_(&refresh),
      hooks_(std::move(hooks)) {
  // The three transfer buttons are found by object name. Each click calls its member handler, and
  // area_.ulozFr is the connection context, so Qt drops the connections when that frame is
  // destroyed.
  const struct {
    const char* name;
    void (ModuleView::*handler)();
  } buttons[] = {{"Obnovit", &ModuleView::Obnovit},
                 {"Obnovit2", &ModuleView::Obnovit2},
                 {"Uloz", &ModuleView::Uloz}};
  for (const auto& b : buttons)
    QObject::connect(qobject_cast<QPushButton*>(widget(b.name)), &QPushButton::clicked,
                     area_.ulozFr, [this, h = b.handler] { (this->*h)(); });
  // The buttons start out matching pending_ before any node is shown.
  showPending();
}

DeviceTree& ModuleView::treeModel() const {
  return session_->tree();
}
DeviceTreeView* ModuleView::tree() const {
  return area_.tree;
}
Link& ModuleView::link() const {
  return session_->link();
}
bool ModuleView::makerEdition() const {
  return session_->makerEdition();
}
HeaderPanel* ModuleView::header() const {
  return host_->header();
}
LevelPanel* ModuleView::level() const {
  return host_->find<LevelPanel>();
}
// widget searches only the work area, while action searches from its top-level window.
QWidget* ModuleView::widget(const char* name) const {
  return qobject_cast<QWidget*>(findNamed(area_.area, name));
}
QAction* ModuleView::action(const char* name) const {
  return qobject_cast<QAction*>(findNamed(area_.area->window(), name));
}
void ModuleView::setProgress(int maximum, int value) {
  status_->showProgress(maximum, value);
}
void ModuleView::message(const std::string& text) {
  session_->prompt().message(text);
}

void ModuleView::showPending() {
  pending_.apply(widget("PrenSouJed(0)"), widget("PrenSouJed(1)"), widget("Uloz"));
}

// rememberedIndex_ is cleared first so that the same-node check in Tre_NodeClick cannot skip
// showing the node again. Node 0 means nothing is selected.
void ModuleView::showAfterRebuild(int node) {
  rememberedIndex_ = 0;
  if (node == 0) return;
  selectQuietly(node);
  Tre_NodeClick(node);
}

// When the branch that closes is the parent or grandparent of the current node, the selection
// moves to it. For example, with current node 12, parent 5 and grandparent 2, closing 5 or 2
// selects that node; closing any other node changes nothing.
void ModuleView::branchClosed(int closed) {
  const DeviceTree& model = treeModel();
  const int current = session_->currentNode();
  if (!model.valid(current) || !model.valid(closed)) return;
  const int parent = model.node(current).parent;
  if (closed == parent || (model.valid(parent) && closed == model.node(parent).parent))
    tree()->selectNode(closed);
}

void ModuleView::popupAt(const QPoint& at) {
  auto* popup = qobject_cast<QMenu*>(findNamed(area_.area->window(), "MenPop"));
  // The popup appears only in the maker edition and only while its menu is enabled.
  if (!makerEdition() || !popup->isEnabled()) return;
  // Never while the control unit's "Set" mode is on.
  if (auto* set = qobject_cast<QAbstractButton*>(widget("OVLUka")); set && set->isChecked()) return;
  popupSetup(tree()->currentNode());
  // The point arrives in viewport coordinates and is mapped to screen coordinates for the menu.
  popup->popup(tree()->viewport()->mapToGlobal(at));
}

void ModuleView::retitle() {
  const int node = session_->currentNode();
  // Does nothing while the module frame is hidden. The off-line suffix follows the node's picture,
  // as applyTitle does.
  if (area_.ram->isHidden() || !treeModel().valid(node)) return;
  const std::string record = treeModel().node(node).record();
  const ModuleTitle t = Titul(fromModel(record));
  if (t.caption)
    area_.ram->setTitle(qs(*t.caption) +
                        (shownOffLine(treeModel().node(node).picture) ? kOffLineSuffix : ""));
}

void ModuleView::Tre_NodeClick(int index) {
  // selecting_ is set only by selectQuietly, so selections made by the code itself return here at
  // once. treePick may take the click first.
  if (selecting_ || !treeModel().valid(index)) return;
  if (area_.treePick && area_.treePick(index)) return;
  popupSetup(index);
  // Clicking the node already shown only refreshes the popup state.
  if (index == rememberedIndex_) return;
  host_->leave();

  // A module left with changes that were not downloaded.
  const int current = session_->currentNode();
  const NodeKind currentKind = nodeKindOf(session_->currentMarker());
  // The question comes only for a node shown in the on-line view with pending edits. An on-line
  // record with a module whose only pending change is for the module is passed over.
  if (pending_.any() && session_->hasCurrentNode() && inOnLineView(currentKind) &&
      !(!pending_.file && currentKind == NodeKind::OnLineRecordWithModule)) {
    tblik_->stop();
    // Cancel, the default, loses nothing: the edits stay and so does the module.
    const Answer a =
        session_->prompt().askWithDefault(RE(133), Buttons::YesNoCancel, Answer::Cancel);
    if (a == Answer::Cancel) {
      // The tree already moved to the clicked item, so the shown node is selected again. The
      // deferred check repeats this after the mouse press, unless another node became current
      // meanwhile.
      selectQuietly(current);
      // A mouse press selects the clicked item after its current-item change was handled:
      // once the press is over, the node that is shown is selected again.
      QTimer::singleShot(0, tree(), [this, current] {
        if (session_->currentNode() == current) selectQuietly(current);
      });
      tblik_->start();
      return;
    }
    // Yes downloads the edits of the node still shown: the selection returns to it for Uloz and
    // then moves on. No goes ahead and drops the edits.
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
  // treeRebuilds_ is compared before and after showNode to tell whether reading a module rebuilt
  // the tree.
  const int rebuilds = treeRebuilds_;
  showNode(index);
  if (treeRebuilds_ != rebuilds) {
    // Reading the module rebuilt the tree: the index names another node now.
    forgetShownModule();
    tblik_->start();
    return;
  }

  // Only a node that was shown without a rebuild becomes both remembered and current.
  rememberedIndex_ = index;
  showPending();
  session_->setCurrentNode(index);
  tblik_->start();
}

void ModuleView::selectQuietly(int index) {
  selecting_ = true;
  tree()->selectNode(index);
  selecting_ = false;
}

void ModuleView::popupSetup(int index) {
  if (!makerEdition() || !treeModel().valid(index)) return;
  tools_.nodeSelected(index);
  // The bus and file group nodes show no editor.
  const NodeKind kind = nodeKindOf(treeModel().node(index).tag);
  // These kinds also hide every editor panel, as showNode does for nodes that are not modules.
  if (kind == NodeKind::BusModelGroup || kind == NodeKind::BusRoot || kind == NodeKind::ArchiveFile)
    showPanelSet(kPanelsNone);
}

void ModuleView::Uloz() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  status_->setStatusText("Downloading to interface...");
  // The module is written first. If that fails, the file record is not rebuilt either, and the
  // pending marks stay.
  if (pending_.module && !downloadToModule()) {
    // Nothing was written: the edits stay, marked, to be downloaded once the journal allows.
    QApplication::restoreOverrideCursor();
    status_->setStatusText({});
    return;
  }
  if (pending_.file) {
    RebuildRecordFromEditors();
    // An unlocked online file is written now, a locked one marked as changed.
    hooks_.saveOnlineFile();
  }
  // After saving, the marks are cleared and the editors reload from the stored node, so they show
  // what was actually kept.
  host_->clearMarks();
  ReloadEditorsFromNode(session_->currentNode());
  tree()->setFocus();
  session_->addressConflicts();
  QApplication::restoreOverrideCursor();
  status_->setStatusText({});
  showPending();
}

void ModuleView::Obnovit() {
  if (!session_->hasCurrentNode()) return;
  host_->leave();  // a row on line gets back what it held before it is shown again
  // The editors go back to the node's stored record, dropping the edits. The file then matches the
  // editors, so the file flag is cleared.
  Tag_ZTaguDoFramu(treeModel().node(session_->currentNode()).tag);
  Zmena(true);
  pending_.file = false;
  showPending();
}

void ModuleView::Obnovit2() {
  if (!session_->hasCurrentNode()) return;
  host_->leave();
  // Loads the module's current values into the editors. An empty result means the read failed, and
  // nothing is changed. pending_.file is left alone, because the module may differ from the file.
  const std::string read = Tag_ZeZarizeniDoTagu(link(), session_->prompt(),
                                                moduleRef(treeModel(), session_->currentNode()));
  if (read.empty()) return;
  Tag_ZTaguDoFramu(read);  // the previous values stay: module differences show as changes
  Zmena(true);
}

void ModuleView::applyTitle(const std::string& record, int picture) {
  const ModuleTitle t = Titul(fromModel(record));
  if (t.cataloguePrefix) header()->prefix()->setText(qs(*t.cataloguePrefix));
  if (t.addressRange) header()->setAddressRange(*t.addressRange);
  if (t.caption) {
    // An off-line module gets a red caption with the suffix; otherwise the caption takes the
    // window's button-text colour.
    const bool offLine = shownOffLine(picture);
    area_.ram->setTitle(qs(*t.caption) + (offLine ? kOffLineSuffix : ""));
    QPalette pal = area_.ram->palette();
    pal.setColor(
        QPalette::WindowText,
        offLine ? QColor(Qt::red) : area_.ram->window()->palette().color(QPalette::ButtonText));
    area_.ram->setPalette(pal);
  }
  // The serial label is taken from a fixed-width field of the record.
  header()->serial()->setText(qs(field(record, kSerialPos, kSerialWidth)));
  if (t.panelSet) showPanelSet(*t.panelSet);
  if (t.hideSecondChannel) area_.stFr[2]->hide();
}

void ModuleView::showPanelSet(int set) {
  const PanelVisibility v = NastavAktivni(set);
  // A panel set that NastavAktivni does not know leaves every frame as it is.
  if (!v.known) return;
  area_.reFr->setVisible(v.relay);
  for (int i = 0; i < 4; ++i) area_.stFr[i]->setVisible(v.channelFrames[i]);
  host_->showPanelSet(set);
  if (v.levels) level()->setPanelSet(set);
  // With no panels shown, channel frames 1 and 2 get a numbered generic title.
  if (set == kPanelsNone) {
    area_.stFr[1]->setTitle("   1. " + qs(RE(91)));
    area_.stFr[2]->setTitle("   2. " + qs(RE(91)));
  }
  if (v.relayout) layOut();
}

void ModuleView::showNode(int index) {
  DeviceTree& model = treeModel();
  if (!model.valid(index)) return;
  const TreeNode& node = model.node(index);
  const NodeKind kind = nodeKindOf(node.tag);
  WorkArea& a = area_;
  if (isModule(kind)) {
    a.popisUvod->clear();
    // The current node is set before the editors are filled, for every module kind.
    session_->setCurrentNode(index);
    // A file record is shown read-only: the frame is disabled and the transfer panel hidden.
    if (kind == NodeKind::FileRecord) {
      a.ram->setEnabled(false);
      for (const char* name : {"Obnovit", "Obnovit2"}) widget(name)->hide();
      a.ulozFr->hide();
      // A record whose module is on the bus: previous values from the module itself, so that
      // every difference between file and module shows as a change.
      std::string reference = node.tag;
      const bool present = presentModulePicture(node.picture);
      if (present) {
        reference = Tag_ZeZarizeniDoTagu(link(), session_->prompt(), moduleRef(model, index));
        if (reference.empty()) return showUnread();
      }
      Tag_KontrolaZmen(reference);
      Tag_ZTaguDoFramu(model.node(index).tag);
      showUnitFlags(index, present);
    } else {
      a.ulozFr->show();
      widget("Obnovit")->show();
      widget("Obnovit2")->setVisible(kind == NodeKind::OnLineRecordWithModule);
      a.ram->setEnabled(true);
      // pending_.module tells Uloz to write the module. A record without a module on the bus turns
      // it off, so saving writes only the file.
      pending_.module = true;
      if (kind == NodeKind::OnLineRecordWithoutModule) {
        pending_.module = false;
        Tag_KontrolaZmen(node.tag);
        Tag_ZTaguDoFramu(node.tag);
        showUnitFlags(index, false);
      } else if (kind == NodeKind::OnLineRecordWithModule) {
        // A record of the on-line file: marked against what the module holds now, so that a
        // download makes the module match the file. The file's record stays as it is.
        const std::string reference =
            Tag_ZeZarizeniDoTagu(link(), session_->prompt(), moduleRef(model, index));
        if (reference.empty()) return showUnread();
        Tag_KontrolaZmen(reference);
        Tag_ZTaguDoFramu(model.node(index).tag);
        showUnitFlags(index, true);
      } else {
        // The remaining module kinds read through ReloadEditorsFromNode, and a failed read shows
        // the unread state.
        if (!ReloadEditorsFromNode(index)) return showUnread();
        showUnitFlags(index, true);
      }
    }
    a.ram->show();
    pending_.file = false;
    showPending();
    layOut();
    return;
  }
  a.ram->hide();
  a.ulozFr->hide();
  showPanelSet(kPanelsNone);
  // Roots and archive files take their count from the tag, while model groups count their
  // children. Every count gets a trailing space except the bus model group's.
  if (kind == NodeKind::BusRoot || kind == NodeKind::OnLineFileRoot) {
    a.popisUvod->setText(qs(DeviceCountText(NodeTag::countOf(node.tag)) + " "));
  } else if (kind == NodeKind::ArchiveFile) {
    // The file name is relative to the current folder. The closing parenthesis inside the date
    // format closes the one opened before RE(151).
    const QString file = QString::fromStdString(node.text) + ".zar";
    a.popisUvod->setText(qs(DeviceCountText(NodeTag::countOf(node.tag)) + " \n(" + RE(151)) +
                         QFileInfo(file).lastModified().toString("d.M.yy h:mm)"));
  } else if (kind == NodeKind::FileModelGroup || kind == NodeKind::AddedModelGroup ||
             kind == NodeKind::BusModelGroup) {
    a.popisUvod->setText(qs(DeviceCountText(model.childCount(index))) +
                         (kind == NodeKind::BusModelGroup ? "" : " "));
  } else if (kind == NodeKind::ArchiveRoot) {
    a.popisUvod->setText(qs(RE(55)));
  } else {
    a.popisUvod->setText(qs(node.tag));
  }
}

void ModuleView::showUnitFlags(int index, bool query) {
  const DeviceTree& model = treeModel();
  std::string answer;
  // The module's header is queried only when asked and when the tag is at least 8 characters long,
  // so that it can hold a serial.
  if (query && model.valid(index) && model.node(index).tag.size() >= 8)
    answer = link().LinkQuery(headerQuery(NodeTag::serialOf(model.node(index).tag)), false);
  const bool isUnit =
      model.valid(index) && unitSettingsOf(decodeRecord(model.node(index).record())) != nullptr;
  // Records without unit settings show no flags (0). For a unit that is not queried, the empty
  // answer is passed to headerAnswerUnitFlags.
  header()->showUnitFlags(isUnit ? headerAnswerUnitFlags(answer) : 0);
}

}  // namespace orv
