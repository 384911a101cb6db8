// Start-up, reload, port choice, edition and address mode, and the end of the program.
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProgressBar>
#include <QThread>
#include <filesystem>

#include "editors/HeaderPanel.h"
#include "editors/LevelPanel.h"
#include "files/Cp1250.h"
#include "link/Frame.h"
#include "records/ModuleReader.h"
#include "records/RecordText.h"
#include "shell/HelpWindow.h"
#include "text/LanguageData.h"
#include "shell/MainWindow.h"
#include "widgets/QtText.h"
#include "shell/SplashWindow.h"
#include "shell/StatusPanels.h"
#include "text/Texts.h"
#include "startup/BusScan.h"
#include "startup/PanelSets.h"
#include "startup/ReadAllModules.h"
#include "startup/StartupRules.h"
#include "startup/TreeTexts.h"

namespace orv {
namespace {

constexpr int kReloadCancelValue = 9999;
constexpr int kChannelMenuEntries = 24;
constexpr const char* kFileMarker = "XXX";

}  // namespace

void MainWindow::connectMenus() {
  for (int n = 1; n <= 8; ++n)
    connect(action(QString("menCom(%1)").arg(n)), &QAction::triggered, this,
            [this, n] { selectPort(n); });
  connect(action("menComSim"), &QAction::triggered, this,
          [this] { selectPort(BusPorts::kSimulatedPort); });
  // Opening the Options menu puts the check mark on the open port only.
  connect(qobject_cast<QMenu*>(control("menKomu")), &QMenu::aboutToShow, this, [this] {
    for (int n = 1; n <= 8; ++n)
      action(QString("menCom(%1)").arg(n))->setChecked(ports_->current() == n);
    action("menComSim")->setChecked(ports_->current() == BusPorts::kSimulatedPort);
  });
  connect(action("menDetek"), &QAction::toggled, this,
          [this](bool on) { ports_->setParityCheck(on); });
  connect(action("MenMonZap"), &QAction::triggered, this, [this](bool on) { setMonitor(on); });
  for (int i = 0; i < 2; ++i) {
    connect(action(QString("menMod(%1)").arg(i)), &QAction::triggered, this,
            [this, i] { setAddressMode(i); });
    connect(action(QString("menRec(%1)").arg(i)), &QAction::triggered, this,
            [this, i] { switchLanguage(i); });
  }
  connect(action("Reset"), &QAction::triggered, this, &MainWindow::reload);
  connect(action("menKon"), &QAction::triggered, this, &MainWindow::close);
  connect(action("menPomHelp"), &QAction::triggered, this, &MainWindow::showHelp);
  connect(action("menPomOpro"), &QAction::triggered, this, [this] { splash_->showAbout(); });
}

void MainWindow::applyEdition(bool maker) {
  makerEdition_ = maker;
  for (const char* name : {"menVizu", "MenMonZap", "menRemote", "menModnEntry", "menReciEntry",
                           "MenPopEntry", "menPrik", "menOtevriDir"})
    action(name)->setVisible(maker);
  if (!maker) action("MenMonitor")->setVisible(false);
  for (int i = 0; i < 2; ++i) status_->flag(i)->setVisible(maker);
  // The partner edition shows the download panel without border, with its cover picture.
  ulozFr_->setFrameStyle(maker ? (QFrame::StyledPanel | QFrame::Raised) : QFrame::NoFrame);
  ulozCover_->setVisible(!maker);
  status_->openLock()->setVisible(false);
  if (!maker) widget("Zamek2")->setVisible(false);
}

bool MainWindow::startUp(const QString& argumentText) {
  using namespace settings;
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
    vc_->setText(kFileMarker);
  }

  // Steps 4 and 5: edition and the options it restores.
  const StartupChoice choice = chooseStartup(decision, *env_.settings);
  applyEdition(choice.makerEdition);
  setAddressMode(choice.addressMode);
  switchLanguage(choice.language);
  if (choice.monitor) setMonitor(true);

  // Step 6.
  if (vc_->text() != kFileMarker) {
    QDir::setCurrent(env_.programFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                  : env_.programFolder);
    link_->setTransportMode(TransportMode::Serial);
  }

  // Step 7.
  splash_->showSplash();
  clock_.processEvents();
  rememberedIndex_ = 1;
  popisUvod_->clear();

