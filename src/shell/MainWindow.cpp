/*
 * MainWindow builds the program's window and wires its parts together. The constructor makes the
 * session with a clock, a prompt and a link observer, then the status bar, the work area, the
 * menus, the splash window and the remaining parts, in that order. The order matters because later
 * parts take references or pointers to earlier ones; buildParts, for example, needs view_ from
 * buildWorkArea, and connectMenus needs the entries buildMainMenus named. Controls are found by
 * object name through control(), action() and widget(). Closing saves the online file, stores the
 * window settings and closes the port once, however often a close is asked for.
 */
#include "shell/MainWindow.h"

#include <QCloseEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>
#include <QTimer>

#include "editors/ui/HeaderPanel.h"
#include "export/ui/ExportTool.h"
#include "export/ui/PrintTool.h"
#include "files/ConfigFile.h"
#include "journal/JournalKeeper.h"
#include "platform/ProgramFiles.h"
#include "scan/SettingsStore.h"
#include "scan/StartupRules.h"
#include "shell/BusStartup.h"
#include "shell/CommandTool.h"
#include "shell/EditorHost.h"
#include "shell/FileCommands.h"
#include "shell/HelpWindow.h"
#include "shell/MainMenus.h"
#include "shell/MessageBoxPrompt.h"
#include "shell/ModuleView.h"
#include "remote/ui/MonitorWindow.h"
#include "shell/PortMenu.h"
#include "shell/Session.h"
#include "shell/SplashWindow.h"
#include "shell/StatusPanels.h"
#include "shell/Subsystems.h"
#include "text/Texts.h"
#include "tree/ui/DeviceTreeView.h"
#include "widgets/EditorTextBoxes.h"
#include "widgets/NamedControls.h"
#include "widgets/QtText.h"

// The pictures are compiled into the ui library; a static library must register them itself.
static void initShellResources() {
  // Q_INIT_RESOURCE may not be used inside a namespace, hence this function outside orv.
  Q_INIT_RESOURCE(icons);
}

namespace orv {

// The link's indicator, status panel and monitor lines shown in the window.
class MainWindow::Observer : public LinkObserver {
 public:
  // It holds a reference to the window, so it may only report while the window lives.
  explicit Observer(MainWindow& w) : w_(w) {}
  void indicatorChanged(Indicator i) override { w_.status_->setIndicator(i); }
  void statusText(const std::string& t) override {
    w_.status_->setStatusText(QString::fromStdString(t));
  }
  void restartRequested() override { w_.requestRestart(); }
  void monitorLine(const std::string& line) override {
    // Null after the destructor starts, so late lines from the link are dropped.
    if (w_.monitorTool_) w_.monitorTool_->add(line);
  }
  void pingMs(long long ms) override { w_.session_->showPing(ms); }

