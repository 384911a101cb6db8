// The online file: the lock and unsaved-changes pictures, Open / Save / Save as, and the
// Functions menu operations that move configurations between the bus, the online file and
// the configuration files of the working folder.
#include "shell/FileCommands.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "files/ModuleOperations.h"
#include "files/Transfer.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "scan/BusScan.h"
#include "shell/EditorHost.h"
#include "shell/Session.h"
#include "shell/StatusPanels.h"
#include "text/Texts.h"
#include "tree/NodeKind.h"
#include "tree/ui/DeviceTreeView.h"
#include "widgets/NamedControls.h"
#include "widgets/QtText.h"

namespace orv {

// Only references are kept to the session, online file, pending changes, status panels and tree
// view, so each must outlive these commands. The window callbacks are moved in.
FileCommands::FileCommands(Session& session, OnlineFile& file, PendingChanges& pending,
                           StatusPanels& status, DeviceTreeView& tree, Window window)
    : session_(session),
      file_(file),
      pending_(pending),
      status_(status),
      tree_(tree),
      window_(std::move(window)) {}

// The cast yields nullptr when the name is missing or names something that is not a widget.
QWidget* FileCommands::widget(const char* name) const {
  return qobject_cast<QWidget*>(findNamed(window_.widget, name));
}

// Runs once a file has gone online: the save, save-as and export entries stay disabled until then.
void FileCommands::enableFileEntries() {
  for (const char* name : {"menUloz", "menUlozAs", "menExport"})
    qobject_cast<QAction*>(findNamed(window_.widget, name))->setEnabled(true);
}

int FileCommands::addressMode() const {
  return session_.addressMode();
}

namespace {

std::filesystem::path fsPath(const QString& path) {
  return std::filesystem::path(path.toStdString());
}

}  // namespace

// Passing true makes the online file ask before it saves a changed configuration.
void FileCommands::offerToSaveOnlineFile() {
  SaveOrMarkConfigFile(true);
}

// The scan rebuilds the tree (not the archive variant) before every module is read again.
void FileCommands::rescanBus() {
  window_.scanBus(false);
  window_.readAllModules();
}

std::filesystem::path FileCommands::workingFolder() const {
  return file_.folder();
}

std::string FileCommands::shownRecord() const {
  return session_.currentRecord();
}

// A `window_.askText` hook replaces the input box when set. Cancelling gives nullopt, while an
// empty confirmed text is still returned as a value.
std::optional<std::string> FileCommands::askText(const std::string& label,
                                                 const std::string& proposal) {
  if (window_.askText) {
    const auto typed = window_.askText(qs(label), qs(proposal));
    return typed ? std::optional<std::string>(typed->toStdString()) : std::nullopt;
  }
  bool ok = false;
  const QString typed = QInputDialog::getText(window_.widget, window_.widget->windowTitle(),
                                              qs(label), QLineEdit::Normal, qs(proposal), &ok);
  return ok ? std::optional<std::string>(typed.toStdString()) : std::nullopt;
}

std::optional<QString> FileCommands::chooseFile(bool save, const QString& proposal) {
  if (window_.chooseFile) return window_.chooseFile(save, proposal);
  const QString filter = "Interface (*.zar)";
  // Replacing a file is asked in the program's own words (text 54).
  const QString chosen =
      save ? QFileDialog::getSaveFileName(window_.widget, {}, proposal, filter, nullptr,
                                          QFileDialog::DontConfirmOverwrite)
           : QFileDialog::getOpenFileName(window_.widget, {}, proposal, filter);
  // A cancelled dialog returns an empty name, which becomes nullopt.
  return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen);
}

void FileCommands::showFileState() {
  const OnlineFileState& s = file_.state();
  // The open lock shows whenever a file is online. The closed locks and the unsaved picture also
  // need that same online state.
  status_.openLock()->setVisible(s.online);
  // The locked flag itself does not lie on the visible bar; `Zamek2` is what the user sees.
  QWidget* zamek = widget("Zamek");
  zamek->setGeometry(0, 0, 0, 0);
  zamek->setVisible(s.online && s.locked);
  widget("Zamek2")->setVisible(s.online && s.locked);
  status_.floppy()->setVisible(s.online && s.unsaved);
}

bool FileCommands::WriteConfigFile(const std::string& baseName) {
  // The shown node's unwritten-file flag is handed to the online file, which may clear it when
  // writing. The result is copied back so the pending pictures, refreshed next, match it.
  file_.state().pendingFile = pending_.file;
  const bool written = file_.WriteConfigFile(baseName);
  pending_.file = file_.state().pendingFile;
  window_.showPending();
  showFileState();
  return written;
}

OnlineFile::Outcome FileCommands::SaveOrMarkConfigFile(bool ask) {
  // The pending flag goes through the same round trip as in `WriteConfigFile`, so the pictures
  // agree with what the save or mark left.
  file_.state().pendingFile = pending_.file;
  const OnlineFile::Outcome outcome = file_.SaveOrMarkConfigFile(ask);
  pending_.file = file_.state().pendingFile;
  window_.showPending();
  showFileState();
  return outcome;
}