  // Step 8: probe the ports.
  std::vector<bool> opened(8, false);
  for (int n = 1; n <= 8; ++n) {
    splash_->setStatus(qs(RE(3)) + QString::number(n) + "...");
    clock_.processEvents();
    opened[n - 1] = ports_->probe(n);
    action(QString("menCom(%1)").arg(n))->setVisible(opened[n - 1]);
  }
  const std::optional<int> first = chooseStartPort(std::nullopt, opened);
  if (!first && !env_.simulate) {
    splash_->hide();
    QApplication::restoreOverrideCursor();
    message(RE(153));
    return false;
  }

  // Steps 9 and 10: the parity option as it stands, then the port.
  ports_->setParityCheck(action("menDetek")->isChecked());
  const int port = env_.simulate
                       ? BusPorts::kSimulatedPort
                       : *chooseStartPort(env_.settings->value(kNastaveni, kCommPort), opened);
  if (const auto error = ports_->open(port))
    message(RE(7) + std::to_string(error->number) + " " + error->description);
  link_->setTransport(ports_->transport());

  // Step 11.
  QString scanning = qs(RE(4)) +
                     (port == BusPorts::kSimulatedPort ? QString("SIM") : QString::number(port)) +
                     "...";
  if (link_->transportMode() != TransportMode::Serial)
    scanning = scanning.left(scanning.size() - 7) + "Remote connect";
  splash_->setStatus(scanning);

  // Steps 12 to 14: the scan and the reading of every module found.
  scanBus(!rememberedFile_.isEmpty());
  if (popisUvod_->text().isEmpty())
    popisUvod_->setText(qs(DeviceCountText(scannedModules_)) + "\r" + qs(RE(2)));
  splash_->setStatus(qs(RE(87)));
  link_->LinkWait(300);
  readAllModules();

  // Step 15.
  splash_->hide();
  show();
  layOut();
  QApplication::restoreOverrideCursor();

  // Step 16: a file from the command line is sent online once the tree holds it.
  rememberedFile_.clear();
  tblik_->start();
  return true;
}

void MainWindow::scanBus(bool archive) {
  // Step 2 of the scan: the header and the file pictures go away while the tree is rebuilt.
  ram_->hide();
  status_->openLock()->hide();
  status_->floppy()->hide();
  widget("Zamek")->hide();
  ScanOptions options;
  options.archive = archive;
  options.makerEdition = makerEdition_;
  if (ulozFr_->isVisibleTo(this)) options.shownSerial = vc_->text().toStdString();
  options.folder = std::filesystem::current_path();
  const ScanResult result = ZobrazDisk(*link_, model_, options);
  scannedModules_ = result.modules;
  if (!result.information.empty()) popisUvod_->setText(qs(result.information));
  for (const char* name : {"menUloz", "menUlozAs", "menExport"})
    action(name)->setEnabled(result.fileMenusEnabled);
  QStringList unreadable;
  for (const auto& f : result.unreadableFiles)
    unreadable << QString::fromStdString(f.name) + ": " + QString::fromStdString(f.error);
  if (!result.listingError.empty()) unreadable << qs(result.listingError);
  tree_->rebuild();
  if (!unreadable.isEmpty())
    status_->setStatusText("Configuration files not read: " + unreadable.join("; "));
  if (result.rememberedNodeReset) rememberedIndex_ = 0;
  if (result.selectedNode) tree_->selectNode(result.selectedNode);
}

QString MainWindow::nodeText(const std::string& text, int index) const {
  if (!model_.valid(index)) return qs(text);
  const std::string marker = model_.node(index).marker();
  const bool record = marker.rfind("ON", 0) == 0 || marker == "SOU";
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
  hooks.done = [this] { clock_.processEvents(); };
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ObnovTagONL(*link_, *prompt_, model_, hooks);
  QApplication::restoreOverrideCursor();
  for (int i = 1; i <= model_.count(); ++i) tree_->refreshNode(i);
  addressConflicts();
}

void MainWindow::applyTitle(const std::string& record, int picture) {
  const ModuleTitle t = Titul(record.substr(5));
  if (t.cataloguePrefix) header_->prefix()->setText(qs(*t.cataloguePrefix));
  if (t.addressRange) header_->setAddressRange(*t.addressRange);
  if (t.caption) {
    const bool offLine = picture >= 11 && picture <= 20;
    ram_->setTitle(qs(*t.caption) + (offLine ? kOffLineSuffix : ""));
    QPalette pal = ram_->palette();
    pal.setColor(QPalette::WindowText,
                 offLine ? QColor(Qt::red) : palette().color(QPalette::ButtonText));
    ram_->setPalette(pal);
  }
  header_->serial()->setText(qs(record.substr(0, 5)));
  if (t.panelSet) showPanelSet(*t.panelSet);
  if (t.hideSecondChannel) stFr_[2]->hide();
}

