// Start-up, reload, port choice, edition and address mode, and the end of the program.
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QThread>
#include <filesystem>

#include "editors/ui/HeaderPanel.h"
#include "editors/ui/LevelPanel.h"
#include "files/ConfigFile.h"
#include "link/ControlText.h"
#include "link/Frame.h"
#include "records/ModelTraits.h"
#include "records/ModuleCodec.h"
#include "records/ModuleReader.h"
#include "records/ModuleValues.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "shell/FileCommands.h"
#include "shell/HelpWindow.h"
#include "shell/MainWindow.h"

#include "platform/ProgramFiles.h"
#include "scan/BusScan.h"
#include "scan/ReadAllModules.h"
#include "scan/StartupRules.h"
#include "scan/TreeTexts.h"
#include "shell/MonitorWindow.h"
#include "shell/PortMenu.h"
#include "shell/SplashWindow.h"
#include "shell/StatusPanels.h"
#include "text/Cp1250.h"
#include "text/LanguageData.h"
#include "text/OwnTexts.h"
#include "text/Texts.h"
#include "tree/NodeKind.h"
#include "tree/PanelSets.h"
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

constexpr int kReloadCancelValue = 9999;
constexpr int kChannelMenuEntries = 24;
constexpr const char* kFileMarker = "XXX";

}  // namespace

void MainWindow::connectMenus() {
  PortMenu::Hooks portHooks;
  portHooks.choose = [this](int n) { selectPort(n); };
  portHooks.askDevicePath = env_.askDevicePath;
  portHooks.status = [this](const QString& text) { status_->setStatusText(text); };
  portMenu_ = new PortMenu(*this, ports(), std::move(portHooks));
  connect(action("menDetek"), &QAction::toggled, this,
          [this](bool on) { ports().setParityCheck(on); });
  connect(action("MenMonZap"), &QAction::triggered, this, [this](bool on) { setMonitor(on); });
  connect(action("menPrik"), &QAction::triggered, this, [this] { enterCommand(); });
  for (int i = 0; i < 2; ++i) {
    connect(action(QString("menMod(%1)").arg(i)), &QAction::triggered, this,
            [this, i] { setAddressMode(i); });
    connect(action(QString("menRec(%1)").arg(i)), &QAction::triggered, this,
            [this, i] { switchLanguage(i); });
  }
  connect(action("Reset"), &QAction::triggered, this, &MainWindow::reload);
  // Locate looks for modules anew: a changed online file is offered for saving first.
  connect(action("menNaj"), &QAction::triggered, this,
          [this] { files_->SaveOrMarkConfigFile(true); });
  connect(action("menKon"), &QAction::triggered, this, &MainWindow::close);
  connect(action("menPomOpro"), &QAction::triggered, this, [this] { splash_->showAbout(); });
}

void MainWindow::applyEdition(bool maker) {
  session_->setMakerEdition(maker);
  for (const char* name : {"menVizu", "MenMonZap", "menRemote", "menModnEntry", "menReciEntry",
                           "MenPopEntry", "menPrik", "menOtevriDir"})
    action(name)->setVisible(maker);
  if (!maker) action("MenMonitor")->setVisible(false);
  for (int i = 0; i < 2; ++i) status_->flag(i)->setVisible(maker);
  // The partner edition shows the download panel without border, with its cover picture.
  area_.ulozFr->setFrameStyle(maker ? (QFrame::StyledPanel | QFrame::Raised) : QFrame::NoFrame);
  area_.ulozCover->setVisible(!maker);
  status_->openLock()->setVisible(false);
  if (!maker) widget("Zamek2")->setVisible(false);
}