void FileCommands::lockClicked() {
  // The pictures are refreshed only when `toggleLock` reports that the lock changed.
  if (file_.toggleLock()) showFileState();
}

void FileCommands::sendToOnline(int fileNode) {
  DeviceTree& model = session_.tree();
  if (!model.valid(fileNode)) return;
  // A file already online is saved first (asking). The archive rescan renumbers the tree, so the
  // chosen node is found again by its full path. For example, a file at node 7 may be node 5
  // afterwards. If no node has the path any more, nothing is sent.
  if (file_.treeHoldsOnlineFile()) {
    SaveOrMarkConfigFile(true);
    const std::string path = model.fullPath(fileNode);
    window_.scanBus(true);
    // Zero doubles as the loop's stop condition, so the first node whose path matches wins.
    fileNode = 0;
    for (int i = 1; i <= model.count() && fileNode == 0; ++i)
      if (model.fullPath(i) == path) fileNode = i;
    if (fileNode == 0) return;
  }
  // Editors leave their module before the send, and are reset only when the send reports it was
  // done.
  window_.leaveEditors();
  const SendOnlineResult result = orv::sendOnline(model, fileNode);
  if (!result.done) return;
  // The editors show nothing until the root is handled as a selection.
  session_.setCurrentNode(0);
  window_.hideEditors();
  pending_ = {};
  window_.showPending();
  file_.opened();
  showFileState();
  // Outside the maker edition, the archive branch is removed before the view is rebuilt.
  if (!session_.makerEdition()) model.remove(model.findKey(kArchiveRootKey));
  tree_.rebuild();
  window_.showAfterRebuild(1);
  window_.readAllModules();
  enableFileEntries();
}

void FileCommands::OtevriSoubor(const QString& path) {
  const QString unquoted = qs(unquotedPath(path.toStdString()));
  // Nothing happens unless the unquoted path exists and its folder can become the current
  // directory. The archive scan then lists that folder, and the file's node is looked up by its
  // base name.
  if (!FileExist(fsPath(unquoted))) return;
  const QFileInfo file(unquoted);
  if (!QDir::setCurrent(file.absolutePath())) return;
  window_.scanBus(true);
  const int node = findArchiveFile(session_.tree(), configBaseName(fsPath(file.fileName())));
  if (node == 0) return;
  // The node is selected without selection handling, so the tree shows it before `sendToOnline`
  // takes over.
  window_.selectQuietly(node);
  sendToOnline(node);
}

void FileCommands::openCommand() {
  SaveOrMarkConfigFile(true);
  std::optional<QString> chosen;
  // The dialog reopens until an existing file is chosen; cancelling ends the command.
  do {
    chosen = chooseFile(false, {});
    if (!chosen) return;
  } while (!FileExist(fsPath(*chosen)));
  OtevriSoubor(*chosen);
}

void FileCommands::saveCommand() {
  // Without an online file there is no base name to save under, so Save behaves as Save as.
  if (!file_.treeHoldsOnlineFile()) return saveAsCommand();
  WriteConfigFile(file_.baseName());
}

void FileCommands::saveAsCommand() {
  const DeviceTree& model = session_.tree();
  const std::string proposal = model.count() > 0 ? model.node(1).text : std::string();
  const auto chosen = chooseSaveAsPath(
      [this](const std::string& offered) -> std::optional<std::filesystem::path> {
        const auto path = chooseFile(true, qs(offered));
        if (!path) return std::nullopt;
        return fsPath(*path);
      },
      session_.prompt(), proposal);
  if (!chosen) return;
  // The written base is the chosen folder joined with the chosen name's configuration base name.
  // After a successful write, the file is opened so it goes online.
  const std::filesystem::path base = chosen->parent_path() / configBaseName(*chosen);
  if (!WriteConfigFile(base.string())) return;
  OtevriSoubor(qs(chosen->string()));
}

std::optional<TransferSummary> FileCommands::transferOnlineFile() {
  DeviceTree& model = session_.tree();
  if (!file_.treeHoldsOnlineFile()) return std::nullopt;
  TransferSummary summary;
  // The bar counts modules; each advances it as its writes go out.
  constexpr int kSteps = 100;
  // Each module gets 100 steps, and a count of zero still gives a maximum of 100. For example,
  // with 4 modules, 2 done and 3 of 6 writes made, the bar stands at 250 of 400.
  const int total = std::max(1, NodeTag::countOf(model.node(1).tag));
  window_.progress(total * kSteps, 0);
  int done = 0;
  // The write operation spans the whole loop, so every module's journal entry belongs to one
  // transfer.
  WriteOperation op(session_.writeGuard(), operation::kTransfer);
  for (int node : transferNodes(model)) {
    const std::string record = model.node(node).record();
    const std::string serial = field(record, kSerialPos, kSerialWidth);
    const TransferOutcome outcome =
        transferModule(session_.link(), record, [this, total, done](int written, int writes) {
          window_.progress(total * kSteps,
                           done * kSteps + (writes ? written * kSteps / writes : 0));
        });
    if (outcome.result == TransferResult::NotOnBus) session_.prompt().message(RE(97) + serial);
    // What a written module holds now is the record: the journal's entry is complete.
    if (outcome.result == TransferResult::Written) op.known(serial, record);
    summary.add(serial, outcome);
    ++done;
    window_.progress(total * kSteps, done * kSteps);
  }
  // The bar is reset once all modules are handled.
  window_.progress(total * kSteps, 0);
  return summary;
}

