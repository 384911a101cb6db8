// The online file: the lock and unsaved-changes pictures, Open / Save / Save as, and the
// Functions menu operations that move configurations between the bus, the online file and
// the configuration files of the working folder.
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>

#include "editors/HeaderPanel.h"
#include "files/ModuleOperations.h"
#include "files/Transfer.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "shell/MainWindow.h"
#include "shell/StatusPanels.h"
#include "startup/BusScan.h"
#include "startup/NodeKind.h"
#include "text/Texts.h"
#include "widgets/QtText.h"

namespace orv {
namespace {

// QString::toStdString gives UTF-8, so the path is built from UTF-8 bytes.
std::filesystem::path fsPath(const QString& path) {
  return std::filesystem::path(path.toStdString());
}

}  // namespace

QString MainWindow::programFolder() const {
  // The environment's folder wins, and an empty one falls back to the folder of the running
  // executable.
  return env_.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : env_.programFolder;
}

void MainWindow::offerToSaveOnlineFile() {
  // Passes true, so the user is asked before anything is saved.
  SaveOrMarkConfigFile(true);
}

void MainWindow::rescanBus() {
  scanBus(false);
  readAllModules();
}

std::filesystem::path MainWindow::workingFolder() const {
  return onlineFile_->folder();
}

std::string MainWindow::shownRecord() const {
  return session_->currentRecord();
}

// When the environment supplies askText, it replaces the dialog. nullopt means the user cancelled;
// an accepted empty text comes back as an empty string, not as nullopt.
std::optional<std::string> MainWindow::askText(const std::string& label,
                                               const std::string& proposal) {
  if (env_.askText) {
    const auto typed = env_.askText(qs(label), qs(proposal));
    return typed ? std::optional<std::string>(typed->toStdString()) : std::nullopt;
  }
  bool ok = false;
  const QString typed =
      QInputDialog::getText(this, windowTitle(), qs(label), QLineEdit::Normal, qs(proposal), &ok);
  return ok ? std::optional<std::string>(typed.toStdString()) : std::nullopt;
}

// The environment's chooser wins when it is set. With the dialog, a cancel gives an empty name,
// which becomes nullopt.
std::optional<QString> MainWindow::chooseFile(bool save, const QString& proposal) {
  if (env_.chooseFile) return env_.chooseFile(save, proposal);
  const QString filter = "Interface (*.zar)";
  // Replacing a file is asked in the program's own words (text 54).
  const QString chosen = save ? QFileDialog::getSaveFileName(this, {}, proposal, filter, nullptr,
                                                             QFileDialog::DontConfirmOverwrite)
                              : QFileDialog::getOpenFileName(this, {}, proposal, filter);
  return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen);
}

void MainWindow::showFileState() {
  const OnlineFileState& s = onlineFile_->state();
  // The open-lock picture shows whenever the file is online; the floppy only shows when it is also
  // unsaved.
  status_->openLock()->setVisible(s.online);
  // The locked flag itself does not lie on the visible bar; `Zamek2` is what the user sees.
  QWidget* zamek = widget("Zamek");
  // Kept at zero size, so only its visibility carries the state.
  zamek->setGeometry(0, 0, 0, 0);
  zamek->setVisible(s.online && s.locked);
  widget("Zamek2")->setVisible(s.online && s.locked);
  status_->floppy()->setVisible(s.online && s.unsaved);
}

bool MainWindow::WriteConfigFile(const std::string& baseName) {
  // pending_.file is copied into the online file's state before the write and read back after it,
  // because the write may clear it. The pending and file pictures are then redrawn to match.
  onlineFile_->state().pendingFile = pending_.file;
  const bool written = onlineFile_->WriteConfigFile(baseName);
  pending_.file = onlineFile_->state().pendingFile;
  showPending();
  showFileState();
  return written;
}

OnlineFile::Outcome MainWindow::SaveOrMarkConfigFile(bool ask) {
  // The same copy in and out of pending_.file as in WriteConfigFile; the outcome is passed on to
  // the caller.
  onlineFile_->state().pendingFile = pending_.file;
  const OnlineFile::Outcome outcome = onlineFile_->SaveOrMarkConfigFile(ask);
  pending_.file = onlineFile_->state().pendingFile;
  showPending();
  showFileState();
  return outcome;
}