void MainWindow::showPanelSet(int set) {
  const PanelVisibility v = NastavAktivni(set);
  if (!v.known) return;
  reFr_->setVisible(v.relay);
  for (int i = 0; i < 4; ++i) stFr_[i]->setVisible(v.channelFrames[i]);
  ovFr_->setVisible(v.controlUnit);
  irFr_->setVisible(v.ir);
  if (v.levels) level_->setPanelSet(set);
  if (set == kPanelsNone) {
    stFr_[1]->setTitle("   1. " + qs(RE(91)));
    stFr_[2]->setTitle("   2. " + qs(RE(91)));
  }
  if (v.relayout) layOut();
}

void MainWindow::showNode(int index) {
  if (!model_.valid(index)) return;
  const TreeNode& node = model_.node(index);
  const std::string marker = node.marker();
  const bool module = marker.rfind("ON", 0) == 0 || marker == "SOU";
  if (module) {
    popisUvod_->clear();
    currentNode_ = index;
    if (marker == "SOU") {
      ram_->setEnabled(false);
      for (const char* name : {"Obnovit", "Obnovit2"}) widget(name)->hide();
      ulozFr_->hide();
      // A record whose module is on the bus: previous values from the module itself, so that
      // every difference between file and module shows as a change.
      std::string reference = node.tag;
      const bool onBus = node.picture < 11;
      if (onBus) {
        reference = Tag_ZeZarizeniDoTagu(*link_, *prompt_, moduleRef(model_, index));
        if (reference.empty()) return;
      }
      loadedTag_ = model_.node(index).tag;
      Tag_KontrolaZmen(reference);
      Tag_ZTaguDoFramu(loadedTag_);
      showUnitFlags(index, onBus);
    } else {
      ulozFr_->show();
      widget("Obnovit")->show();
      widget("Obnovit2")->setVisible(marker == "ON2");
      ram_->setEnabled(true);
      widget("PrenSouJed(1)")->show();
      if (marker == "ON1") {
        widget("PrenSouJed(1)")->hide();
        loadedTag_ = node.tag;
        Tag_KontrolaZmen(node.tag);
        Tag_ZTaguDoFramu(node.tag);
        showUnitFlags(index, false);
      } else if (marker == "ON2") {
        // A record of the on-line file: marked against what the module holds now, so that a
        // download makes the module match the file. The file's record stays as it is.
        const std::string reference = Tag_ZeZarizeniDoTagu(*link_, *prompt_, moduleRef(model_, index));
        if (reference.empty()) return;
        loadedTag_ = model_.node(index).tag;
        Tag_KontrolaZmen(reference);
        Tag_ZTaguDoFramu(loadedTag_);
        showUnitFlags(index, true);
      } else {
        ReloadEditorsFromNode(index);
        showUnitFlags(index, true);
      }
    }
    ram_->show();
    widget("PrenSouJed(0)")->hide();
    widget("Uloz")->setEnabled(!widget("PrenSouJed(0)")->isHidden() ||
                               !widget("PrenSouJed(1)")->isHidden());
    layOut();
    return;
  }
  ram_->hide();
  ulozFr_->hide();
  showPanelSet(kPanelsNone);
  if (marker == "ORV" || marker == "QVO") {
    popisUvod_->setText(qs(DeviceCountText(std::atoi(node.tag.substr(3).c_str())) + " "));
  } else if (marker == "DSL") {
    const QString file = QString::fromStdString(node.text) + ".zar";
    popisUvod_->setText(
        qs(DeviceCountText(std::atoi(node.tag.substr(3).c_str())) + " \n(" + RE(151)) +
        QFileInfo(file).lastModified().toString("d.M.yy h:mm)"));
  } else if (marker == "SLO" || marker == "SLN" || marker.empty()) {
    popisUvod_->setText(qs(DeviceCountText(model_.childCount(index))) +
                        (marker.empty() ? "" : " "));
  } else if (marker == "OFF") {
    popisUvod_->setText(qs(RE(55)));
  } else {
    popisUvod_->setText(qs(node.tag));
  }
}

