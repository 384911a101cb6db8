#include "shell/MainWindow.h"

#include "widgets/NamedControls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "editors/ui/DaliGroupPanel.h"
#include "editors/ui/HeaderPanel.h"
#include "editors/ui/LevelPanel.h"
#include "editors/ui/RelayPanel.h"
#include "platform/ProgramFiles.h"
#include "scan/TreeTexts.h"
#include "shell/FileCommands.h"
#include "shell/HelpWindow.h"
#include "shell/MessageBoxPrompt.h"
#include "shell/MonitorWindow.h"
#include "shell/SplashWindow.h"
#include "shell/StatusPanels.h"
#include "shell/Subsystems.h"
#include "text/OwnTexts.h"
#include "text/Texts.h"
#include "widgets/EditorTextBoxes.h"
#include "widgets/QtText.h"

// The pictures are compiled into the ui library; a static library must register them itself.
static void initShellResources() {
  Q_INIT_RESOURCE(icons);
}

namespace orv {

// The link's indicator, status panel and monitor lines shown in the window.
class MainWindow::Observer : public LinkObserver {
 public:
  explicit Observer(MainWindow& w) : w_(w) {}
  void indicatorChanged(Indicator i) override { w_.status_->setIndicator(i); }
  void statusText(const std::string& t) override {
    w_.status_->setStatusText(QString::fromStdString(t));
  }
  void restartRequested() override { w_.requestRestart(); }
  void monitorLine(const std::string& line) override {
    if (w_.monitorTool_) w_.monitorTool_->add(line);
  }
  void pingMs(long long ms) override { w_.session_->showPing(ms); }

