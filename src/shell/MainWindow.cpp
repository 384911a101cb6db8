#include "shell/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "editors/DaliGroupPanel.h"
#include "editors/HeaderPanel.h"
#include "editors/LevelPanel.h"
#include "editors/RelayPanel.h"
#include "shell/ControlPlaceholders.h"
#include "widgets/EditorTextBoxes.h"
#include "shell/HelpWindow.h"
#include "shell/MessageBoxPrompt.h"
#include "widgets/QtText.h"
#include "shell/SplashWindow.h"
#include "shell/StatusPanels.h"
#include "text/Texts.h"
#include "startup/TreeTexts.h"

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
    : QMainWindow(parent),
      env_(std::move(environment)),
      clock_(env_.clock ? *env_.clock : static_cast<Clock&>(qtClock_)) {
  initShellResources();
  setObjectName("Hlavni");
  setWindowTitle("ORV");
  setWindowIcon(QIcon(":/icons/app.svg"));
  if (!env_.prompt) {
    ownPrompt_ = std::make_unique<MessageBoxPrompt>(this);
    prompt_ = ownPrompt_.get();
  } else {
    prompt_ = env_.prompt;
  }
  observer_ = std::make_unique<Observer>(*this);
  link_ = std::make_unique<Link>(clock_, *prompt_, *observer_);
  ports_ = std::make_unique<BusPorts>(clock_);
  if (env_.serialProbe) ports_->setSerialProbe(env_.serialProbe);
  ports_->setSimulatedInstallation(env_.simulatedInstallation);
  ports_->setLineEventHandler([this](const std::string& t) { link_->reportLineEvent(t); });

  buildStatusBar();
  buildWorkArea();
  buildMenus();
  buildPopupMenus();
  addControlPlaceholders(this);
  connectMenus();

  // The one-second refresh: on-line states of the shown module.
  tblik_ = new QTimer(this);
  tblik_->setObjectName("Tblik");
  tblik_->setInterval(1000);
  connect(tblik_, &QTimer::timeout, this, &MainWindow::refreshTick);

  splash_ = new SplashWindow();  // a window of its own: not one of Hlavni's controls
  help_ = new HelpWindow();
  resize(900, 640);
}

MainWindow::~MainWindow() {
  delete splash_;
  delete help_;
  ports_->close();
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
}