void MainWindow::showUnitFlags(int index, bool query) {
  std::string answer;
  if (query && model_.valid(index) && model_.node(index).tag.size() >= 8)
    answer = link_->LinkQuery(headerQuery(model_.node(index).tag.substr(3, 5)), false);
  const bool unit = model_.valid(index) && field(model_.node(index).record(), 6, 6) == "QVE154";
  const int flags = unit && answer.size() > 17 ? static_cast<unsigned char>(answer[15]) : 0;
  for (int bit = 0; bit < 2; ++bit) {
    auto* label = qobject_cast<QLabel*>(control(QString("OVLtest(%1)").arg(bit)));
    if (!label) continue;
    label->setText((flags >> bit) & 1 ? qs(RE(140 + bit)) : QString());
  }
}

void MainWindow::selectPort(int n) {
  ports_->close();
  link_->setTransport(nullptr);
  if (n != BusPorts::kSimulatedPort)
    env_.settings->setValue(settings::kNastaveni, settings::kCommPort, std::to_string(n));
  if (const auto error = ports_->open(n))
    message(RE(7) + std::to_string(error->number) + " " + error->description);
  link_->setTransport(ports_->transport());
  scanBus(false);
}

void MainWindow::setAddressMode(int index) {
  addressMode_ = index == 1 ? 1 : 0;
  for (int i = 0; i < 2; ++i) action(QString("menMod(%1)").arg(i))->setChecked(i == addressMode_);
  const bool perModule = addressMode_ == 0;
  header_->setAddressMode(addressMode_);
  // Channel address boxes and their up-downs, where the panels have them.
  const struct {
    const char* box;
    const char* upDown;
    int count;
  } channels[] = {{"RelAdr", "UpRel", 6}, {"StmAdr", "UpStr", 15}, {"IroAdr", "UpIro", 2}};
  for (const auto& c : channels) {
    for (int k = 1; k <= c.count; ++k) {
      if (QWidget* box = widget(QString("%1(%2)").arg(c.box).arg(k))) box->setEnabled(!perModule);
      if (QWidget* up = widget(QString("%1(%2)").arg(c.upDown).arg(k))) up->setVisible(!perModule);
    }
  }
  if (action("menModnEntry")->isVisible())
    env_.settings->setValue(settings::kNastaveni, settings::kMod, std::to_string(addressMode_));
}

void MainWindow::setMonitor(bool on, bool store) {
  monitorOn_ = on;
  link_->setMonitor(on);
  action("MenMonZap")->setChecked(on);
  action("MenMonitor")->setVisible(on && makerEdition_);
  if (store) env_.settings->setValue(settings::kNastaveni, settings::kMonitor, on ? "1" : "0");
}

void MainWindow::showHelp() {
  std::optional<int> topic;
  if (const int node = tree_->currentNode(); node && model_.node(node).parent)
    topic = helpTopicForModel(model_.node(model_.node(node).parent).text);
  help_->showTopic(helpFile_, topic);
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
  s.setValue(kPozice, kSplitter, std::to_string(separatorLeft_));
  // The IR list's column widths; its panel keeps them once it exists.
  for (int i = 1; i <= 5; ++i) {
    const std::string key = kIrColumnWidth + std::to_string(i);
    s.setValue(kPozice, key, s.valueOr(kPozice, key, "0"));
  }
}

void MainWindow::endProgram(int cancelValue) {
  storeWindowSettings();
  if (cancelValue == kReloadCancelValue) return;
  ports_->close();
  link_->setTransport(nullptr);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!ending_) {
    ending_ = true;
    endProgram(0);
  }
  help_->close();
  splash_->close();
  event->accept();
}

void MainWindow::reload() {
  // The module shown hears from us once more before the line closes.
  if (ulozFr_->isVisible() && model_.valid(currentNode_) &&
      model_.node(currentNode_).tag.size() >= 8)
    link_->LinkQuery(headerQuery(model_.node(currentNode_).tag.substr(3, 5)), false);
  const int selected = tree_->currentNode();
  if (model_.valid(selected)) model_.node(selected).tag.clear();
  model_.clear();
  tree_->rebuild();
  currentNode_ = 0;
  ram_->hide();
  vc_->setText(kFileMarker);
  ports_->close();
  link_->setTransport(nullptr);
  endProgram(kReloadCancelValue);
  if (!startUp(env_.arguments.join(' '))) close();
}

void MainWindow::requestRestart() {
  ports_->close();
  link_->setTransport(nullptr);
  if (env_.restart) {
    env_.restart();
    return;
  }
  QProcess::startDetached(QCoreApplication::applicationFilePath(),
                          QCoreApplication::arguments().mid(1));
  std::exit(0);
}

}  // namespace orv