 private:
  MainWindow& w_;
};

namespace {

QFrame* frame(const char* name, QWidget* parent) {
  auto* f = new QFrame(parent);
  f->setObjectName(name);
  f->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  return f;
}

}  // namespace

MainWindow::MainWindow(ShellEnvironment environment, QWidget* parent)
    : QMainWindow(parent), env_(std::move(environment)) {
  initShellResources();
  setObjectName("Hlavni");
  setWindowTitle("ORV");
  setWindowIcon(QIcon(":/icons/app.svg"));
  if (!env_.prompt) ownPrompt_ = std::make_unique<MessageBoxPrompt>(this);
  Prompt& prompt = env_.prompt ? *env_.prompt : *ownPrompt_;
  Clock& clock = env_.clock ? *env_.clock : static_cast<Clock&>(qtClock_);
  observer_ = std::make_unique<Observer>(*this);
  session_ = std::make_unique<Session>(clock, prompt, *observer_);
  if (env_.serialProbe) ports().setSerialProbe(env_.serialProbe);
  if (env_.serialDevices) ports().setDeviceList(env_.serialDevices);
  ports().setSettingLookup([settings = env_.settings](const QString& key) {
    // "Section/Key" of the settings store.
    const qsizetype slash = key.indexOf(u'/');
    const auto v = settings->value(key.left(slash).toStdString(), key.mid(slash + 1).toStdString());
    return v ? std::optional<QString>(QString::fromStdString(*v)) : std::nullopt;
  });
  ports().setSimulatedInstallation(env_.simulatedInstallation);
  session_->setConflictDisplay([this](const AddressCheckResult& r) { showConflicts(r); });
  session_->setBusHandlers([this] { leaveBus(); }, [this] { reload(); });
  onlineFile_ = std::make_unique<OnlineFile>(session_->tree(), prompt);
  onlineFile_->setRebuild([this] { RebuildRecordFromEditors(); });

  buildStatusBar();
  buildWorkArea();
  buildMenus();
  FileCommands::Window shell;
  shell.widget = this;
  shell.scanBus = [this](bool archive) { return scanBus(archive); };
  shell.readAllModules = [this] { readAllModules(); };
  shell.showAfterRebuild = [this](int node) {
    rememberedIndex_ = 0;
    if (node == 0) return;
    selectQuietly(node);
    Tre_NodeClick(node);
  };
  shell.selectQuietly = [this](int node) { selectQuietly(node); };
  shell.treeChanged = [this] { treeChanged(); };
  shell.leaveEditors = [this] { host_->leave(); };
  shell.hideEditors = [this] {
    area_.ram->hide();
    area_.ulozFr->hide();
  };
  shell.showSerial = [this](const QString& serial) { header()->serial()->setText(serial); };
  shell.showPending = [this] { showPending(); };
  shell.progress = [this](int maximum, int value) { setProgress(maximum, value); };
  shell.chooseFile = env_.chooseFile;
  shell.askText = env_.askText;
  files_ = std::make_unique<FileCommands>(*session_, *onlineFile_, pending_, *status_, *area_.tree,
                                          std::move(shell));
  registerTools(tools_, *host_);
  auto monitor = std::make_unique<MonitorTool>(
      session_->link(), [this](const QString& text) { status_->setStatusText(text); });
  monitorTool_ = monitor.get();
  tools_.add(std::move(monitor));
  auto help = std::make_unique<HelpTool>();
  helpTool_ = help.get();
  tools_.add(std::move(help));
  ToolContext context;
  context.window = this;
  context.bus = session_.get();
  context.session = session_.get();
  context.settings = env_.settings;
  context.files = files_.get();
  context.tree = &session_->tree();
  context.makerEdition = [this] { return makerEdition(); };
  context.addMenu = [this](const char* name, const QString& title) {
    return addMenu(nullptr, name, title);
  };
  context.clock = &session_->clock();
  context.prompt = &session_->prompt();
  context.status = [this](const std::string& text) { status_->setStatusText(qs(text)); };
  context.progress = [this](int maximum, int value) { setProgress(maximum, value); };
  context.programFolder = [this] { return programFolder(); };
  context.userFilesFolder = [this] {
    return userFilesFolder(programFolder(), env_.documentsFolder);
  };
  context.selectNode = [this](int index) {
    if (area_.tree->currentNode() == index)
      Tre_NodeClick(index);
    else
      area_.tree->selectNode(index);
  };
  tools_.createActions(context);
  connectMenus();

  // The one-second refresh: on-line states of the shown module.
  tblik_ = new QTimer(this);
  tblik_->setObjectName("Tblik");
  tblik_->setInterval(1000);
  connect(tblik_, &QTimer::timeout, this, &MainWindow::refreshTick);

  splash_ = new SplashWindow();  // a window of its own: not one of Hlavni's controls
  resize(kDefaultWindowSize.width, kDefaultWindowSize.height);
}

MainWindow::~MainWindow() {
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

QString MainWindow::programFolder() const {
  return env_.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : env_.programFolder;
}

bool MainWindow::makerEdition() const {
  return session_->makerEdition();
}
int MainWindow::addressMode() const {
  return session_->addressMode();
}
Link& MainWindow::link() {
  return session_->link();
}
BusPorts& MainWindow::ports() {
  return session_->ports();
}
DeviceTree& MainWindow::treeModel() {
  return session_->tree();
}
int MainWindow::currentNode() const {
  return session_->currentNode();
}
HeaderPanel* MainWindow::header() const {
  return host_->header();
}
RelayPanel* MainWindow::relay() const {
  return host_->find<RelayPanel>();
}
LevelPanel* MainWindow::level() const {
  return host_->find<LevelPanel>();
}
DaliGroupPanel* MainWindow::daliGroups() const {
  return host_->find<DaliGroupPanel>();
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
  connect(status_, &StatusPanels::panelClicked, this, [this](int n) {
    if (n == 5) files_->lockClicked();
    if (n == 2) action("menChec")->trigger();  // the address check window
  });
  connect(status_, &StatusPanels::floppyClicked, this,
          [this] { files_->SaveOrMarkConfigFile(true); });
}

void MainWindow::buildWorkArea() {
  WorkArea& a = area_;
  DeviceTree& model = session_->tree();
  a.area = new QWidget(this);
  a.area->setObjectName("WorkArea");
  setCentralWidget(a.area);
  a.area->installEventFilter(this);

  a.tree = new DeviceTreeView(model, a.area);
  connect(a.tree, &DeviceTreeView::nodeSelected, this, &MainWindow::Tre_NodeClick);
  connect(a.tree, &QTreeWidget::itemPressed, this,
          [this] { popupSetup(area_.tree->currentNode()); });
  // Closing the branch that holds the shown module selects the closed node.
  connect(a.tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
    const DeviceTree& model = session_->tree();
    const int current = session_->currentNode();
    const int closed = DeviceTreeView::nodeOf(item);
    if (!model.valid(current) || !model.valid(closed)) return;
    const int parent = model.node(current).parent;
    if (closed == parent || (model.valid(parent) && closed == model.node(parent).parent))
      area_.tree->selectNode(closed);
  });
  a.tree->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(a.tree, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    auto* popup = qobject_cast<QMenu*>(control("MenPop"));
    if (!makerEdition() || !popup->isEnabled()) return;
    // Never while the control unit's "Set" mode is on.
    if (auto* set = qobject_cast<QAbstractButton*>(control("OVLUka")); set && set->isChecked())
      return;
    popupSetup(area_.tree->currentNode());
    popup->popup(area_.tree->viewport()->mapToGlobal(at));
  });
  connect(a.tree, &DeviceTreeView::pointerOver, this, [this](int index) {
    if (nodeNeverRead(session_->tree(), index)) readAllModules();
    status_->setStatusText(nodeText(nodeHoverText(session_->tree(), index), index));
  });

