/*
 * Runs the hand-off on the Qt side. FirmwareTool wires the menu entry to BurnProgramHandOff::start
 * with the selected node's record; start builds a HandOffSequence and run loops over it, letting
 * perform carry out each action against the main window, bus, prompt and port session. The loop is
 * left while the burn program runs, and the process's finished or failed-to-start signal advances
 * the sequence and calls run again. program_ carries the path from reading or choosing to running,
 * and lease_ holds the port from closing to reopening.
 */
#include "FirmwareTool.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QProcess>
#include <QTimer>

#include "firmware/BurnProgramIni.h"
#include "link/Link.h"
#include "link/Prompt.h"
#include "platform/ProgramFiles.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "scan/DataFolders.h"
#include "text/Texts.h"
#include "tree/BusServices.h"
#include "tree/DeviceTree.h"
#include "tree/NodeKind.h"

namespace orv {
namespace {

std::filesystem::path localPath(const QString& path) {
  // The local 8-bit file-name encoding pairs with the decodeName calls below, so paths survive the
  // round trip.
  return QFile::encodeName(path).toStdString();
}

bool isProgramFile(const QString& path) {
  const QFileInfo info(path);
  // The chooser result needs only isFile; a stored path must also be executable.
  return !path.isEmpty() && info.isFile() && info.isExecutable();
}

}  // namespace

BurnProgramHandOff::BurnProgramHandOff(const ToolContext& context, QObject* parent)
    : QObject(parent), context_(context) {
  setObjectName("FirmwareHandOff");
}

QString BurnProgramHandOff::settingsFolder() const {
  // The context's own folder function wins; otherwise the folder derives from the program folder,
  // or from an empty string when there is none.
  if (context_.userFilesFolder) return context_.userFilesFolder();
  return userFilesFolder(context_.programFolder ? context_.programFolder() : QString());
}

QString BurnProgramHandOff::settingsFile() const {
  return QDir(settingsFolder()).filePath(kBurnProgramSettingsFile);
}

QString BurnProgramHandOff::settingsFileToRead() const {
  // Before, the file lay beside the program, or in the user's configuration folder when the
  // program's folder could not be written.
  const QString program = context_.programFolder ? context_.programFolder() : QString();
  std::vector<std::filesystem::path> earlier{localPath(userConfigurationFolder())};
  // The earlier places go in as program folder first, then the user configuration folder.
  if (!program.isEmpty()) earlier.insert(earlier.begin(), localPath(program));
  return QFile::decodeName(
      userFileToRead(localPath(settingsFolder()), kBurnProgramSettingsFile, earlier).c_str());
}

void BurnProgramHandOff::start(const std::string& record) {
  // A second trigger while a hand-off runs is ignored.
  if (running()) return;
  const std::string model = field(record, kModelPos, kModelWidth);
  // The third character of the model field is the kind letter; a shorter model gives ' ', which
  // never equals kRewriteKind.
  const char kind = model.size() >= 3 ? model[2] : ' ';
  sequence_.emplace(kind, field(record, kSerialPos, kSerialWidth));
  run();
}

void BurnProgramHandOff::run() {
  while (sequence_) {
    const HandOffAction action = sequence_->current();
    if (action == HandOffAction::Finished) {
      sequence_.reset();
      emit finished();
      return;
    }
    perform(action);
    // Returns only while the sequence still waits at RunProgram; if the process's end has already
    // moved it on, the loop goes on.
    if (action == HandOffAction::RunProgram && sequence_ &&
        sequence_->current() == HandOffAction::RunProgram)
      return;  // the process's end continues the hand-off
  }
}

void BurnProgramHandOff::perform(HandOffAction action) {
  HandOffSequence& s = *sequence_;
  QMainWindow* window = context_.window;
  // Looked up by object name; without it, stopping and restarting the refresh are skipped.
  QTimer* refresh = window->findChild<QTimer*>("Tblik");
  switch (action) {
    case HandOffAction::ShowNotSupported:
    case HandOffAction::ShowSwitchFailed:
      if (action == HandOffAction::ShowSwitchFailed && refresh) refresh->start();
      // Both end the hand-off as a failure.
      context_.prompt->error(RE(s.text()));
      s.next();
      break;
    case HandOffAction::StopRefresh:
      if (refresh) refresh->stop();
      // Lets already queued events run before the request goes out.
      QCoreApplication::processEvents();
      s.next();
      break;
    case HandOffAction::SendRequest:
      // Each answer either ends the request step or makes the next pass send the following code.
      s.answer(context_.bus->query(s.request(), false));
      break;
    case HandOffAction::AskRunProgram:
      s.runProgram(context_.prompt->ask(RE(s.text()), Buttons::YesNo) == Answer::Yes);
      break;
    case HandOffAction::EndProgram:
      endProgram();
      s.next();
      break;
    case HandOffAction::ReadProgramPath:
      // A missing file or key gives an empty path, which fails isProgramFile and leads to the
      // dialog.
      program_ = QFile::decodeName(readBurnProgramPath(localPath(settingsFileToRead())).c_str());
      s.programFound(isProgramFile(program_));
      break;
    case HandOffAction::ChooseProgram: {
      const QString chosen = chooseProgram();
      // program_ changes only for an existing file; Cancel leads to EndProgram.
      if (!chosen.isEmpty() && QFileInfo(chosen).isFile()) program_ = chosen;
      s.programChosen(!chosen.isEmpty() && QFileInfo(chosen).isFile());
      break;
    }
    case HandOffAction::StoreProgramPath: {
      // A path that cannot be stored is asked for again next time; this run goes on with it.
      QDir().mkpath(settingsFolder());
      const std::string error = storeBurnProgramPath(localPath(settingsFile()),
                                                     QFile::encodeName(program_).toStdString());
      if (!error.empty()) context_.prompt->error(RE(74), error);
      s.next();
      break;
    }
    case HandOffAction::HideWindowClosePort:
      window->hide();
      if (context_.session) {
        // Held until ReopenPortShowWindow resets it; without a session the port is left alone.
        lease_ = context_.session->leasePort();
        lease_->closeForProgram();
      }
      s.next();
      break;
    case HandOffAction::RunProgram: {
      auto* process = new QProcess(this);
      process_ = process;
      process->setProgram(program_);
      process->setProcessChannelMode(QProcess::ForwardedChannels);
      // Both signals may call this, but only the first finds RunProgram current, so the sequence
      // advances once.
      const auto ended = [this, process] {
        process->deleteLater();
        if (!sequence_ || sequence_->current() != HandOffAction::RunProgram) return;
        sequence_->next();
        run();
      };
      connect(process, &QProcess::finished, this, ended);
      connect(process, &QProcess::errorOccurred, this, [ended](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) ended();
      });
      process->start();
      // Emitted right after start, before its outcome is known.
      emit programStarted();
      break;
    }
    case HandOffAction::ReopenPortShowWindow:
      lease_.reset();
      window->show();
      s.next();
      break;
    case HandOffAction::Reload:
      // Triggering the "Reset" action rescans the bus.
      if (QAction* reload = window->findChild<QAction*>("Reset")) reload->trigger();
      s.next();
      break;
    case HandOffAction::RestartRefresh:
      if (refresh) refresh->start();
      s.next();
      break;
    case HandOffAction::Finished:
      break;
  }
}