void MainWindow::buildWorkArea() {
  work_ = new QWidget(this);
  work_->setObjectName("WorkArea");
  setCentralWidget(work_);
  work_->installEventFilter(this);

  tree_ = new DeviceTreeView(model_, work_);
  connect(tree_, &DeviceTreeView::nodeSelected, this, &MainWindow::Tre_NodeClick);
  connect(tree_, &QTreeWidget::itemPressed, this, [this] { popupSetup(tree_->currentNode()); });
  // Closing the branch that holds the shown module selects the closed node.
  connect(tree_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
    const int closed = DeviceTreeView::nodeOf(item);
    if (!model_.valid(currentNode_) || !model_.valid(closed)) return;
    const int parent = model_.node(currentNode_).parent;
    if (closed == parent || (model_.valid(parent) && closed == model_.node(parent).parent))
      tree_->selectNode(closed);
  });
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(tree_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    auto* popup = qobject_cast<QMenu*>(control("MenPop"));
    if (!makerEdition_ || !popup->isEnabled()) return;
    popupSetup(tree_->currentNode());
    popup->popup(tree_->viewport()->mapToGlobal(at));
  });
  connect(tree_, &DeviceTreeView::pointerOver, this, [this](int index) {
    if (nodeNeverRead(model_, index)) readAllModules();
    status_->setStatusText(nodeText(nodeHoverText(model_, index), index));
  });

  separator_ = new QFrame(work_);
  separator_->setObjectName("ROZDELOVNIK");
  separator_->setFrameStyle(QFrame::VLine | QFrame::Raised);
  separator_->setCursor(Qt::SizeHorCursor);
  separator_->installEventFilter(this);

  popisUvod_ = new QLabel(work_);
  popisUvod_->setObjectName("PopisUvod");
  popisUvod_->setAlignment(Qt::AlignCenter);
  popisUvod_->setWordWrap(true);

  // Module header frame.
  ram_ = new QGroupBox(work_);
  ram_->setObjectName("Ram");
  ram_->setFixedHeight(twips(1200));
  auto* ramLayout = new QVBoxLayout(ram_);
  ramLayout->setContentsMargins(0, 0, 0, 0);
  header_ = new HeaderPanel(ram_);
  ramLayout->addWidget(header_);
  vcd_ = header_->prefix();
  vc_ = header_->serial();
  connect(header_, &HeaderPanel::edited, this, [this] { Zmena(false); });
  connect(header_, &HeaderPanel::moduleAddressChanged, this, &MainWindow::applyModuleAddress);
  connect(header_, &HeaderPanel::bankChanged, this, [this](bool unchanged) {
    relay_->setOnLineAllowed(unchanged && onLineNode_);
    level_->setOnLineAllowed(unchanged && onLineNode_);
  });
  ram_->hide();

  reFr_ = frame("ReFr", work_);
  reFr_->setFixedHeight(twips(4200));
  auto* relayLayout = new QVBoxLayout(reFr_);
  relayLayout->setContentsMargins(2, 2, 2, 2);
  relay_ = new RelayPanel(reFr_);
  relayLayout->addWidget(relay_);
  connect(relay_, &RelayPanel::edited, this, [this] { Zmena(false); });
  RelayPanel::Hooks relayHooks;
  relayHooks.conflicts = [this] { return addressConflicts(); };
  relayHooks.sendFrame = [this](const std::string& frame) { link_->LinkSend(frame); };
  relayHooks.query = [this](const std::string& text) { return link_->LinkQuery(text, true); };
  relayHooks.bank = [this] { return header_->bank()->text().toInt(); };
  relayHooks.message = [this](const std::string& text) { message(text); };
  relay_->setHooks(relayHooks);
  reFr_->hide();
  ovFr_ = new QGroupBox(work_);
  ovFr_->setObjectName("OvFr");
  ovFr_->hide();
  irFr_ = frame("IRFr", work_);
  irFr_->hide();
  // The level rows own their frames StFr(1) and StFr(2); the window places them.
  level_ = new LevelPanel(work_);
  level_->hide();
  for (int i = 0; i < 4; ++i) {
    if (i == 1 || i == 2) {
      stFr_[i] = level_->frame(i);
      stFr_[i]->setParent(work_);
    } else {
      stFr_[i] = new QGroupBox(work_);
      stFr_[i]->setObjectName(QString("StFr(%1)").arg(i));
    }
    stFr_[i]->setFixedHeight(twips(2000));
    stFr_[i]->hide();
  }
  connect(level_, &LevelPanel::edited, this, [this] { Zmena(false); });
  connect(level_, &LevelPanel::enabledChanged, this, [this] { reapplyModuleAddress(); });
  LevelPanel::Hooks levelHooks;
  levelHooks.conflicts = [this] { return addressConflicts(); };
  levelHooks.sendFrame = [this](const std::string& frame) { link_->LinkSend(frame); };
  levelHooks.write = [this](const std::string& command) { return link_->LinkWrite(command); };
  levelHooks.query = [this](const std::string& text) { return link_->LinkQuery(text, true); };
  levelHooks.bank = [this] { return header_->bank()->text().toInt(); };
  levelHooks.message = [this](const std::string& text) { message(text); };
  levelHooks.recordOpened = [this](int k, int minimum, int maximum) {
    storeOpenedLevels(k, minimum, maximum);
  };
  level_->setHooks(levelHooks);
  auto* groupLayout = new QVBoxLayout(stFr_[3]);
  groupLayout->setContentsMargins(2, 2, 2, 2);
  dali_ = new DaliGroupPanel(stFr_[3]);
  groupLayout->addWidget(dali_);
  connect(dali_, &DaliGroupPanel::edited, this, [this] { Zmena(false); });
  connect(dali_, &DaliGroupPanel::enabledChanged, this, [this] { reapplyModuleAddress(); });

  // Button bar with the download panel.
  buttonBar_ = new QFrame(work_);
  buttonBar_->setObjectName("frameZapisDoJednotky");
  buttonBar_->setFixedHeight(twips(600));
  auto* barRow = new QHBoxLayout(buttonBar_);
  barRow->setContentsMargins(4, 2, 4, 2);
  ulozFr_ = new QFrame(buttonBar_);
  ulozFr_->setObjectName("ULOZfr");
  ulozFr_->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  auto* ulozRow = new QHBoxLayout(ulozFr_);
  ulozRow->setContentsMargins(4, 2, 4, 2);
  const struct {
    const char* name;
    int text;
  } buttons[] = {{"Obnovit", 544}, {"Obnovit2", 545}, {"Uloz", 546}};
  for (const auto& b : buttons) {
    const auto entry = qs(RE(b.text));
    auto* button = new QPushButton(entry.mid(entry.indexOf('^') + 1), ulozFr_);
    button->setObjectName(b.name);
    ulozRow->addWidget(button);
  }
  const char* indicatorIcons[2] = {":/icons/indicator-file.svg", ":/icons/indicator-module.svg"};
  for (int i = 0; i < 2; ++i) {
    auto* p = new QLabel(ulozFr_);
    p->setObjectName(QString("PrenSouJed(%1)").arg(i));
    p->setPixmap(QIcon(indicatorIcons[i]).pixmap(16, 16));
    p->hide();
    ulozRow->addWidget(p);
  }
  auto* zamek2 = new QLabel(ulozFr_);
  zamek2->setObjectName("Zamek2");
  zamek2->setPixmap(QIcon(":/icons/lock-small.svg").pixmap(12, 12));
  zamek2->hide();
  ulozRow->addWidget(zamek2);
  widget("Uloz")->setEnabled(false);
  connect(qobject_cast<QPushButton*>(widget("Uloz")), &QPushButton::clicked, this,
          &MainWindow::Uloz);
  connect(qobject_cast<QPushButton*>(widget("Obnovit")), &QPushButton::clicked, this,
          &MainWindow::Obnovit);
  connect(qobject_cast<QPushButton*>(widget("Obnovit2")), &QPushButton::clicked, this,
          &MainWindow::Obnovit2);
  barRow->addWidget(ulozFr_);
  barRow->addStretch();
  ulozCover_ = new QLabel(buttonBar_);
  ulozCover_->setObjectName("ULOZcover");
  ulozCover_->setPixmap(QIcon(":/icons/download-cover.svg").pixmap(200, 40));
  ulozCover_->hide();
  ulozFr_->hide();

  selectTextOnFocus(work_);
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
  QAction* sim = addEntry(ports, "menComSim", "Simulated bus");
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
  addEntry(options, "menRemote", "Remote connect...");
  addEntry(options, "Reset", "&Reload", QKeySequence(Qt::Key_F5));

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
  addEntry(help, "menPomHelp", "Help", QKeySequence(Qt::Key_F1));
  addEntry(help, "menPomOpro", caption(543));

  QMenu* functions = addMenu(nullptr, "MenPop", qs(RE(56)));
  for (int i = 0; i < 12; ++i) {
    QAction* a = addEntry(functions, "", qs(RE(60 + i)));
    a->setObjectName(QString("menPOPs(%1)").arg(i));
  }
  functions->addSeparator();
  addEntry(functions, "menPop_PrepisFirmware", caption(566));
}