  a.separator = new QFrame(a.area);
  a.separator->setObjectName("ROZDELOVNIK");
  // A raised bar in the palette's mid tone, so that it reads as something to drag.
  a.separator->setFrameStyle(QFrame::Panel | QFrame::Raised);
  a.separator->setBackgroundRole(QPalette::Mid);
  a.separator->setAutoFillBackground(true);
  a.separator->setCursor(Qt::SizeHorCursor);
  a.separator->installEventFilter(this);
  // Where the user left it last time.
  bool stored = false;
  const int storedLeft =
      QString::fromStdString(env_.settings->valueOr(settings::kPozice, settings::kSplitter, ""))
          .toInt(&stored);
  if (stored && storedLeft > 0) a.separatorLeft = storedLeft;

  a.popisUvod = new QLabel(a.area);
  a.popisUvod->setObjectName("PopisUvod");
  a.popisUvod->setAlignment(Qt::AlignCenter);
  a.popisUvod->setWordWrap(true);

  // Module header frame.
  a.ram = new QGroupBox(a.area);
  a.ram->setObjectName("Ram");
  a.ram->setFixedHeight(twips(1200));
  auto* ramLayout = new QVBoxLayout(a.ram);
  ramLayout->setContentsMargins(0, 0, 0, 0);
  auto* header = new HeaderPanel(a.ram);
  ramLayout->addWidget(header);
  a.ram->hide();

  // The editor frames; the panels go into them as they are registered.
  a.reFr = frame("ReFr", a.area);
  a.reFr->setFixedHeight(twips(4200));
  for (int i : {0, 3}) {
    a.stFr[i] = new QGroupBox(a.area);
    a.stFr[i]->setObjectName(QString("StFr(%1)").arg(i));
  }
  host_ = std::make_unique<EditorHost>(a.area, header, *session_);
  host_->setEditedHandler([this] { Zmena(false); });
  session_->setBankSource([header] { return header->bank()->text().toInt(); });
  registerEditors(*host_, a);
  host_->loadSettings(*env_.settings);
  host_->setUserFilesFolder(userFilesFolder(programFolder(), env_.documentsFolder).toStdString());
  a.reFr->hide();
  for (QWidget* f : a.panelFrames) f->hide();
  for (QGroupBox* f : a.stFr) {
    // The designed height, or what the rows need when the font asks for more.
    f->setFixedHeight(std::max(twips(2000), f->minimumSizeHint().height()));
    f->hide();
  }
  // The frames right of the separator lie in a column that scrolls when the window is too low
  // for the frames of the shown module; the button bar stays at the bottom.
  a.column = new QScrollArea(a.area);
  a.column->setObjectName("EditorColumn");
  a.column->setFrameShape(QFrame::NoFrame);
  a.column->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  a.column->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  auto* columnInner = new QWidget;
  columnInner->setObjectName("EditorColumnInner");
  std::vector<QWidget*> inColumn{a.ram, a.reFr};
  inColumn.insert(inColumn.end(), a.panelFrames.begin(), a.panelFrames.end());
  inColumn.insert(inColumn.end(), {a.stFr[0], a.stFr[1], a.stFr[2], a.stFr[3], a.popisUvod});
  for (QWidget* w : inColumn) {
    const bool hidden = w->isHidden();
    w->setParent(columnInner);
    w->setVisible(!hidden);
  }
  a.column->setWidget(columnInner);
  // The information text lies under the editor frames: it is read while no module is shown,
  // and a click on a control above it must reach the control.
  a.popisUvod->lower();
  a.popisUvod->setAttribute(Qt::WA_TransparentForMouseEvents);