bool MainWindow::startUp(const QString& argumentText) {
  using namespace settings;
  QLabel* serialLabel = header()->serial();  // holds the file marker "XXX"
  // Step 1: entries 1 to 24 of the channel menu.
  auto* channelMenu = findChild<QMenu*>("MenPopA");
  for (int i = channelMenu->actions().size(); i <= kChannelMenuEntries; ++i) {
    auto* a = new QAction(channelMenu);
    a->setObjectName(QString("MenA(%1)").arg(i));
    channelMenu->addAction(a);
  }
  // Step 2.
  setMonitor(false, false);
  QApplication::setOverrideCursor(Qt::WaitCursor);

  // Step 3: command line; a file remembered from an earlier opening takes its place.
  const QString args = rememberedFile_.isEmpty() ? argumentText : rememberedFile_;
  const CommandLineDecision decision = classifyCommandLine(
      args.toStdString(), [](const std::string& p) { return QFileInfo(qs(p)).isFile(); });
  if (decision.kind == CommandLineDecision::Kind::Help) {
    QApplication::restoreOverrideCursor();
    message(kHelpBoxTitle, helpBoxText());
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
  applyEdition(choice.makerEdition);
  setAddressMode(choice.addressMode);
  switchLanguage(choice.language);
  if (choice.monitor) setMonitor(true);

  // Step 6.
  if (serialLabel->text() != kFileMarker) {
    QDir::setCurrent(orv::workingFolder(programFolder(), env_.documentsFolder));
    link().setTransportMode(TransportMode::Serial);
  }

  // Step 7.
  splash_->showSplash();
  session_->clock().processEvents();
  rememberedIndex_ = 1;
  area_.popisUvod->clear();

  // Step 8: probe the ports, as the system reports its devices now. A port that does not open
  // has its entry hidden; the simulated bus and a device named by its path stay on offer.
  ports().refreshDevices();
  std::vector<bool> opened(8, false);
  for (int n = 1; n <= 8; ++n) {
    splash_->setStatus(qs(RE(3)) + QString::number(n) + "...");
    session_->clock().processEvents();
    opened[n - 1] = ports().probe(n);
    action(QString("menCom(%1)").arg(n))->setVisible(opened[n - 1]);
  }
  // The device named on the command line, else the one chosen by its path before.
  const QString named =
      !env_.device.isEmpty() ? env_.device : qs(env_.settings->valueOr(kNastaveni, kDevice, ""));
  if (!named.isEmpty()) ports().setDevice(named);

  // Steps 9 and 10: the parity option as it stands, then the port. Without any port the
  // program goes on: the scan finds an empty bus and the port menu is offered.
  ports().setParityCheck(action("menDetek")->isChecked());
  std::optional<int> port;
  if (env_.simulate)
    port = BusPorts::kSimulatedPort;
  else if (!named.isEmpty())
    port = BusPorts::kDevicePort;
  else
    port = chooseStartPort(env_.settings->value(kNastaveni, kCommPort), opened);
  if (port) {
    if (const std::string error = session_->openPort(*port); !error.empty()) message(error);
  }
  portMenu_->showEntries();

  // Step 11.
  const QString scanning = link().transportMode() != TransportMode::Serial
                               ? remoteScanningText()
                               : portMenu_->scanningText(port.value_or(0));
  splash_->setStatus(scanning);

  // Steps 12 to 14: the scan and the reading of every module found.
  const int modules = scanBus(!rememberedFile_.isEmpty());
  if (area_.popisUvod->text().isEmpty())
    area_.popisUvod->setText(qs(DeviceCountText(modules)) + "\r" + qs(RE(2)));
  splash_->setStatus(qs(RE(87)));
  link().LinkWait(300);
  readAllModules();

  // Step 15.
  splash_->hide();
  show();
  layOut();
  QApplication::restoreOverrideCursor();

  // Step 16: a file from the command line is sent online once the tree holds it.
  if (!rememberedFile_.isEmpty()) {
    const int file = findArchiveFile(treeModel(), configBaseName(rememberedFile_.toStdString()));
    rememberedFile_.clear();
    if (file != 0) files_->sendToOnline(file);
  }
  tblik_->start();
  if (!ports().isOpen()) portMenu_->offer(area_.area);
  return true;
}

int MainWindow::scanBus(bool archive) {
  // Step 2 of the scan: the header and the file pictures go away while the tree is rebuilt.
  area_.ram->hide();
  status_->openLock()->hide();
  onlineFile_->closed();
  files_->showFileState();
  ScanOptions options;
  options.archive = archive;
  options.makerEdition = makerEdition();
  if (area_.ulozFr->isVisibleTo(this))
    options.shownSerial = header()->serial()->text().toStdString();
  options.folder = std::filesystem::current_path();
  // Nothing the editors or the pointer's text show belongs to the tree about to be built.
  forgetShownModule();
  status_->setStatusText({});
  const ScanResult result = ZobrazDisk(link(), treeModel(), options);
  if (!result.information.empty()) area_.popisUvod->setText(qs(result.information));
  for (const char* name : {"menUloz", "menUlozAs", "menExport"})
    action(name)->setEnabled(result.fileMenusEnabled);
  QStringList unreadable;
  for (const auto& f : result.unreadableFiles)
    unreadable << QString::fromStdString(f.name) + ": " + QString::fromStdString(f.error);
  if (!result.listingError.empty()) unreadable << qs(result.listingError);
  tree()->rebuild();
  QStringList skipped;
  for (const std::string& notice : result.skippedLines) skipped << QString::fromStdString(notice);
  if (!unreadable.isEmpty())
    status_->setStatusText("Configuration files not read: " + unreadable.join("; "));
  else if (!skipped.isEmpty())
    status_->setStatusText("Lines that are no module records: " + skipped.join("; "));
  if (result.rememberedNodeReset) rememberedIndex_ = 0;
  // The scan marks the first node as selected without handling it as a selection: the
  // information label keeps what the scan put there (the texts of an empty bus).
  if (result.selectedNode) selectQuietly(result.selectedNode);
  treeChanged();
  if (!ports().isOpen()) portMenu_->offer(area_.area);
  return result.modules;
}

QString MainWindow::nodeText(const std::string& text, int index) const {
  if (!session_->tree().valid(index)) return qs(text);
  const bool record = isModule(nodeKindOf(session_->tree().node(index).tag));
  return qs(record ? cp1250ToUtf8(text) : text);
}

void MainWindow::setProgress(int maximum, int value) {
  QProgressBar* bar = status_->progress();
  bar->setMaximum(std::max(1, maximum));
  bar->setValue(std::clamp(value, 0, bar->maximum()));
  bar->repaint();  // long reads do not return to the event loop
}

void MainWindow::readAllModules() {
  ReadAllHooks hooks;
  hooks.progress = [this](int maximum, int value) { setProgress(maximum, value); };
  hooks.status = [this](const std::string& text) { splash_->setStatus(qs(text)); };
  hooks.rescan = [this] { scanBus(false); };
  hooks.done = [this] { session_->clock().processEvents(); };
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const ReadAllResult result = ObnovTagONL(link(), session_->prompt(), treeModel(), hooks);
  QApplication::restoreOverrideCursor();
  for (int i = 1; i <= treeModel().count(); ++i) tree()->refreshNode(i);
  treeChanged();
  // Modules left unread keep their nodes as they were; the status line names them once.
  QStringList unread;
  for (const FailedModule& f : result.failed) unread << qs(f.serial);
  if (!unread.isEmpty()) status_->setStatusText("Modules not read: " + unread.join(", "));
}

void MainWindow::applyTitle(const std::string& record, int picture) {
  const ModuleTitle t = Titul(fromModel(record));
  if (t.cataloguePrefix) header()->prefix()->setText(qs(*t.cataloguePrefix));
  if (t.addressRange) header()->setAddressRange(*t.addressRange);
  if (t.caption) {
    const bool offLine = shownOffLine(picture);
    area_.ram->setTitle(qs(*t.caption) + (offLine ? kOffLineSuffix : ""));
    QPalette pal = area_.ram->palette();
    pal.setColor(QPalette::WindowText,
                 offLine ? QColor(Qt::red) : palette().color(QPalette::ButtonText));
    area_.ram->setPalette(pal);
  }
  header()->serial()->setText(qs(field(record, kSerialPos, kSerialWidth)));
  if (t.panelSet) showPanelSet(*t.panelSet);
  if (t.hideSecondChannel) area_.stFr[2]->hide();
}

void MainWindow::showPanelSet(int set) {
  const PanelVisibility v = NastavAktivni(set);
  if (!v.known) return;
  area_.reFr->setVisible(v.relay);
  for (int i = 0; i < 4; ++i) area_.stFr[i]->setVisible(v.channelFrames[i]);
  host_->showPanelSet(set);
  if (v.levels) level()->setPanelSet(set);
  if (set == kPanelsNone) {
    area_.stFr[1]->setTitle("   1. " + qs(RE(91)));
    area_.stFr[2]->setTitle("   2. " + qs(RE(91)));
  }
  if (v.relayout) layOut();
}

void MainWindow::showNode(int index) {
  DeviceTree& model = treeModel();
  if (!model.valid(index)) return;
  const TreeNode& node = model.node(index);
  const NodeKind kind = nodeKindOf(node.tag);
  WorkArea& a = area_;
  if (isModule(kind)) {
    a.popisUvod->clear();
    session_->setCurrentNode(index);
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
  if (kind == NodeKind::BusRoot || kind == NodeKind::OnLineFileRoot) {
    a.popisUvod->setText(qs(DeviceCountText(NodeTag::countOf(node.tag)) + " "));
  } else if (kind == NodeKind::ArchiveFile) {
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

void MainWindow::showUnitFlags(int index, bool query) {
  const DeviceTree& model = treeModel();
  std::string answer;
  if (query && model.valid(index) && model.node(index).tag.size() >= 8)
    answer = link().LinkQuery(headerQuery(NodeTag::serialOf(model.node(index).tag)), false);
  const bool isUnit =
      model.valid(index) && unitSettingsOf(decodeRecord(model.node(index).record())) != nullptr;
  host_->header()->showUnitFlags(isUnit ? headerAnswerUnitFlags(answer) : 0);
}

void MainWindow::selectPort(int n) {
  using namespace settings;
  // Another bus: the one left hears the end of the on-line states, and a changed online file
  // is offered for saving before the scan closes it.
  host_->leave();
  files_->SaveOrMarkConfigFile(true);
  session_->closePort();
  // The port chosen is the one the next start and a reload open again.
  env_.simulate = n == BusPorts::kSimulatedPort;
  if (n == BusPorts::kDevicePort) {
    env_.device = ports().device();
    env_.settings->setValue(kNastaveni, kDevice, ports().device().toStdString());
  } else if (n != BusPorts::kSimulatedPort) {
    env_.device.clear();  // the device's entry stays on offer until the program ends
    env_.settings->setValue(kNastaveni, kDevice, "");
    env_.settings->setValue(kNastaveni, kCommPort, std::to_string(n));
  }
  if (const std::string error = session_->openPort(n); !error.empty()) message(error);
  portMenu_->showEntries();
  // As F5 does: the tree from the new bus, every module read through it.
  scanBus(false);
  readAllModules();
}

void MainWindow::setAddressMode(int index) {
  session_->setAddressMode(index);
  const int mode = session_->addressMode();
  for (int i = 0; i < 2; ++i) action(QString("menMod(%1)").arg(i))->setChecked(i == mode);
  host_->setAddressMode(mode);
  if (action("menModnEntry")->isVisible())
    env_.settings->setValue(settings::kNastaveni, settings::kMod, std::to_string(mode));
}

void MainWindow::setMonitor(bool on, bool store) {
  monitorOn_ = on;
  link().setMonitor(on);
  action("MenMonZap")->setChecked(on);
  action("MenMonitor")->setVisible(on && makerEdition());
  if (!on) monitorTool_->hide();
  if (store) env_.settings->setValue(settings::kNastaveni, settings::kMonitor, on ? "1" : "0");
}

void MainWindow::enterCommand() {
  bool ok = false;
  const QString typed = QInputDialog::getText(
      this, QString::fromStdString(RE(170)), QString::fromStdString(RE(171)), QLineEdit::Normal,
      QString::fromLatin1(toControlText(std::string(1, STX)).c_str()), &ok);
  if (!ok || typed.isEmpty()) return;
  const auto bytes = fromControlText(typed.toStdString());
  if (!bytes || bytes->empty()) return;
  const std::string answer = link().LinkQuery(kBusBodyPrefix + *bytes, false);
  session_->prompt().message(toControlText(answer));
}

void MainWindow::storeWindowSettings() {
  using namespace settings;
  SettingsStore& s = *env_.settings;
  if (isMinimized()) showNormal();
  s.setValue(kPozice, kMax, isMaximized() ? "2" : "0");
  const QRect g = isMaximized() ? normalGeometry() : geometry();
  s.setValue(kPozice, kLeft, std::to_string(g.x()));
  s.setValue(kPozice, kHeight, std::to_string(g.height()));
  s.setValue(kPozice, kTop, std::to_string(g.y()));
  s.setValue(kPozice, kWidth, std::to_string(g.width()));
  s.setValue(kPozice, kSplitter, std::to_string(area_.separatorLeft));
  if (host_) host_->storeSettings(s);  // the editors' own (column widths)
}

void MainWindow::endProgram(int cancelValue) {
  storeWindowSettings();
  if (cancelValue == kReloadCancelValue) return;
  session_->closePort();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!ending_) {
    ending_ = true;
    files_->SaveOrMarkConfigFile(true);
    endProgram(0);
  }
  helpTool_->close();
  splash_->close();
  event->accept();
}

void MainWindow::reload() {
  files_->SaveOrMarkConfigFile(true);
  // Rows dimmed on line get back what the module held, and the module shown hears from us
  // once more, before the line closes.
  host_->leave();
  const std::string shownTag =
      session_->hasCurrentNode() ? treeModel().node(session_->currentNode()).tag : std::string();
  if (area_.ulozFr->isVisible() && shownTag.size() >= 8)
    link().LinkQuery(headerQuery(NodeTag::serialOf(shownTag)), false);
  const int selected = tree()->currentNode();
  if (treeModel().valid(selected)) treeModel().node(selected).tag.clear();
  forgetShownModule();
  treeModel().clear();
  tree()->rebuild();
  header()->serial()->setText(kFileMarker);
  session_->closePort();
  endProgram(kReloadCancelValue);
  if (!startUp(env_.arguments.join(' '))) close();
}

void MainWindow::leaveBus() {
  host_->leave();
  files_->SaveOrMarkConfigFile(true);
  forgetShownModule();
  treeModel().clear();
  tree()->rebuild();
  onlineFile_->closed();
  files_->showFileState();
  area_.popisUvod->clear();
  status_->setStatusText({});
  treeChanged();
}

void MainWindow::requestRestart() {
  session_->closePort();
  if (env_.restart) {
    env_.restart();
    return;
  }
  // The new instance starts now; this one closes through the event loop once the exchange
  // that asked for the restart has returned, so the window settings are stored on the way out.
  QProcess::startDetached(QCoreApplication::applicationFilePath(),
                          QCoreApplication::arguments().mid(1));
  QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

}  // namespace orv