void FileCommands::saveToNewFile() {
  const DeviceTree& model = session_.tree();
  const std::string proposal = model.count() > 0 ? model.node(1).text : std::string();
  const std::filesystem::path folder = file_.folder();
  const auto name =
      askNewName([this](const std::string& label,
                        const std::string& offered) { return askText(label, offered); },
                 session_.prompt(), proposal,
                 [&folder](const std::string& n) { return FileExist(configFilePath(folder, n)); });
  if (!name) return;
  if (!WriteConfigFile(*name)) return;
  // Only after a successful write is the tree rescanned, so the new file appears in it.
  window_.scanBus(false);
}

void FileCommands::sendToArchive() {
  SaveOrMarkConfigFile(true);
  window_.scanBus(false);
  window_.readAllModules();
}

void FileCommands::deleteOnlineFile() {
  if (!file_.treeHoldsOnlineFile()) return;
  // When the delete is declined or fails, the tree is left unscanned.
  if (!orv::deleteOnlineFile(file_.baseName(), file_.folder(), session_.prompt())) return;
  window_.scanBus(false);
  window_.readAllModules();
}

bool FileCommands::finishSerialEdit(int node, const std::string& text) {
  const SerialChange change = changeSerialNumber(session_.tree(), node, text);
  // A refused number is reported, and the node is refreshed so its old text comes back in the
  // tree.
  if (change.result == SerialChange::Result::Refused) {
    session_.prompt().message(RE(change.message));
    tree_.refreshNode(node);
    return false;
  }
  window_.showSerial(qs(text));
  // A serial bound to another node changes the tree's shape: it is rebuilt, and `change.node` is
  // shown afresh. Otherwise, only the edited node is redrawn.
  if (change.result == SerialChange::Result::Bound) {
    tree_.rebuild();
    session_.setCurrentNode(0);
    pending_ = {};
    window_.showAfterRebuild(change.node);
  } else {
    tree_.refreshNode(change.node);
  }
  // The change is saved or marked without asking.
  SaveOrMarkConfigFile(false);
  window_.treeChanged();
  return true;
}

void FileCommands::removeInterfaceNode(int node) {
  // `removeInterface` returns the node to show next. Editors are left and the pending state is
  // cleared before the rebuild, because the old node numbers no longer hold.
  const int next = removeInterface(session_.tree(), node);
  window_.leaveEditors();
  session_.setCurrentNode(0);
  pending_ = {};
  tree_.rebuild();
  window_.showAfterRebuild(next);
  SaveOrMarkConfigFile(false);
  window_.treeChanged();
}

std::optional<std::string> FileCommands::chooseConfigFile(bool save, const std::string& proposal) {
  const auto chosen = chooseFile(save, qs(proposal));
  return chosen ? std::optional<std::string>(chosen->toStdString()) : std::nullopt;
}

bool FileCommands::replaceOnlineRecords(const std::vector<std::string>& records) {
  DeviceTree& model = session_.tree();
  if (!file_.treeHoldsOnlineFile()) return false;
  const int current = session_.currentNode();
  bool replaced = false;
  bool shownReplaced = false;
  for (const std::string& record : records) {
    const std::string serial = field(record, kSerialPos, kSerialWidth);
    // Only the first on-line node with the record's serial takes it. A record whose serial matches
    // no node is skipped.
    for (int i = 1; i <= model.count(); ++i) {
      TreeNode& node = model.node(i);
      if (!inOnLineView(nodeKindOf(node.tag)) || NodeTag::serialOf(node.tag) != serial) continue;
      // The node keeps its marker, and everything after it becomes the new record.
      node.tag = node.marker() + record;
      tree_.refreshNode(i);
      replaced = true;
      shownReplaced = shownReplaced || i == current;
      break;
    }
  }
  // Nothing replaced means nothing is saved or marked.
  if (!replaced) return false;
  // The editors show the new record before the file is written from them.
  if (shownReplaced) {
    // Resetting the current node first makes `showAfterRebuild` load the shown node again instead
    // of treating it as unchanged.
    session_.setCurrentNode(0);
    pending_ = {};
    window_.showAfterRebuild(current);
  }
  SaveOrMarkConfigFile(false);
  window_.treeChanged();
  return true;
}

}  // namespace orv