  // Button bar with the download panel.
  a.buttonBar = new QFrame(a.area);
  a.buttonBar->setObjectName("frameZapisDoJednotky");
  a.buttonBar->setFixedHeight(twips(600));
  auto* barRow = new QHBoxLayout(a.buttonBar);
  barRow->setContentsMargins(4, 2, 4, 2);
  // The partner edition's cover picture lies behind the download panel.
  a.ulozCover = new QLabel(a.buttonBar);
  a.ulozCover->setObjectName("ULOZcover");
  a.ulozCover->setPixmap(QIcon(":/icons/download-cover.svg").pixmap(200, 40));
  a.ulozCover->hide();
  a.ulozFr = new QFrame(a.buttonBar);
  a.ulozFr->setObjectName("ULOZfr");
  a.ulozFr->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  auto* ulozRow = new QHBoxLayout(a.ulozFr);
  ulozRow->setContentsMargins(4, 2, 4, 2);
  const struct {
    const char* name;
    int text;
    void (MainWindow::*handler)();
  } buttons[] = {{"Obnovit", 544, &MainWindow::Obnovit},
                 {"Obnovit2", 545, &MainWindow::Obnovit2},
                 {"Uloz", 546, &MainWindow::Uloz}};
  for (const auto& b : buttons) {
    const auto entry = qs(RE(b.text));
    auto* button = new QPushButton(entry.mid(entry.indexOf('^') + 1), a.ulozFr);
    button->setObjectName(b.name);
    ulozRow->addWidget(button);
    connect(button, &QPushButton::clicked, this, b.handler);
  }
  const char* indicatorIcons[2] = {":/icons/indicator-file.svg", ":/icons/indicator-module.svg"};
  for (int i = 0; i < 2; ++i) {
    auto* p = new QLabel(a.ulozFr);
    p->setObjectName(QString("PrenSouJed(%1)").arg(i));
    p->setPixmap(QIcon(indicatorIcons[i]).pixmap(16, 16));
    ulozRow->addWidget(p);
  }
  auto* zamek2 = new QLabel(a.ulozFr);
  zamek2->setObjectName("Zamek2");
  zamek2->setPixmap(QIcon(":/icons/lock-small.svg").pixmap(12, 12));
  zamek2->hide();
  ulozRow->addWidget(zamek2);
  showPending();
  barRow->addWidget(a.ulozFr);
  barRow->addStretch();
  a.ulozFr->hide();

  selectTextOnFocus(a.area);
  // Names go into records in the modules' code page: a character it lacks is refused as it is
  // typed, with a hint in the status bar, so that what a box shows is what is written.
  acceptStorableTextOnly(a.area, [this](const QString& characters) {
    status_->setStatusText((languageIndex_ == 1 ? QString::fromUtf8("Moduly neuloží znaky: ")
                                                : QString("Modules cannot store: ")) +
                           characters);
  });
}

QAction* MainWindow::addEntry(QMenu* menu, const char* name, const QString& text,
                              const QKeySequence& shortcut) {
  auto* a = new QAction(text, menu);
  a->setObjectName(name);
  if (!shortcut.isEmpty()) a->setShortcut(shortcut);
  menu->addAction(a);
  return a;
}

QMenu* MainWindow::addMenu(QMenu* parent, const char* name, const QString& title) {
  QMenu* m = parent ? new QMenu(title, parent) : new QMenu(title, menuBar());
  m->setObjectName(name);
  m->menuAction()->setObjectName(QString(name) + "Entry");
  if (parent)
    parent->addMenu(m);
  else
    menuBar()->addMenu(m);
  return m;
}