QString BurnProgramHandOff::chooseProgram() {
  if (choose_) return choose_();
#ifdef Q_OS_WIN
  const QString filter = "Program (*.exe *.com)";
#else
  const QString filter = "Program (*)";
#endif
  QFileDialog dialog(context_.window, QString(), QString(), filter);
  dialog.setFileMode(QFileDialog::ExistingFile);
#ifndef Q_OS_WIN
  // Directories stay listed for navigation next to executable files.
  dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::Executable | QDir::NoDotAndDotDot);
#endif
  // Cancel or an empty selection returns empty, which counts as no program chosen.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

void BurnProgramHandOff::endProgram() {
  // Closing asks nothing about downloads: the module is in its rewrite mode now.
  if (QWidget* bar = context_.window->findChild<QWidget*>("ULOZfr")) bar->hide();
  context_.window->close();
}

void FirmwareTool::createActions(const ToolContext& context) {
  context_ = context;
  handOff_ = new BurnProgramHandOff(context, context.window);
  QAction* entry = context.window->findChild<QAction*>("menPop_PrepisFirmware");
  if (!entry) return;
  QObject::connect(entry, &QAction::triggered, handOff_, [this] {
    const DeviceTree& tree = *context_.tree;
    // node_ comes from nodeSelected; an index the tree rejects is ignored.
    if (!tree.valid(node_)) return;
    const std::string& tag = tree.node(node_).tag;
    handOff_->start(NodeTag::recordOf(tag));
  });
}

}  // namespace orv