 private:
  MainWindow& w_;
};

MainWindow::MainWindow(ShellEnvironment environment, QWidget* parent)
    : QMainWindow(parent), env_(std::move(environment)) {
  initShellResources();
  setObjectName("Hlavni");
  setWindowTitle("ORV");
  setWindowIcon(QIcon(":/icons/app.svg"));
  // Message boxes are used only when the environment brings no prompt of its own.
  if (!env_.prompt) ownPrompt_ = std::make_unique<MessageBoxPrompt>(this);
  Prompt& prompt = env_.prompt ? *env_.prompt : *ownPrompt_;
  // The cast gives both branches of the conditional the common type Clock&.
  Clock& clock = env_.clock ? *env_.clock : static_cast<Clock&>(qtClock_);
  // The observer must exist first, because the session keeps a reference to it.
  observer_ = std::make_unique<Observer>(*this);
  session_ = std::make_unique<Session>(clock, prompt, *observer_);
  // The journal belongs to the session, so it can only be set up now.
  setUpJournal();
  BusPorts& ports = session_->ports();
  if (env_.serialProbe) ports.setSerialProbe(env_.serialProbe);
  if (env_.serialDevices) ports.setDeviceList(env_.serialDevices);
  // A key "Ports/Last" reads section "Ports", key "Last". Without a slash, left(-1) and mid(0)
  // both return the whole key.
  ports.setSettingLookup([settings = env_.settings](const QString& key) {
    // "Section/Key" of the settings store.
    const qsizetype slash = key.indexOf(u'/');
    const auto v = settings->value(key.left(slash).toStdString(), key.mid(slash + 1).toStdString());
    return v ? std::optional<QString>(QString::fromStdString(*v)) : std::nullopt;
  });
  ports.setSimulatedInstallation(env_.simulatedInstallation);
  session_->setConflictDisplay([this](const AddressCheckResult& r) {
    status_->showConflicts(r);
    tools_.treeChanged();  // an open address check window follows the tree
  });
  session_->setBusHandlers([this] { startup_->leaveBus(); }, [this] { reload(); });
  onlineFile_ = std::make_unique<OnlineFile>(session_->tree(), prompt);
  // The lambda reads view_ only when it runs; view_ is made later, in buildWorkArea.
  onlineFile_->setRebuild([this] { view_->RebuildRecordFromEditors(); });

  buildStatusBar();
  buildWorkArea();
  buildMainMenus(menuBar());
  // Made before buildParts, because BusStartup takes the splash by reference.
  splash_ = new SplashWindow();  // a window of its own: not one of Hlavni's controls
  buildParts();
  resize(kDefaultWindowSize.width, kDefaultWindowSize.height);
}

MainWindow::~MainWindow() {
  // The splash has no parent, so nothing else deletes it.
  delete splash_;
  session_->closePort();
  // The tools go before the session: lines the link reports from now on have nowhere to go.
  monitorTool_ = nullptr;
}

HelpWindow* MainWindow::helpWindow() const {
  return helpTool_->window();
}
MonitorWindow* MainWindow::monitorWindow() const {
  return monitorTool_->window();
}
DeviceTree& MainWindow::treeModel() {
  return session_->tree();
}

bool MainWindow::startUp(const QString& argumentText) {
  return startup_->startUp(argumentText);
}
void MainWindow::reload() {
  startup_->reload();
}

void MainWindow::buildStatusBar() {
  status_ = new StatusPanels(this);
  statusBar()->addWidget(status_, 1);
  statusBar()->setSizeGripEnabled(true);
  status_->komun()->setToolTip(qs(RE(102)));
  // The closed lock is the online file's locked flag; it does not lie on the visible bar.
  auto* zamek = new QLabel(this);
  zamek->setObjectName("Zamek");
  zamek->setPixmap(QIcon(":/icons/lock-closed.svg").pixmap(16, 16));
  zamek->hide();
  connect(status_, &StatusPanels::flagClicked, this, [this](int i) { switchLanguage(i); });
  connect(status_, &StatusPanels::openLockClicked, this, [this] { files_->lockClicked(); });
  // Panel 5 acts like the lock, and panel 2 triggers the F4 entry, so both take the same path as
  // the menu.
  connect(status_, &StatusPanels::panelClicked, this, [this](int n) {
    if (n == 5) files_->lockClicked();
    if (n == 2) action("menChec")->trigger();  // the address check window
  });
  connect(status_, &StatusPanels::floppyClicked, this,
          [this] { files_->SaveOrMarkConfigFile(true); });
}

void MainWindow::buildWorkArea() {
  WorkArea& a = area_;
  a.area = new QWidget(this);
  a.area->setObjectName("WorkArea");
  setCentralWidget(a.area);
  // Resizes of the work area reach eventFilter, which lays the parts out again.
  a.area->installEventFilter(this);
  a.tree = new DeviceTreeView(session_->tree(), a.area);
  // view_ is created further down in this function; these lambdas use it only when a signal
  // arrives.
  connect(a.tree, &DeviceTreeView::nodeSelected, this, [this](int i) { view_->Tre_NodeClick(i); });
  connect(a.tree, &QTreeWidget::itemPressed, this,
          [this] { view_->popupSetup(area_.tree->currentNode()); });
  connect(a.tree, &QTreeWidget::itemCollapsed, this,
          [this](QTreeWidgetItem* item) { view_->branchClosed(DeviceTreeView::nodeOf(item)); });
  a.tree->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(a.tree, &QTreeWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { view_->popupAt(at); });
  connect(a.tree, &DeviceTreeView::pointerOver, this, [this](int i) { startup_->pointerOver(i); });
  // The stored separator position; an empty value is passed on when none is stored.
  buildSeparator(a, env_.settings->valueOr(settings::kPozice, settings::kSplitter, ""));
  a.separator->installEventFilter(this);
  HeaderPanel* header = buildModuleFrames(a);
  host_ = std::make_unique<EditorHost>(a.area, header, *session_);
  host_->setEditedHandler([this] { view_->Zmena(false); });
  // QString::toInt gives 0 when the bank box holds no number.
  session_->setBankSource([header] { return header->bank()->text().toInt(); });
  registerEditors(*host_, a);
  host_->loadSettings(*env_.settings);
  host_->setUserFilesFolder(userFilesFolder(programFolder(), env_.documentsFolder).toStdString());
  buildEditorColumn(a);
  buildButtonBar(a);
  // The one-second refresh of the shown module; the bus sequence runs it.
  tblik_ = new QTimer(this);
  tblik_->setObjectName("Tblik");
  tblik_->setInterval(1000);
  ModuleView::Hooks hooks;
  hooks.layOut = [this] { layOut(); };
  // startup_ is created in buildParts; these hooks read it only when they are called.
  hooks.scanBus = [this](bool archive) { return startup_->scanBus(archive); };
  hooks.readAllModules = [this] { startup_->readAllModules(); };
  hooks.saveOnlineFile = [this] { files_->SaveOrMarkConfigFile(false); };
  view_ = std::make_unique<ModuleView>(*session_, *host_, a, *status_, tools_, *tblik_,
                                       std::move(hooks));

  selectTextOnFocus(a.area);
  // Names go into records in the modules' code page: a character it lacks is refused as it is
  // typed, with a hint in the status bar, so that what a box shows is what is written.
  acceptStorableTextOnly(a.area, [this](const QString& characters) {
    // options_ is made in buildParts; the callback reads it only when a character is refused.
    status_->setStatusText((options_->languageIndex() == 1
                                ? QString::fromUtf8("Moduly neuloží znaky: ")
                                : QString("Modules cannot store: ")) +
                           characters);
  });
}

// The file commands, the tools, the port menu, the option switches and the bus sequence, each
// handed the few hooks of the window it needs.
void MainWindow::buildParts() {
  FileCommands::Window shell;
  shell.widget = this;
  shell.scanBus = [this](bool archive) { return startup_->scanBus(archive); };
  shell.readAllModules = [this] { startup_->readAllModules(); };
  shell.showAfterRebuild = [this](int node) { view_->showAfterRebuild(node); };
  shell.selectQuietly = [this](int node) { view_->selectQuietly(node); };
  shell.treeChanged = [this] { treeChanged(); };
  shell.leaveEditors = [this] { host_->leave(); };
  shell.hideEditors = [this] {
    area_.ram->hide();
    area_.ulozFr->hide();
  };
  shell.showSerial = [this](const QString& serial) { host_->header()->serial()->setText(serial); };
  shell.showPending = [this] { view_->showPending(); };
  shell.progress = [this](int maximum, int value) { status_->showProgress(maximum, value); };
  shell.chooseFile = env_.chooseFile;
  shell.askText = env_.askText;
  // Uses view_->pending(), so buildWorkArea must have run first.
  files_ = std::make_unique<FileCommands>(*session_, *onlineFile_, view_->pending(), *status_,
                                          *area_.tree, std::move(shell));
  // After files_, because the tool context hands files_ to the tools.
  registerOwnTools();

  PortMenu::Hooks portHooks;
  portHooks.choose = [this](int n) { startup_->selectPort(n); };
  portHooks.askDevicePath = env_.askDevicePath;
  portHooks.status = [this](const QString& text) { status_->setStatusText(text); };
  portMenu_ = new PortMenu(*this, session_->ports(), std::move(portHooks));
  // Needs helpTool_ and monitorTool_, which registerOwnTools has just set.
  options_ = std::make_unique<OptionSwitches>(
      OptionSwitches::Parts{this, env_.settings, session_.get(), host_.get(), status_, &tools_,
                            view_.get(), helpTool_, monitorTool_, portMenu_, programFolder()});
  BusStartup::Hooks hooks;
  hooks.applyChoice = [this](const StartupChoice* choice) {
    // No startup choice only turns the monitor off. Otherwise the edition, address mode and
    // language are applied in that order, and the monitor only when the choice asks for it.
    if (!choice) return options_->setMonitor(false, false);
    options_->applyEdition(choice->makerEdition);
    options_->setAddressMode(choice->addressMode);
    options_->switchLanguage(choice->language);
    if (choice->monitor) options_->setMonitor(true);
  };
  hooks.showWindow = [this] {
    show();
    layOut();
  };
  hooks.closeWindow = [this] { close(); };
  hooks.treeChanged = [this] { treeChanged(); };
  hooks.storeWindowSettings = [this] { storeWindowSettings(); };
  hooks.trimMonitor = [this] { monitorTool_->trim(); };
  // Made last because it takes references to nearly every other part.
  startup_ =
      std::make_unique<BusStartup>(env_, *session_, *view_, *host_, area_, *status_, *splash_,
                                   *files_, *portMenu_, *this, *tblik_, std::move(hooks));
  connectMenus();
}

void MainWindow::registerOwnTools() {
  registerTools(tools_, *host_);
  auto monitor = std::make_unique<MonitorTool>(
      session_->link(), [this](const QString& text) { status_->setStatusText(text); });
  // The raw pointers stay valid while tools_ owns the tools.
  monitorTool_ = monitor.get();
  tools_.add(std::move(monitor));
  auto help = std::make_unique<HelpTool>();
  helpTool_ = help.get();
  tools_.add(std::move(help));
  tools_.add(std::make_unique<CommandTool>());
  const auto addressMode = [this] { return session_->addressMode(); };
  tools_.add(std::make_unique<ExportTool>(addressMode));
  tools_.add(std::make_unique<PrintTool>(addressMode));
  ToolContext context;
  context.window = this;
  context.bus = session_.get();
  context.session = session_.get();
  context.settings = env_.settings;
  context.journal = &session_->journal();
  context.files = files_.get();
  context.tree = &session_->tree();
  context.makerEdition = [this] { return session_->makerEdition(); };
  context.addMenu = [this](const char* name, const QString& title) {
    return addBarMenu(menuBar(), nullptr, name, title);
  };
  context.clock = &session_->clock();
  context.prompt = &session_->prompt();
  context.status = [this](const std::string& text) { status_->setStatusText(qs(text)); };
  context.progress = [this](int maximum, int value) { status_->showProgress(maximum, value); };
  context.programFolder = [this] { return programFolder(); };
  context.userFilesFolder = [this] {
    return userFilesFolder(programFolder(), env_.documentsFolder);
  };
  // When the node is already current, the view is told directly, so the node is shown anew
  // although the selection does not change.
  context.selectNode = [this](int index) {
    if (area_.tree->currentNode() == index)
      view_->Tre_NodeClick(index);
    else
      area_.tree->selectNode(index);
  };
  context.selectedNode = [this] { return area_.tree->currentNode(); };
  // Runs once every tool has been added, so each one gets the same context.
  tools_.createActions(context);
}

void MainWindow::setUpJournal() {
  JournalKeeper& journal = session_->journal();
  const QString folder = env_.journalFolder.isEmpty() ? journalFolder() : env_.journalFolder;
  // encodeName gives the folder in the file system's 8-bit encoding for the std::string path.
  journal.setFolder(QFile::encodeName(folder).toStdString());
  // The journal is off only when the setting is exactly "0".
  journal.setEnabled(env_.settings->valueOr(settings::kNastaveni, settings::kJournal, "1") != "0");
  // The size in MB, 1 to 100000; anything else is the default.
  const std::string mb = env_.settings->valueOr(settings::kNastaveni, settings::kJournalMegabytes,
                                                std::to_string(kJournalDefaultMegabytes));
  // toLongLong returns 0 for text that is not a number, so "abc" falls to the default like "0"
  // does.
  const long long n = QString::fromStdString(mb).toLongLong();
  // The count is widened before multiplying: 100000 MB is 104,857,600,000 bytes, more than an int
  // holds.
  journal.setMaxBytes(static_cast<std::uintmax_t>(n >= 1 && n <= 100000
                                                      ? n
                                                      : static_cast<long long>(
                                                            kJournalDefaultMegabytes)) *
                      1024 * 1024);
}

void MainWindow::connectMenus() {
  // toggled also fires when the check is set from code, so the ports follow every change of the
  // entry.
  connect(action("menDetek"), &QAction::toggled, this,
          [this](bool on) { session_->ports().setParityCheck(on); });
  connect(action("MenMonZap"), &QAction::triggered, this, [this](bool on) { setMonitor(on); });
  // The entry starts in the journal state read by setUpJournal.
  action("menJournal")->setChecked(session_->journal().enabled());
  connect(action("menJournal"), &QAction::triggered, this, [this](bool on) {
    session_->journal().setEnabled(on);
    env_.settings->setValue(settings::kNastaveni, settings::kJournal, on ? "1" : "0");
  });
  // Two modes and two languages, matching the entries buildMainMenus named.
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

QObject* MainWindow::control(const QString& name) const {
  // Searches this window's object tree; parentless windows such as the splash are not found.
  return findNamed(this, name);
}

QAction* MainWindow::action(const QString& name) const {
  // Null when the name is missing or names something other than an action.
  return qobject_cast<QAction*>(control(name));
}

QWidget* MainWindow::widget(const QString& name) const {
  return qobject_cast<QWidget*>(control(name));
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  const Size limited = limitWindowSize({width(), height()}, isMinimized());
  // Resizing to 600 wide sets 640. The next event then finds the limited size equal to the current
  // one and stops.
  if (limited != Size{width(), height()}) resize(limited.width, limited.height);
}

void MainWindow::layOut() {
  // A minimised window has no size worth laying out.
  if (!isMinimized()) layOutWorkArea(area_);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // A resize is not consumed, so the base filter still sees it.
  if (watched == area_.area && event->type() == QEvent::Resize) layOut();
  if (watched == area_.separator && event->type() == QEvent::MouseMove) {
    // Dragging the separator resizes the tree, within sensible bounds.
    if (!isMinimized()) dragSeparator(area_, *static_cast<QMouseEvent*>(event));
    // Every mouse move over the separator is consumed, even when the window is minimised.
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::treeChanged() {
  // The result reaches the status panels and the tools through the conflict display set in the
  // constructor.
  session_->addressConflicts();  // its display hands the result on to the tools
}

void MainWindow::storeWindowSettings() {
  using namespace settings;
  SettingsStore& s = *env_.settings;
  // Restored first, so the geometry stored is that of a visible window.
  if (isMinimized()) showNormal();
  s.setValue(kPozice, kMax, isMaximized() ? "2" : "0");
  // For a maximised window the normal geometry is stored, so the size it is restored to is kept.
  const QRect g = isMaximized() ? normalGeometry() : geometry();
  s.setValue(kPozice, kLeft, std::to_string(g.x()));
  s.setValue(kPozice, kHeight, std::to_string(g.height()));
  s.setValue(kPozice, kTop, std::to_string(g.y()));
  s.setValue(kPozice, kWidth, std::to_string(g.width()));
  s.setValue(kPozice, kSplitter, std::to_string(area_.separatorLeft));
  // Null when the editors were never built.
  if (host_) host_->storeSettings(s);  // the editors' own (column widths)
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A close can arrive more than once, from the menu and from a queued restart. The online file,
  // the settings and the port are handled only the first time.
  if (!ending_) {
    ending_ = true;
    files_->SaveOrMarkConfigFile(true);
    storeWindowSettings();
    session_->closePort();
  }
  // Help and splash are parentless windows and would stay open after the main window closes.
  helpTool_->close();
  splash_->close();
  // Closing always goes ahead; saving does not cancel it.
  event->accept();
}

void MainWindow::requestRestart() {
  // Closed first, so this instance no longer holds the port when the new one starts.
  session_->closePort();
  if (env_.restart) {
    // A restart handler from the environment replaces starting a new process.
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