void MainWindow::lockClicked() {
  // The pictures are redrawn only when toggleLock reports a change.
  if (onlineFile_->toggleLock()) showFileState();
}

void MainWindow::sendToOnline(int fileNode) {
  DeviceTree& model = treeModel();
  if (!model.valid(fileNode)) return;
  // When an online file is already held, the user is offered to save it, and then the bus scan
  // renumbers the nodes. The file node is therefore found again by its full path, with the first
  // match from node 1 up; if it is gone, nothing is sent.
  if (onlineFile_->treeHoldsOnlineFile()) {
    SaveOrMarkConfigFile(true);
    const std::string path = model.fullPath(fileNode);
    scanBus(true);
    fileNode = 0;
    for (int i = 1; i <= model.count() && fileNode == 0; ++i)
      if (model.fullPath(i) == path) fileNode = i;
    if (fileNode == 0) return;
  }
  host_->leave();
  // Not done: the tree, editors and state are left as they are.
  const SendOnlineResult result = orv::sendOnline(model, fileNode);
  if (!result.done) return;
  // The editors show nothing until the root is handled as a selection.
  session_->setCurrentNode(0);
  area_.ram->hide();
  area_.ulozFr->hide();
  pending_ = {};
  showPending();
  onlineFile_->opened();
  showFileState();
  if (!makerEdition()) model.remove(model.findKey(kArchiveRootKey));
  tree()->rebuild();
  rememberedIndex_ = 0;
  // rememberedIndex_ was set to 0 so that Tre_NodeClick(1) is not skipped as a click on the node
  // already shown.
  selectQuietly(1);
  Tre_NodeClick(1);
  readAllModules();
  for (const char* name : {"menUloz", "menUlozAs", "menExport"}) action(name)->setEnabled(true);
}

void MainWindow::OtevriSoubor(const QString& path) {
  const QString unquoted = qs(unquotedPath(path.toStdString()));
  // Surrounding quotes are stripped first, and a missing file ends the call.
  if (!FileExist(fsPath(unquoted))) return;
  const QFileInfo file(unquoted);
  // The process's current folder becomes the file's folder before the bus scan; a failure to
  // change it ends the call.
  if (!QDir::setCurrent(file.absolutePath())) return;
  scanBus(true);
  const int node = findArchiveFile(treeModel(), configBaseName(fsPath(file.fileName())));
  // 0 means no archive node carries the file's base name.
  if (node == 0) return;
  selectQuietly(node);
  sendToOnline(node);
}

void MainWindow::openCommand() {
  SaveOrMarkConfigFile(true);
  std::optional<QString> chosen;
  // The chooser is shown again until an existing file is picked; a cancel ends the loop and the
  // command.
  do {
    chosen = chooseFile(false, {});
    if (!chosen) return;
  } while (!FileExist(fsPath(*chosen)));
  OtevriSoubor(*chosen);
}

void MainWindow::saveCommand() {
  // With no online file in the tree there is no name to save under, so Save as is used.
  if (!onlineFile_->treeHoldsOnlineFile()) return saveAsCommand();
  WriteConfigFile(onlineFile_->baseName());
}

void MainWindow::saveAsCommand() {
  const DeviceTree& model = treeModel();
  const std::string proposal = model.count() > 0 ? model.node(1).text : std::string();
  const auto chosen = chooseSaveAsPath(
      [this](const std::string& offered) -> std::optional<std::filesystem::path> {
        const auto path = chooseFile(true, qs(offered));
        if (!path) return std::nullopt;
        return fsPath(*path);
      },
      session_->prompt(), proposal);
  if (!chosen) return;
  // The file is written under the chosen folder with configBaseName of the chosen path, then
  // opened so that it becomes the online file.
  const std::filesystem::path base = chosen->parent_path() / configBaseName(*chosen);
  if (!WriteConfigFile(base.string())) return;
  OtevriSoubor(qs(chosen->string()));
}