void MainWindow::buildPopupMenus() {
  // The LED menu of the control unit panel.
  auto* led = new QMenu(this);
  led->setObjectName("MenOVLled");
  for (int i = 0; i <= 8; ++i) {
    if (i == 4) {
      led->addSeparator();
      continue;
    }
    QAction* a = addEntry(led, "", "");
    a->setObjectName(QString("MenLED(%1)").arg(i));
  }
  // The channel menu of the scene editor: entry 0 with the window, entries 1 to 24 at start.
  auto* channels = new QMenu(this);
  channels->setObjectName("MenPopA");
  addEntry(channels, "MenA(0)", "");
}

QObject* MainWindow::control(const QString& name) const {
  if (QObject* exact = findChild<QObject*>(name)) return exact;
  for (QObject* o : findChildren<QObject*>()) {
    if (o->objectName().compare(name, Qt::CaseInsensitive) == 0) return o;
  }
  return nullptr;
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
  LayoutHeights h;
  h.header = ram_->height();
  h.relay = reFr_->height();
  h.controlUnit = ovFr_->sizeHint().height();
  h.dimmer1 = stFr_[1]->height();
  h.dimmer2 = stFr_[2]->height();
  h.buttonBar = buttonBar_->height();
  const MainLayout l = layOutMainWindow({work_->width(), work_->height()}, h, separatorLeft_);
  auto place = [](QWidget* w, const Rect& r) { w->setGeometry(r.x, r.y, r.width, r.height); };
  place(tree_, l.tree);
  place(separator_, l.separator);
  place(ram_, l.header);
  place(reFr_, l.relay);
  place(ovFr_, Rect{l.controlUnit.x, l.controlUnit.y, l.controlUnit.width,
                    std::max(0, l.buttonBar.y - l.controlUnit.y)});
  place(irFr_, Rect{l.relay.x, l.relay.y, l.relay.width, std::max(0, l.buttonBar.y - l.relay.y)});
  place(stFr_[0], l.dimmer1);
  place(stFr_[1], l.dimmer1);
  place(stFr_[2], l.dimmer2);
  place(stFr_[3], l.daliGroups);
  stFr_[3]->setFixedHeight(l.daliGroups.height);
  place(buttonBar_, l.buttonBar);
  ulozCover_->setGeometry(ulozFr_->geometry().isValid() ? ulozFr_->x() : 4, 2, 200, 36);
  place(popisUvod_, Rect{l.header.x + 8, l.header.height + 8, std::max(0, l.header.width - 16),
                         std::max(0, l.buttonBar.y - l.header.height - 16)});
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == work_ && event->type() == QEvent::Resize) layOut();
  if (watched == separator_ && event->type() == QEvent::MouseMove) {
    // Dragging the separator resizes the tree, within sensible bounds.
    auto* me = static_cast<QMouseEvent*>(event);
    const int x = separator_->mapTo(work_, me->position().toPoint()).x();
    separatorLeft_ = std::clamp(x, kTreeWidth / 2, std::max(kTreeWidth / 2, work_->width() / 2));
    layOut();
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::message(const std::string& text) {
  prompt_->message(text);
}
void MainWindow::message(const std::string& title, const std::string& text) {
  prompt_->message(title, text);
}

}  // namespace orv
