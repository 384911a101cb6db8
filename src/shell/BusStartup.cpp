// Start-up, reload, port choice, the scan, the reading of every module and the refresh.
#include "shell/BusStartup.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>
#include <filesystem>

#include "editors/ui/HeaderPanel.h"
#include "files/ConfigFile.h"
#include "link/Frame.h"
#include "platform/ProgramFiles.h"
#include "scan/BusScan.h"
#include "scan/ReadAllModules.h"
#include "scan/StartupRules.h"
#include "scan/TreeTexts.h"
#include "shell/EditorHost.h"
#include "shell/FileCommands.h"
#include "shell/ModuleView.h"
#include "shell/PortMenu.h"
#include "shell/Session.h"
#include "shell/ShellEnvironment.h"
#include "shell/SplashWindow.h"
#include "shell/StatusPanels.h"
#include "shell/WorkArea.h"
#include "text/Cp1250.h"
#include "text/OwnTexts.h"
#include "text/Texts.h"
#include "tree/NodeKind.h"
#include "tree/ui/DeviceTreeView.h"
#include "widgets/NamedControls.h"
#include "widgets/QtText.h"

namespace orv {

// The splash's scanning text over a relay: the port part of "...on port COM1..." (the last
// seven characters) names the remote connection; cut at the table's "COM" so a text whose
// port number has another length still reads right.
static QString remoteScanningText() {
  const QString table = qs(RE(4));
  const QString serial = table + "1...";
  const qsizetype port = table.endsWith("COM") ? table.size() - 3 : serial.size() - 7;
  return serial.left(port) + qs(ownText(OwnText::RemoteConnect));
}
namespace {

constexpr int kChannelMenuEntries = 24;
constexpr const char* kFileMarker = "XXX";

}  // namespace

BusStartup::BusStartup(ShellEnvironment& env, Session& session, ModuleView& view, EditorHost& host,
                       WorkArea& area, StatusPanels& status, SplashWindow& splash,
                       FileCommands& files, PortMenu& portMenu, QWidget& window, QTimer& refresh,
                       Hooks hooks)
    : env_(env),
      session_(session),
      view_(view),
      host_(host),
      area_(area),
      status_(status),
      splash_(splash),
      files_(files),
      portMenu_(portMenu),
      window_(window),
      hooks_(std::move(hooks)),
      tblik_(&refresh) {
  // The one-second refresh: on-line states of the shown module.
  QObject::connect(tblik_, &QTimer::timeout, &window, [this] { refreshTick(); });
}

QAction* BusStartup::action(const QString& name) const {
  return qobject_cast<QAction*>(findNamed(&window_, name));
}

void BusStartup::pointerOver(int index) {
  const DeviceTree& model = session_.tree();
  if (nodeNeverRead(model, index)) readAllModules();
  // Record texts are Windows-1250, the rest UTF-8.
  const std::string text = nodeHoverText(model, index);
  const bool record = model.valid(index) && isModule(nodeKindOf(model.node(index).tag));
  status_.setStatusText(qs(record ? cp1250ToUtf8(text) : text));
}

void BusStartup::message(const std::string& text) {
  session_.prompt().message(text);
}

bool BusStartup::startUp(const QString& argumentText) {
  using namespace settings;
  QLabel* serialLabel = host_.header()->serial();  // holds the file marker "XXX"
  // Step 1: entries 1 to 24 of the channel menu.
  auto* channelMenu = window_.findChild<QMenu*>("MenPopA");
  for (int i = channelMenu->actions().size(); i <= kChannelMenuEntries; ++i) {
    auto* a = new QAction(channelMenu);
    a->setObjectName(QString("MenA(%1)").arg(i));
    channelMenu->addAction(a);
  }
  // Step 2.
  hooks_.applyChoice(nullptr);
  QApplication::setOverrideCursor(Qt::WaitCursor);

  // Step 3: command line; a file remembered from an earlier opening takes its place.
  const QString args = rememberedFile_.isEmpty() ? argumentText : rememberedFile_;
  const CommandLineDecision decision = classifyCommandLine(
      args.toStdString(), [](const std::string& p) { return QFileInfo(qs(p)).isFile(); });
  if (decision.kind == CommandLineDecision::Kind::Help) {
    QApplication::restoreOverrideCursor();
    session_.prompt().message(kHelpBoxTitle, helpBoxText());
    return false;
  }
  if (decision.kind == CommandLineDecision::Kind::File) {
    const QFileInfo file(qs(decision.path));
    QDir::setCurrent(file.absolutePath());
    rememberedFile_ = file.fileName();
    serialLabel->setText(kFileMarker);
  }

  // Steps 4 and 5: edition and the options it restores.
  const StartupChoice choice = chooseStartup(decision, *env_.settings);
  hooks_.applyChoice(&choice);

  // Step 6.
  if (serialLabel->text() != kFileMarker) {
    QDir::setCurrent(orv::workingFolder(env_.programFolderOrOwn(), env_.documentsFolder));
    session_.link().setTransportMode(TransportMode::Serial);
  }

  // Step 7.
  splash_.showSplash();
  session_.clock().processEvents();
  view_.rememberFirstNode();
  area_.popisUvod->clear();

  // Step 8: probe the ports, as the system reports its devices now. A port that does not open
  // has its entry hidden; the simulated bus and a device named by its path stay on offer.
  session_.ports().refreshDevices();
  std::vector<bool> opened(8, false);
  for (int n = 1; n <= 8; ++n) {
    splash_.setStatus(qs(RE(3)) + QString::number(n) + "...");
    session_.clock().processEvents();
    opened[n - 1] = session_.ports().probe(n);
    action(QString("menCom(%1)").arg(n))->setVisible(opened[n - 1]);
  }
  // The device named on the command line, else the one chosen by its path before.
  const QString named =
      !env_.device.isEmpty() ? env_.device : qs(env_.settings->valueOr(kNastaveni, kDevice, ""));
  if (!named.isEmpty()) session_.ports().setDevice(named);

  // Steps 9 and 10: the parity option as it stands, then the port. Without any port the
  // program goes on: the scan finds an empty bus and the port menu is offered.
  session_.ports().setParityCheck(action("menDetek")->isChecked());
  std::optional<int> port;
  if (env_.simulate)
    port = BusPorts::kSimulatedPort;
  else if (!named.isEmpty())
    port = BusPorts::kDevicePort;
  else
    port = chooseStartPort(env_.settings->value(kNastaveni, kCommPort), opened);
  if (port) {
    if (const std::string error = session_.openPort(*port); !error.empty()) message(error);
  }
  portMenu_.showEntries();

  // Step 11.
  const QString scanning = session_.link().transportMode() != TransportMode::Serial
                               ? remoteScanningText()
                               : portMenu_.scanningText(port.value_or(0));
  splash_.setStatus(scanning);

  // Steps 12 to 14: the scan and the reading of every module found.
  const int modules = scanBus(!rememberedFile_.isEmpty());
  if (area_.popisUvod->text().isEmpty())
    area_.popisUvod->setText(qs(DeviceCountText(modules)) + "\r" + qs(RE(2)));
  splash_.setStatus(qs(RE(87)));
  session_.link().LinkWait(300);
  readAllModules();

  // Step 15.
  splash_.hide();
  hooks_.showWindow();
  QApplication::restoreOverrideCursor();

  // Step 16: a file from the command line is sent online once the tree holds it.
  if (!rememberedFile_.isEmpty()) {
    const int file =
        findArchiveFile(session_.tree(), configBaseName(rememberedFile_.toStdString()));
    rememberedFile_.clear();
    if (file != 0) files_.sendToOnline(file);
  }
  tblik_->start();
  if (!session_.ports().isOpen()) portMenu_.offer(area_.area);
  return true;
}

int BusStartup::scanBus(bool archive) {
  // Step 2 of the scan: the header and the file pictures go away while the tree is rebuilt.
  area_.ram->hide();
  status_.openLock()->hide();
  files_.onlineFile().closed();
  files_.showFileState();
  ScanOptions options;
  options.archive = archive;
  options.makerEdition = session_.makerEdition();
  if (area_.ulozFr->isVisibleTo(&window_))
    options.shownSerial = host_.header()->serial()->text().toStdString();
  options.folder = std::filesystem::current_path();
  // Nothing the editors or the pointer's text show belongs to the tree about to be built.
  view_.forgetShownModule();
  status_.setStatusText({});
  const ScanResult result = ZobrazDisk(session_.link(), session_.tree(), options);
  if (!result.information.empty()) area_.popisUvod->setText(qs(result.information));
  for (const char* name : {"menUloz", "menUlozAs", "menExport"})
    action(name)->setEnabled(result.fileMenusEnabled);
  QStringList unreadable;
  for (const auto& f : result.unreadableFiles)
    unreadable << QString::fromStdString(f.name) + ": " + QString::fromStdString(f.error);
  if (!result.listingError.empty()) unreadable << qs(result.listingError);
  area_.tree->rebuild();
  QStringList skipped;
  for (const std::string& notice : result.skippedLines) skipped << QString::fromStdString(notice);
  if (!unreadable.isEmpty())
    status_.setStatusText("Configuration files not read: " + unreadable.join("; "));
  else if (!skipped.isEmpty())
    status_.setStatusText("Lines that are no module records: " + skipped.join("; "));
  if (result.rememberedNodeReset) view_.forgetRememberedNode();
  // The scan marks the first node as selected without handling it as a selection: the
  // information label keeps what the scan put there (the texts of an empty bus).
  if (result.selectedNode) view_.selectQuietly(result.selectedNode);
  hooks_.treeChanged();
  if (!session_.ports().isOpen()) portMenu_.offer(area_.area);
  return result.modules;
}

void BusStartup::readAllModules() {
  ReadAllHooks hooks;
  hooks.progress = [this](int maximum, int value) { status_.showProgress(maximum, value); };
  hooks.status = [this](const std::string& text) { splash_.setStatus(qs(text)); };
  hooks.rescan = [this] { scanBus(false); };
  hooks.done = [this] { session_.clock().processEvents(); };
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const ReadAllResult result =
      ObnovTagONL(session_.link(), session_.prompt(), session_.tree(), hooks);
  QApplication::restoreOverrideCursor();
  for (int i = 1; i <= session_.tree().count(); ++i) area_.tree->refreshNode(i);
  hooks_.treeChanged();
  // Modules left unread keep their nodes as they were; the status line names them once.
  QStringList unread;
  for (const FailedModule& f : result.failed) unread << qs(f.serial);
  if (!unread.isEmpty()) status_.setStatusText("Modules not read: " + unread.join(", "));
}

void BusStartup::selectPort(int n) {
  using namespace settings;
  // Another bus: the one left hears the end of the on-line states, and a changed online file
  // is offered for saving before the scan closes it.
  host_.leave();
  files_.SaveOrMarkConfigFile(true);
  session_.closePort();
  // The port chosen is the one the next start and a reload open again.
  env_.simulate = n == BusPorts::kSimulatedPort;
  if (n == BusPorts::kDevicePort) {
    env_.device = session_.ports().device();
    env_.settings->setValue(kNastaveni, kDevice, session_.ports().device().toStdString());
  } else if (n != BusPorts::kSimulatedPort) {
    env_.device.clear();  // the device's entry stays on offer until the program ends
    env_.settings->setValue(kNastaveni, kDevice, "");
    env_.settings->setValue(kNastaveni, kCommPort, std::to_string(n));
  }
  if (const std::string error = session_.openPort(n); !error.empty()) message(error);
  portMenu_.showEntries();
  // As F5 does: the tree from the new bus, every module read through it.
  scanBus(false);
  readAllModules();
}

void BusStartup::reload() {
  files_.SaveOrMarkConfigFile(true);
  // Rows dimmed on line get back what the module held, and the module shown hears from us
  // once more, before the line closes.
  host_.leave();
  const std::string shownTag =
      session_.hasCurrentNode() ? session_.tree().node(session_.currentNode()).tag : std::string();
  if (area_.ulozFr->isVisible() && shownTag.size() >= 8)
    session_.link().LinkQuery(headerQuery(NodeTag::serialOf(shownTag)), false);
  const int selected = area_.tree->currentNode();
  if (session_.tree().valid(selected)) session_.tree().node(selected).tag.clear();
  view_.forgetShownModule();
  session_.tree().clear();
  area_.tree->rebuild();
  host_.header()->serial()->setText(kFileMarker);
  session_.closePort();
  // The window's places are kept; the port stays closed until start-up opens it again.
  hooks_.storeWindowSettings();
  if (!startUp(env_.arguments.join(' '))) hooks_.closeWindow();
}

void BusStartup::leaveBus() {
  host_.leave();
  files_.SaveOrMarkConfigFile(true);
  view_.forgetShownModule();
  session_.tree().clear();
  area_.tree->rebuild();
  files_.onlineFile().closed();
  files_.showFileState();
  area_.popisUvod->clear();
  status_.setStatusText({});
  hooks_.treeChanged();
}

void BusStartup::refreshTick() {
  hooks_.trimMonitor();
  if (area_.ram->isHidden()) return;
  const int node = area_.tree->currentNode();
  if (!session_.tree().valid(node)) return;
  const TreeNode& shown = session_.tree().node(node);
  const bool offLine = shownOffLine(shown.picture);
  if (session_.link().transportMode() != TransportMode::Http &&
      host_.header()->firmware()->text() != "1.00" && !offLine && shown.tag.size() >= 8) {
    const std::string query = headerQuery(NodeTag::serialOf(shown.tag));
    tblik_->stop();
    while (session_.link().LinkQuery(query, false).empty() && !session_.link().restartRequested()) {
      // Cancel (the default) asks the module again; OK scans the bus again.
      if (session_.prompt().askWithDefault(RE(96), Buttons::OkCancel, Answer::Cancel) !=
          Answer::Cancel) {
        scanBus(false);
        readAllModules();
        break;
      }
    }
    tblik_->start();
    if (area_.ram->isHidden()) return;
  }
  host_.tick();
}

}  // namespace orv