std::optional<TransferSummary> MainWindow::transferOnlineFile() {
  DeviceTree& model = treeModel();
  if (!onlineFile_->treeHoldsOnlineFile()) return std::nullopt;
  TransferSummary summary;
  // The bar counts modules; each advances it as its writes go out.
  constexpr int kSteps = 100;
  // Each module gets 100 steps of the bar, and the total comes from node 1's tag, at least 1. For
  // example, with 3 modules and 5 of 20 writes done on the second, the value is 100 + 5*100/20 =
  // 125 of 300. The writes check avoids a division by zero.
  const int total = std::max(1, NodeTag::countOf(model.node(1).tag));
  setProgress(total * kSteps, 0);
  int done = 0;
  for (int node : transferNodes(model)) {
    const std::string record = model.node(node).record();
    const std::string serial = field(record, kSerialPos, kSerialWidth);
    const TransferOutcome outcome =
        transferModule(link(), record, [this, total, done](int written, int writes) {
          setProgress(total * kSteps, done * kSteps + (writes ? written * kSteps / writes : 0));
        });
    // A module not on the bus gets text 97 with its serial, but it is still added to the summary
    // and counted.
    if (outcome.result == TransferResult::NotOnBus) message(RE(97) + serial);
    summary.add(serial, outcome);
    ++done;
    setProgress(total * kSteps, done * kSteps);
  }
  setProgress(total * kSteps, 0);
  return summary;
}

void MainWindow::saveToNewFile() {
  const DeviceTree& model = treeModel();
  const std::string proposal = model.count() > 0 ? model.node(1).text : std::string();
  const std::filesystem::path folder = onlineFile_->folder();
  // The name is asked with node 1's text proposed. A name is taken as already in use when its
  // configuration file exists in the online file's folder.
  const auto name =
      askNewName([this](const std::string& label,
                        const std::string& offered) { return askText(label, offered); },
                 session_->prompt(), proposal,
                 [&folder](const std::string& n) { return FileExist(configFilePath(folder, n)); });
  if (!name) return;
  if (!WriteConfigFile(*name)) return;
  scanBus(false);
}

void MainWindow::sendToArchive() {
  SaveOrMarkConfigFile(true);
  scanBus(false);
  readAllModules();
}

void MainWindow::deleteOnlineFile() {
  if (!onlineFile_->treeHoldsOnlineFile()) return;
  // A refused or failed deletion leaves the bus unscanned.
  if (!orv::deleteOnlineFile(onlineFile_->baseName(), onlineFile_->folder(), session_->prompt()))
    return;
  scanBus(false);
  readAllModules();
}

bool MainWindow::finishSerialEdit(int node, const std::string& text) {
  const SerialChange change = changeSerialNumber(treeModel(), node, text);
  // A refused change shows its message and redraws the node with its old text; false goes back to
  // the caller.
  if (change.result == SerialChange::Result::Refused) {
    message(RE(change.message));
    tree()->refreshNode(node);
    return false;
  }
  header()->serial()->setText(qs(text));
  // A bound change rebuilds the tree, so the state is reset and change.node is selected anew.
  // Otherwise only that node is redrawn.
  if (change.result == SerialChange::Result::Bound) {
    tree()->rebuild();
    session_->setCurrentNode(0);
    pending_ = {};
    rememberedIndex_ = 0;
    selectQuietly(change.node);
    Tre_NodeClick(change.node);
  } else {
    tree()->refreshNode(change.node);
  }
  SaveOrMarkConfigFile(false);
  treeChanged();
  return true;
}

void MainWindow::removeInterfaceNode(int node) {
  // next is the node to show afterwards; 0 leaves nothing selected.
  const int next = removeInterface(treeModel(), node);
  host_->leave();
  session_->setCurrentNode(0);
  pending_ = {};
  tree()->rebuild();
  rememberedIndex_ = 0;
  if (next != 0) {
    selectQuietly(next);
    Tre_NodeClick(next);
  }
  SaveOrMarkConfigFile(false);
  treeChanged();
}

}  // namespace orv