void MainWindow::buildMenus() {
  auto caption = [](int n) {
    const QString e = qs(textByNumber(n));
    return e.mid(e.indexOf('^') + 1);
  };

  QMenu* file = addMenu(nullptr, "menSoub", caption(534));
  addEntry(file, "menOtevriDir", caption(535));
  addEntry(file, "menOtevri", caption(556), QKeySequence("Ctrl+O"));
  addEntry(file, "menUloz", caption(557), QKeySequence("Ctrl+S"))->setEnabled(false);
  addEntry(file, "menUlozAs", caption(536))->setEnabled(false);
  addEntry(file, "menExport", caption(547))->setEnabled(false);
  QAction* printSeparator = file->addSeparator();
  printSeparator->setObjectName("menTiskSep");
  printSeparator->setVisible(false);
  QAction* print = addEntry(file, "menTisk", caption(537));
  print->setVisible(false);
  print->setEnabled(false);
  file->addSeparator();
  addEntry(file, "menKon", caption(538));

  QMenu* options = addMenu(nullptr, "menKomu", caption(539));
  QMenu* ports = addMenu(options, "menKomuVol", caption(541));
  for (int n = 1; n <= 8; ++n) {
    QAction* a = addEntry(ports, "", QString("Com%1").arg(n));
    a->setObjectName(QString("menCom(%1)").arg(n));
    a->setCheckable(true);
  }
  ports->addSeparator();
  // A device chosen by its path: shown once there is one.
  QAction* device = addEntry(ports, "menComDevice", QString());
  device->setCheckable(true);
  device->setVisible(false);
  addEntry(ports, "menComOther", qs(ownText(OwnText::OtherDevice)));
  ports->addSeparator();
  QAction* sim = addEntry(ports, "menComSim", qs(ownText(OwnText::SimulatedBus)));
  sim->setCheckable(true);
  QAction* parity = addEntry(options, "menDetek", caption(540));
  parity->setCheckable(true);
  parity->setChecked(true);
  QAction* quick = addEntry(options, "menRych", caption(551));
  quick->setCheckable(true);
  quick->setChecked(true);
  addEntry(options, "MenMonZap", "Monitor")->setCheckable(true);
  QMenu* modes = addMenu(options, "menModn", caption(533));
  const char* modeNames[2] = {"Tavik", "Morvena"};
  for (int i = 0; i < 2; ++i) {
    QAction* a = addEntry(modes, "", modeNames[i]);
    a->setObjectName(QString("menMod(%1)").arg(i));
    a->setCheckable(true);
  }
  addEntry(options, "menRemote", qs(ownText(OwnText::RemoteConnectEntry)));
  addEntry(options, "Reset", qs(ownText(OwnText::ReloadEntry)), QKeySequence(Qt::Key_F5));

  QMenu* language = addMenu(nullptr, "menReci", caption(550));
  const char* languages[2] = {"English", "Česky"};
  for (int i = 0; i < 2; ++i) {
    QAction* a = addEntry(language, "", QString::fromUtf8(languages[i]));
    a->setObjectName(QString("menRec(%1)").arg(i));
    a->setCheckable(true);
  }

  QMenu* tools = addMenu(nullptr, "menTool", caption(548));
  addEntry(tools, "menNaj", caption(549), QKeySequence(Qt::Key_F3));
  addEntry(tools, "menChec", caption(552), QKeySequence(Qt::Key_F4));
  addEntry(tools, "menVizu", "Vizualizace...");
  addEntry(tools, "menPrik", caption(565), QKeySequence(Qt::Key_F8));
  addEntry(tools, "MenMonitor", "Monitor", QKeySequence(Qt::Key_F7))->setVisible(false);

  QMenu* help = addMenu(nullptr, "menPom", caption(542));
  addEntry(help, "menPomHelp", qs(ownText(OwnText::HelpEntry)), QKeySequence(Qt::Key_F1));
  addEntry(help, "menPomOpro", caption(543));
}

QObject* MainWindow::control(const QString& name) const {
  return findNamed(this, name);
}

QAction* MainWindow::action(const QString& name) const {
  return qobject_cast<QAction*>(control(name));
}

QWidget* MainWindow::widget(const QString& name) const {
  return qobject_cast<QWidget*>(control(name));
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  const Size limited = limitWindowSize({width(), height()}, isMinimized());
  if (limited != Size{width(), height()}) resize(limited.width, limited.height);
}

void MainWindow::layOut() {
  if (isMinimized()) return;
  const WorkArea& a = area_;
  LayoutHeights h;
  // The header's designed height, or more while it shows an extra line.
  a.ram->setFixedHeight(std::max(twips(1200), a.ram->minimumSizeHint().height()));
  h.header = a.ram->height();
  h.relay = a.reFr->height();
  h.dimmer1 = a.stFr[1]->height();
  h.dimmer2 = a.stFr[2]->height();
  h.buttonBar = a.buttonBar->height();
  const Size inner{a.area->width(), a.area->height()};
  const int separatorLeft = separatorPlace(inner.width, a.separatorLeft);
  const MainLayout l = layOutMainWindow(inner, h, separatorLeft);
  // How much higher the column must be than the room above the button bar for the shown frames.
  const auto shortOf = [&l](const Rect& r) { return r.y + r.height - l.buttonBar.y; };
  int missing = 0;
  if (!a.reFr->isHidden()) missing = std::max(missing, shortOf(l.relay));
  if (!a.stFr[1]->isHidden()) missing = std::max(missing, shortOf(l.dimmer1));
  if (!a.stFr[2]->isHidden()) missing = std::max(missing, shortOf(l.dimmer2));
  if (!a.stFr[3]->isHidden())
    missing = std::max(missing, kDaliGroupsMinimumHeight - l.daliGroups.height);
  const int scrollBar = missing > 0 ? a.column->verticalScrollBar()->sizeHint().width() : 0;
  const MainLayout c =
      missing > 0
          ? layOutMainWindow({inner.width - scrollBar, inner.height + missing}, h, separatorLeft)
          : l;

  auto place = [](QWidget* w, const Rect& r) { w->setGeometry(r.x, r.y, r.width, r.height); };
  place(a.tree, l.tree);
  place(a.separator, l.separator);
  place(a.column, Rect{l.header.x, 0, l.header.width, l.buttonBar.y});
  a.column->widget()->resize(c.header.width, c.buttonBar.y);
  // Inside the column: x from the column's left edge.
  auto placeIn = [&place, left = l.header.x](QWidget* w, Rect r) {
    r.x -= left;
    place(w, r);
  };
  placeIn(a.ram, c.header);
  placeIn(a.reFr, c.relay);
  // The registered panels' frames: below the header down to the button bar.
  for (QWidget* f : a.panelFrames)
    placeIn(f, Rect{c.relay.x, c.relay.y, c.relay.width, std::max(0, c.buttonBar.y - c.relay.y)});
  placeIn(a.stFr[0], c.dimmer1);
  placeIn(a.stFr[1], c.dimmer1);
  placeIn(a.stFr[2], c.dimmer2);
  placeIn(a.stFr[3], c.daliGroups);
  a.stFr[3]->setFixedHeight(c.daliGroups.height);
  place(a.buttonBar, l.buttonBar);
  a.ulozCover->setGeometry(a.ulozFr->geometry().isValid() ? a.ulozFr->x() : 4, 2, 200, 36);
  placeIn(a.popisUvod, Rect{c.header.x + 8, c.header.height + 8, std::max(0, c.header.width - 16),
                            std::max(0, c.buttonBar.y - c.header.height - 16)});
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  WorkArea& a = area_;
  if (watched == a.area && event->type() == QEvent::Resize) layOut();
  if (watched == a.separator && event->type() == QEvent::MouseMove) {
    // Dragging the separator resizes the tree, within sensible bounds.
    auto* me = static_cast<QMouseEvent*>(event);
    const int x = a.separator->mapTo(a.area, me->position().toPoint()).x();
    a.separatorLeft = separatorPlace(a.area->width(), x);
    layOut();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::message(const std::string& text) {
  session_->prompt().message(text);
}
void MainWindow::message(const std::string& title, const std::string& text) {
  session_->prompt().message(title, text);
}

void MainWindow::showPending() {
  pending_.apply(widget("PrenSouJed(0)"), widget("PrenSouJed(1)"), widget("Uloz"));
}

void MainWindow::showConflicts(const AddressCheckResult& result) {
  QLabel* panel = status_->panel(2);
  panel->setText(qs(result.statusText));
  panel->setToolTip(qs(result.statusToolTip));
  // An open address check window follows the tree.
  tools_.treeChanged();
}

}  // namespace orv
