#include "remote/ui/RemoteWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHostInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QNetworkInterface>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include "link/Clock.h"
#include "link/Link.h"
#include "platform/DatagramRelayServer.h"
#include "platform/DatagramTransport.h"
#include "platform/HttpTransport.h"
#include "scan/SettingsStore.h"
#include "widgets/BusActivity.h"
#include "widgets/NamedControls.h"
#include "widgets/OwnCaptions.h"
#include "widgets/PortLease.h"
#include "widgets/QtText.h"
#include "widgets/Twips.h"

namespace orv {

namespace {

constexpr const char* kTesting = "TESTING CONNECT ...";
constexpr const char* kWaiting = "WAITING TO CONNECT ...";
constexpr const char* kSweepText = "Set ports in server.. Press Space to stop";
// The two relay URLs the URL box offers: PHP's built-in server on this computer (php -S
// 127.0.0.1:8080 -t relay) and a folder on a web host.
constexpr const char* kPresetUrls[] = {"http://127.0.0.1:8080", "https://example.com/orv-relay"};
constexpr const char* kBoxSettings[] = {"IP0", "IP1", "IP2", "IP3"};
constexpr const char* kUrlSetting = "IPURL";
constexpr const char* kAllowedClientSetting = "IPPEER";

// The window's sizes, in twips as designed.
constexpr int kWidthTwips = 7650;
constexpr int kHeightTwips = 2400;
constexpr int kMinimizedHeightTwips = 555;
// The serving program looks at its bus for text to send on: often while an exchange runs (a
// frame came from the client less than kBusAnswerWindowMs ago), seldom while the bus is idle,
// where only a module's own report can come.
constexpr int kBusPollMs = 2;
constexpr int kIdleBusPollMs = 100;
constexpr int kBusAnswerWindowMs = kQueryTimeoutSerialMs;

QColor colourOf(std::uint32_t bgr) {
  return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

QString latin(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string text(const QLineEdit* box) {
  return box->text().toStdString();
}

// The port a box names; a text that is no port (still being typed) counts as the default one.
int portOf(const QLineEdit* box) {
  return std::stoi(normalisedPortText(box->text().toStdString()));
}

// A shown network text starts at its first character.
void showText(QLineEdit* box, const QString& text) {
  box->setText(text);
  box->setCursorPosition(0);
}

// The height of a row's boxes and labels, as much as a line box asks for.
constexpr int kRowHeight = 22;
// Where the rows end on the right.
constexpr int kRightEdge = 504;

QLabel* label(const char* caption, QWidget* parent, int x, int y, int w) {
  auto* l = new QLabel(caption, parent);
  l->setGeometry(x, y, w, kRowHeight);
  return l;
}

QLineEdit* textBox(const QString& name, QWidget* parent, int x, int y, int w, bool readOnly) {
  auto* b = new QLineEdit(parent);
  b->setObjectName(name);
  b->setGeometry(x, y, w, kRowHeight);
  b->setReadOnly(readOnly);
  return b;
}

// The computer's own address for the remote side to send to: the first IPv4 address that is
// not the loopback one, else the loopback one.
QString localAddress() {
  for (const QHostAddress& a : QNetworkInterface::allAddresses())
    if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) return a.toString();
  return QHostAddress(QHostAddress::LocalHost).toString();
}

// The window's captions in the current language (they are built in English).
void applyOwnTexts(QWidget* window) {
  retranslateOwnTexts(
      window, {OwnText::RemoteCaption, OwnText::RemoteActiveCaption, OwnText::RemoteServer,
               OwnText::RemoteClient, OwnText::RemoteMinimize, OwnText::RemoteDisconnect,
               OwnText::RemoteOutputPort, OwnText::RemoteInputPort, OwnText::RemoteFindPorts,
               OwnText::RemoteAllowedClient, OwnText::RemoteAllowedClientTip, OwnText::RemoteHost,
               OwnText::RemoteLocal, OwnText::RemoteHttp, OwnText::RemoteDropped,
               OwnText::RemoteDroppedTip, OwnText::RemotePaceWaiting, OwnText::RemotePacePolling,
               OwnText::RemotePaceWaitingTip, OwnText::RemotePaceNotHeldTip,
               OwnText::RemotePaceNoWaitingScriptTip, OwnText::RemotePaceNoScriptsTip});
}

}  // namespace

RemoteWindow::RemoteWindow(Host host, QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      host_(std::move(host)) {
  setObjectName("Remote");
  setWindowTitle(qs(ownText(OwnText::RemoteCaption)));
  build();
  applyTexts();
  resize(twips(kWidthTwips), twips(kHeightTwips));
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().topLeft());
}

// The link and the bus are the main window's and may be gone already: only the window's own
// sockets and timers are ended here. The settings outlive the main window: a window still open
// when the program ends keeps its boxes as closing it would.
RemoteWindow::~RemoteWindow() {
  if (isVisible() && host_.settings) store();
  host_.lease.reset();
  endRole();
}

void RemoteWindow::applyTexts() {
  applyOwnTexts(this);
  fitRows();
  placePace();
}

// The pace ends before "PING:", as wide as its text in the window's language; "Errors" ends
// before it (and has the row back when no pace is shown).
void RemoteWindow::placePace() {
  constexpr int kGap = 4;
  const int right = pingCaption_->x() - kGap;
  if (pace_->isHidden()) {
    errors_->resize(dropped_->x() - kGap - errors_->x(), errors_->height());
    return;
  }
  const int width = pace_->fontMetrics().horizontalAdvance(pace_->text()) + 6;
  pace_->setGeometry(right - width, pace_->y(), width, pace_->height());
  errors_->resize(pace_->x() - kGap - errors_->x(), errors_->height());
}

// The captions of the rows are as wide as their texts in the window's language; the boxes
// after them share what is left of the row.
void RemoteWindow::fitRows() {
  constexpr int kGap = 6;
  // The roles, "Minimize" after them, "Disconnect" at the right edge.
  int left = 4;
  for (QWidget* w : {static_cast<QWidget*>(optServer_[0]), static_cast<QWidget*>(optServer_[1]),
                     static_cast<QWidget*>(minim_)}) {
    w->setGeometry(left, w->y(), w->sizeHint().width(), w->height());
    left += w->width() + kGap;
  }
  const int disconnect = std::max(zavre_->sizeHint().width(), 104);
  zavre_->setGeometry(kRightEdge - disconnect, zavre_->y(), disconnect, zavre_->height());
  const auto fit = [](QLabel* l, int x) {
    l->setGeometry(x, l->y(), l->sizeHint().width(), kRowHeight);
    return x + l->width() + 3;  // a little room between a caption and its box
  };
  int x = fit(outputLabel_, 4);
  mas_[0]->move(x, mas_[0]->y());
  x = fit(inputLabel_, mas_[0]->geometry().right() + 1 + kGap);
  mas_[1]->move(x, mas_[1]->y());
  const int rest = mas_[1]->geometry().right() + 1 + kGap;
  x = fit(allowedLabel_, rest);
  allowed_->setGeometry(x, allowed_->y(), std::max(0, kRightEdge - x), kRowHeight);
  find_->setGeometry(rest, find_->y(), std::max(0, kRightEdge - rest), find_->height());

  const int captions = hostLabel_->sizeHint().width() + localLabel_->sizeHint().width() + 6;
  const int box = std::max(0, (kRightEdge - 4 - captions - kGap) / 2);
  x = fit(hostLabel_, 4);
  mas_[2]->setGeometry(x, mas_[2]->y(), box, kRowHeight);
  x = fit(localLabel_, x + box + kGap);
  local_->setGeometry(x, local_->y(), std::max(0, kRightEdge - x), kRowHeight);
}

void RemoteWindow::build() {
  for (int k = 0; k < 2; ++k) {
    optServer_[k] = new QRadioButton(k == 0 ? "Server (interfaces)" : "Client (remote)", this);
    optServer_[k]->setObjectName(QString("optServer(%1)").arg(k));
    optServer_[k]->setGeometry(4 + 150 * k, 4, 146, 22);
    connect(optServer_[k], &QRadioButton::clicked, this,
            [this, k] { chooseRole(k == 0 ? Role::Server : Role::Client); });
  }
  minim_ = new QCheckBox("Minimize", this);
  minim_->setObjectName("Minim");
  minim_->setGeometry(306, 4, 90, 22);
  minim_->hide();
  connect(minim_, &QCheckBox::toggled, this, [this] { applyMinimize(); });
  zavre_ = new QPushButton("Disconnect", this);
  zavre_->setObjectName("Zavre");
  zavre_->setGeometry(400, 3, 104, 24);
  connect(zavre_, &QPushButton::clicked, this, &RemoteWindow::disconnectRemote);

  outputLabel_ = label("Output port:", this, 4, 32, 84);
  mas_[0] = textBox("Mas(0)", this, 88, 32, 48, false);
  inputLabel_ = label("Input port:", this, 142, 32, 72);
  mas_[1] = textBox("Mas(1)", this, 214, 32, 48, false);
  find_ = new QCheckBox("set this ports in server", this);
  find_->setObjectName("Find");
  find_->setGeometry(272, 31, 232, 22);
  find_->hide();
  connect(find_, &QCheckBox::toggled, this, [this](bool on) {
    if (on)
      startSweep();
    else if (sweeping())
      stopSweep(false);
  });

  // Where the client's port sweep sits: the server role names its allowed client there.
  allowedLabel_ = label("Allowed client:", this, 272, 32, 92);
  allowed_ = textBox("AllowedClient", this, 364, 32, 140, false);
  allowed_->setToolTip(
      "The only computer (IP or name) whose test messages are answered; empty: any, while no "
      "other client is connected");
  connect(allowed_, &QLineEdit::editingFinished, this, &RemoteWindow::allowedClientEdited);

  hostLabel_ = label("Remote IP or name:", this, 4, 56, 122);
  mas_[2] = textBox("Mas(2)", this, 126, 56, 140, false);
  mas_[2]->setAutoFillBackground(true);
  localLabel_ = label("Your IP or name:", this, 272, 56, 104);
  local_ = new QComboBox(this);
  local_->setObjectName("Mas(3)");
  local_->setEditable(true);
  local_->setGeometry(376, 55, 128, 22);
  local_->addItems({localAddress(), QHostInfo::localHostName()});
  local_->setCurrentIndex(0);
  for (int k = 0; k < 3; ++k)
    connect(mas_[k], &QLineEdit::editingFinished, this, [this, k] { boxEdited(k); });
  connect(local_->lineEdit(), &QLineEdit::editingFinished, this, [this] { boxEdited(3); });
  connect(mas_[2], &QLineEdit::textEdited, this, [this] { setSlowHost(false); });

  www_ = new QCheckBox("http protocol", this);
  www_->setObjectName("WWW");
  www_->setGeometry(4, 80, 110, 22);
  httpFrame_ = new QFrame(this);
  httpFrame_->setObjectName("HttpFram");
  httpFrame_->setGeometry(114, 78, 390, 26);
  httpFrame_->hide();
  label("URL:", httpFrame_, 2, 3, 34);
  url_ = new QComboBox(httpFrame_);
  url_->setObjectName("URL");
  url_->setEditable(true);
  url_->setGeometry(36, 2, 352, 22);
  for (const char* u : kPresetUrls) url_->addItem(u);
  connect(url_, &QComboBox::currentTextChanged, this, [this] { applyUrl(); });
  connect(www_, &QCheckBox::toggled, this, [this](bool on) {
    httpFrame_->setVisible(on);
    if (role_ != Role::None) chooseRole(role_);  // the running role changes its relay
  });

  vysle_ = textBox("Vysle", this, 4, 108, 248, true);
  prijma_ = textBox("Prijma", this, 256, 108, 248, true);
  errors_ = textBox("Errors", this, 4, 132, 290, true);
  dropped_ = label("Dropped: 0", this, 298, 132, 88);
  dropped_->setObjectName("Dropped");
  dropped_->setToolTip("Datagrams from other senders than the connected program, not forwarded");
  // Where the dropped datagrams are counted, an HTTP role shows how it takes turns with the
  // relay once that is found out (placePace: as wide as its text, "Errors" gives way).
  pace_ = label("", this, 298, 132, 88);
  pace_->setObjectName("RelayPace");
  pace_->hide();
  // "PING:", the time and "ms" side by side from the right edge, each as wide as its text, so
  // that a long time never runs into the unit.
  const QFontMetrics fm = fontMetrics();
  const int unitWidth = fm.horizontalAdvance("ms") + 4;
  auto* unit = label("ms", this, kRightEdge - unitWidth, 132, unitWidth);
  unit->setObjectName("PingUnit");
  const int valueWidth = fm.horizontalAdvance("000000") + 4;
  ping_ =
      label("", this, unit->x() - fm.horizontalAdvance(QChar(0x20)) - valueWidth, 132, valueWidth);
  ping_->setObjectName("PING");
  ping_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  const int captionWidth = fm.horizontalAdvance("PING:") + 4;
  pingCaption_ = label("PING:", this, ping_->x() - 2 - captionWidth, 132, captionWidth);
  pingCaption_->setObjectName("PingCaption");

  watchTimer_ = new QTimer(this);
  watchTimer_->setObjectName("TimZjistSpoj");
  watchTimer_->setSingleShot(true);
  connect(watchTimer_, &QTimer::timeout, this, &RemoteWindow::checkLinkWatch);
  closeTimer_ = new QTimer(this);
  closeTimer_->setObjectName("TimKONEC");
  closeTimer_->setSingleShot(true);
  connect(closeTimer_, &QTimer::timeout, this, &QWidget::close);
  handshakeTimer_ = new QTimer(this);
  handshakeTimer_->setInterval(kHandshakeSpacingMs);
  connect(handshakeTimer_, &QTimer::timeout, this, [this] {
    if (handshakeStep()) {
      handshakeTimer_->stop();
      reload();
    }
  });
  sweepTimer_ = new QTimer(this);
  sweepTimer_->setInterval(0);
  connect(sweepTimer_, &QTimer::timeout, this, [this] {
    if (!sweep_ || !client_) return;
    if (client_->takeTestAnswer()) {
      stopSweep(true);
      return;
    }
    const auto port = sweep_->next();
    if (!port) {
      stopSweep(false);
      return;
    }
    mas_[0]->setText(QString::number(*port));
    client_->setOutputPort(static_cast<quint16>(*port));
    showText(errors_, kSweepText);
    try {
      client_->sendTestMessage(
          testMessage(sweep_->notedOutput(), sweep_->notedInput(), localName(), text(mas_[2])));
    } catch (const TransportError&) {
      // Some ports cannot be sent to (0 on most systems): the sweep goes on with the next.
    }
  });
  busPoll_ = new QTimer(this);
  busPoll_->setObjectName("BusPoll");
  connect(busPoll_, &QTimer::timeout, this, [this] {
    if (server_) server_->forwardBus();
    if (host_.clock->nowMs() - lastFrameMs_ > kBusAnswerWindowMs)
      busPoll_->setInterval(kIdleBusPollMs);
  });
}

// ---- Settings ----

void RemoteWindow::load() {
  SettingsStore& s = *host_.settings;
  const std::string fallback = std::to_string(kDefaultRelayPort);
  stored_.serverOutput =
      normalisedPortText(s.valueOr(settings::kNastaveni, kBoxSettings[0], fallback));
  stored_.serverInput =
      normalisedPortText(s.valueOr(settings::kNastaveni, kBoxSettings[1], fallback));
  showBoxes();
  if (const auto remote = s.value(settings::kNastaveni, kBoxSettings[2]))
    mas_[2]->setText(QString::fromStdString(*remote));
  if (const auto local = s.value(settings::kNastaveni, kBoxSettings[3]); local && !local->empty())
    local_->setEditText(QString::fromStdString(*local));
  if (const auto url = s.value(settings::kNastaveni, kUrlSetting); url && !url->empty())
    url_->setEditText(QString::fromStdString(*url));
  allowed_->setText(
      QString::fromStdString(s.valueOr(settings::kNastaveni, kAllowedClientSetting, "")));
  applyUrl();
}

void RemoteWindow::store() {
  SettingsStore& s = *host_.settings;
  s.setValue(settings::kNastaveni, kBoxSettings[0], stored_.serverOutput);
  s.setValue(settings::kNastaveni, kBoxSettings[1], stored_.serverInput);
  s.setValue(settings::kNastaveni, kBoxSettings[2], text(mas_[2]));
  s.setValue(settings::kNastaveni, kBoxSettings[3], local_->currentText().toStdString());
  s.setValue(settings::kNastaveni, kUrlSetting, url_->currentText().toStdString());
  s.setValue(settings::kNastaveni, kAllowedClientSetting, text(allowed_));
}

void RemoteWindow::closeEvent(QCloseEvent* event) {
  store();
  QWidget::closeEvent(event);
}

void RemoteWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && sweeping()) {
    stopSweep(false);
    return;
  }
  QWidget::keyPressEvent(event);
}

// ---- Boxes and the socket ----

PortBoxes RemoteWindow::portBoxes() const {
  return {text(mas_[0]), text(mas_[1])};
}

void RemoteWindow::showBoxes() {
  const PortBoxes shown = portBoxesFor(stored_, role_ == Role::Client);
  mas_[0]->setText(QString::fromStdString(shown.output));
  mas_[1]->setText(QString::fromStdString(shown.input));
}

std::string RemoteWindow::localName() const {
  return local_->currentText().toStdString();
}

void RemoteWindow::setSlowHost(bool slow) {
  QPalette p = mas_[2]->palette();
  p.setColor(QPalette::Base,
             slow ? colourOf(kSlowHostColour) : QApplication::palette().color(QPalette::Base));
  mas_[2]->setPalette(p);
  mas_[2]->setProperty("slowHost", slow);
}

bool RemoteWindow::slowHost() const {
  return mas_[2]->property("slowHost").toBool();
}

void RemoteWindow::showError(const std::string& text) {
  showText(errors_, latin(text));
}

void RemoteWindow::boxEdited(int k) {
  errors_->clear();
  if (k == 2) setSlowHost(false);
  for (int p = 0; p < 2; ++p) {
    const std::string kept = normalisedPortText(text(mas_[p]));
    if (kept != text(mas_[p])) mas_[p]->setText(QString::fromStdString(kept));
  }
  stored_ = storedPortsFrom(portBoxes(), role_ == Role::Client);
  if (role_ == Role::Client && !www_->isChecked()) {
    openClientSocket();
  } else if (role_ == Role::Server && server_ && server_->localPort() != portOf(mas_[1])) {
    startServer();  // a new input port: listen there
  }
}

void RemoteWindow::openClientSocket() {
  if (!client_) return;
  if (!client_->open(mas_[2]->text(), static_cast<quint16>(portOf(mas_[0])),
                     static_cast<quint16>(portOf(mas_[1])))) {
    showError("ERROR " + client_->errorText().toStdString() + " (" +
              std::to_string(DatagramTransport::kSocketErrorBase) + ")");
  }
}

void RemoteWindow::applyUrl() {
  if (http_) http_->setRelayUrl(relayBaseUrl());
}

std::string RemoteWindow::relayBaseUrl() const {
  return url_->currentText().toStdString() + "/";
}

void RemoteWindow::applyMinimize() {
  resize(width(), twips(minim_->isChecked() ? kMinimizedHeightTwips : kHeightTwips));
}

// ---- Roles ----

bool RemoteWindow::endRole() {
  handshakeTimer_->stop();
  sweepTimer_->stop();
  sweep_.reset();
  busPoll_->stop();
  if (httpServer_) httpServer_->stop();
  httpServer_.reset();
  server_.reset();
  refreshPause_.reset();
  const bool cameBack = host_.lease && host_.lease->giveBack();
  client_.reset();
  http_.reset();
  handshakeDone_ = false;
  pace_->hide();
  dropped_->show();
  placePace();
  return cameBack;
}

void RemoteWindow::reload() {
  if (host_.lease) host_.lease->reload();
}

void RemoteWindow::chooseRole(Role role) {
  // Back from a relay to the port: the records of the remote bus are gone, the own bus is
  // scanned again (the serving program answers tag requests from this tree).
  if (endRole() && role == Role::Server) reload();
  role_ = role;
  for (QLineEdit* shown : {vysle_, prijma_, errors_}) shown->clear();
  optServer_[0]->setChecked(role == Role::Server);
  optServer_[1]->setChecked(role == Role::Client);
  minim_->show();
  const bool client = role == Role::Client;
  showBoxes();
  find_->setVisible(client);
  allowedLabel_->setVisible(!client);
  allowed_->setVisible(!client);
  mas_[2]->setEnabled(client);
  local_->setEnabled(client);
  if (client)
    startClient();
  else
    startServer();
}

void RemoteWindow::startClient() {
  PortLease& lease = *host_.lease;
  if (host_.mainWindow) host_.mainWindow->show();
  if (www_->isChecked()) {
    http_ = std::make_unique<HttpTransport>(*host_.clock);
    applyUrl();
    HttpTransport::Observer o;
    o.sent = [this](const std::string& t) { showText(vysle_, latin(t)); };
    o.received = [this](const std::string& t) { showText(prijma_, latin(t)); };
    o.error = [this](const std::string& t) { showError(t); };
    o.pace = [this](RelayPace pace, PollReason reason) { showPace(pace, reason); };
    http_->setObserver(std::move(o));
    showPace(RelayPace::Unknown, PollReason::None);
    // Nothing read from the own bus may be taken for the remote bus's.
    lease.route(http_.get(), klientaMode(2, lease.mode()));
    // No handshake to wait for: the tree is filled through the relay at once.
    reload();
    return;
  }
  client_ = std::make_unique<DatagramTransport>(*host_.clock);
  DatagramTransport::Observer o;
  o.sent = [this](const std::string& t) { showText(vysle_, latin(t)); };
  o.received = [this](const std::string& t) { showText(prijma_, latin(t)); };
  o.error = [this](const std::string& t) { showError(t); };
  o.alive = [this] { noteTraffic(); };
  client_->setObserver(std::move(o));
  openClientSocket();
  lease.route(client_.get(), klientaMode(1, lease.mode()));
  showText(prijma_, kTesting);
  handshakeTimer_->start();
  QTimer::singleShot(0, this, [this] {
    if (handshakeTimer_->isActive() && handshakeStep()) {
      handshakeTimer_->stop();
      reload();
    }
  });
}

bool RemoteWindow::handshakeStep() {
  if (role_ != Role::Client || !client_ || !client_->isOpen()) return false;
  try {
    if (client_->takeTestAnswer()) {
      handshakeDone_ = true;
      showText(prijma_, kTestIn);
      return true;
    }
    if (slowHost()) return false;
    const std::int64_t started = host_.clock->nowMs();
    client_->sendTestMessage(
        testMessage(portOf(mas_[0]), portOf(mas_[1]), localName(), text(mas_[2])));
    setSlowHost(host_.clock->nowMs() - started > kSlowTestMs);
  } catch (const TransportError&) {
    // The transport wrote the fault into Errors; the next tick tries again.
  }
  return false;
}

void RemoteWindow::startServer() {
  server_.reset();
  httpServer_.reset();
  busPoll_->stop();
  showText(prijma_, kWaiting);
  host_.lease->setMode(TransportMode::Serial);
  // The bus belongs to the remote program now: the main window's refresh keeps off it.
  refreshPause_ = std::make_unique<RefreshPause>(host_.mainWindow, false);
  if (host_.mainWindow) host_.mainWindow->hide();
  Transport& bus = *host_.lease->line();
  if (www_->isChecked()) {
    httpServer_ = std::make_unique<HttpRelayServer>(bus, *host_.clock, host_.records);
    HttpRelayServer::Observer o;
    o.log = [this](const std::string& line) {
      if (line.rfind("ERROR ", 0) == 0) showError(line);
    };
    o.received = [this](const std::string& t) { showText(vysle_, latin(escapedNetworkText(t))); };
    o.sent = [this](const std::string& t) { showText(prijma_, latin(escapedNetworkText(t))); };
    o.pace = [this](RelayPace pace, PollReason reason) { showPace(pace, reason); };
    httpServer_->setObserver(std::move(o));
    showPace(RelayPace::Unknown, PollReason::None);
    httpServer_->start(relayBaseUrl());
    return;
  }
  server_ = std::make_unique<DatagramRelayServer>(bus, *host_.clock);
  DatagramRelayServer::Observer o;
  o.log = [this](const std::string& line) {
    if (line.rfind("ERROR ", 0) == 0) showError(line);
  };
  o.droppedChanged = [this](int n) { showDropped(n); };
  o.received = [this](const std::string& bytes) { serverReceived(bytes); };
  o.sent = [this](const std::string& t) { showText(vysle_, latin(escapedNetworkText(t))); };
  server_->setObserver(std::move(o));
  std::string error;
  if (!server_->start(static_cast<quint16>(portOf(mas_[1])), static_cast<quint16>(portOf(mas_[0])),
                      allowed_->text(), error)) {
    showError("ERROR " + error + " (" + std::to_string(DatagramTransport::kSocketErrorBase) + ")");
  }
  showDropped(0);
  busPoll_->start(kIdleBusPollMs);
}

// A test message shows its sender's ports and addresses in the boxes (the server keeps
// listening where it listens); any datagram is shown and keeps the link watch active.
void RemoteWindow::serverReceived(const std::string& bytes) {
  noteTraffic();
  lastFrameMs_ = host_.clock->nowMs();
  if (busPoll_->interval() != kBusPollMs) busPoll_->start(kBusPollMs);
  showText(prijma_, latin(escapedNetworkText(bytes)));
  if (const auto m = parseTestMessage(bytes)) {
    const TestMessageBoxes b = boxesFromTestMessage(*m);
    mas_[0]->setText(QString::fromStdString(b.output));
    mas_[1]->setText(QString::fromStdString(b.input));
    mas_[2]->setText(latin(b.remote));
    local_->setEditText(latin(b.local));
    stored_ = storedPortsFrom(portBoxes(), false);
    // The sender's output port is where the server listens from now on (the client's port
    // sweep sets the server's ports this way); the socket is changed once this event is over.
    const auto input = static_cast<quint16>(std::stoi(normalisedPortText(b.input)));
    if (server_ && input != server_->localPort())
      QTimer::singleShot(0, this, [this, input] {
        std::string error;
        if (server_ && !server_->listenOn(input, error))
          showError("ERROR " + error + " (" + std::to_string(DatagramTransport::kSocketErrorBase) +
                    ")");
      });
  }
}

// A new allowed client applies at once: a connected client on another host loses the bus.
void RemoteWindow::allowedClientEdited() {
  if (role_ != Role::Server || !server_) return;
  errors_->clear();
  std::string error;
  if (server_->localPort() == 0) {
    startServer();  // it could not start before (an unknown peer): try again
  } else if (!server_->setAllowedPeer(allowed_->text(), error)) {
    showError("ERROR " + error + " (" + std::to_string(DatagramTransport::kSocketErrorBase) + ")");
  }
}

int RemoteWindow::droppedDatagrams() const {
  if (server_) return server_->droppedDatagrams();
  if (client_) return client_->droppedDatagrams();
  return 0;
}

void RemoteWindow::showDropped(int dropped) {
  dropped_->setText(qs(ownText(OwnText::RemoteDropped)) + QString::number(dropped));
}

// Unknown: an HTTP role that has not heard from the relay yet (nothing is shown).
// Unknown: an HTTP role that has not heard from the relay yet (nothing is shown).
void RemoteWindow::showPace(RelayPace pace, PollReason reason) {
  dropped_->hide();
  pace_->setVisible(pace != RelayPace::Unknown);
  if (pace == RelayPace::Waiting) {
    pace_->setText(qs(ownText(OwnText::RemotePaceWaiting)));
    pace_->setToolTip(qs(ownText(OwnText::RemotePaceWaitingTip)));
  } else {
    pace_->setText(qs(ownText(OwnText::RemotePacePolling)));
    const OwnText tip = reason == PollReason::NoWaitingScript
                            ? OwnText::RemotePaceNoWaitingScriptTip
                        : reason == PollReason::NoScripts ? OwnText::RemotePaceNoScriptsTip
                                                          : OwnText::RemotePaceNotHeldTip;
    pace_->setToolTip(qs(ownText(tip)));
  }
  placePace();
}

void RemoteWindow::showPing(long long ms) {
  ping_->setText(QString::number(ms));
  ping_->repaint();
}

void RemoteWindow::disconnectRemote() {
  const bool cameBack = endRole();
  role_ = Role::None;
  for (QRadioButton* o : optServer_) {
    o->setAutoExclusive(false);
    o->setChecked(false);
    o->setAutoExclusive(true);
  }
  if (host_.menuEntry) host_.menuEntry->setChecked(false);
  if (host_.mainWindow) host_.mainWindow->show();
  closeTimer_->start(kClosingDelayMs);
  // The remote installation's records went with the relay: the own bus is scanned again.
  if (cameBack) reload();
}

// ---- Port sweep ----

void RemoteWindow::startSweep() {
  if (role_ != Role::Client || !client_ || !client_->isOpen()) {
    find_->setChecked(false);
    return;
  }
  handshakeTimer_->stop();
  sweep_.emplace(portBoxes(), sweepFirst_, sweepLast_);
  sweepTimer_->start();
}

void RemoteWindow::stopSweep(bool answered) {
  if (!sweep_) return;
  sweepTimer_->stop();
  const PortBoxes noted = sweep_->noted();
  sweep_.reset();
  errors_->clear();
  {
    const QSignalBlocker quiet(find_);
    find_->setChecked(false);
  }
  mas_[0]->setText(QString::fromStdString(noted.output));
  mas_[1]->setText(QString::fromStdString(noted.input));
  if (client_)
    client_->setOutputPort(static_cast<quint16>(std::stoi(normalisedPortText(noted.output))));
  if (answered) {
    handshakeDone_ = true;
    reload();
  }
}

// ---- Link watch ----

void RemoteWindow::noteTraffic() {
  watch_.seen(host_.clock->nowMs());
  setWindowTitle(qs(ownText(OwnText::RemoteActiveCaption)));
  if (client_) showDropped(client_->droppedDatagrams());
  watchTimer_->start(static_cast<int>(watch_.remainingMs(host_.clock->nowMs())));
}

void RemoteWindow::checkLinkWatch() {
  const std::int64_t now = host_.clock->nowMs();
  if (watch_.check(now)) {
    watchTimer_->start(static_cast<int>(std::max<std::int64_t>(1, watch_.remainingMs(now))));
    return;
  }
  watchTimer_->stop();
  setWindowTitle(qs(ownText(OwnText::RemoteCaption)));
  errors_->clear();
}

// ---- The menu entry ----

void RemoteTool::applyTexts() {
  if (window_) window_->applyTexts();
}

void RemoteTool::createActions(const ToolContext& context) {
  context_ = context;
  if (!context.window || !context.session) return;
  entry_ = qobject_cast<QAction*>(findNamed(context.window, "menRemote"));
  if (!entry_) return;
  entry_->setCheckable(true);
  connect(entry_, &QAction::triggered, this, &RemoteTool::triggered);
}

void RemoteTool::triggered(bool checked) {
  if (!checked) {  // it was checked: "Disconnect"
    if (window_) window_->disconnectRemote();
    return;
  }
  if (!window_) {
    RemoteWindow::Host host;
    host.lease = context_.session->leasePort();
    host.clock = context_.clock;
    host.settings = context_.settings;
    host.mainWindow = context_.window;
    host.menuEntry = entry_;
    // A tag request is answered from the tree: the module's record, read again for piece 0.
    host.records = [session = context_.session](const std::string& serial, bool reread) {
      return session->onlineRecord(serial, reread);
    };
    window_ = new RemoteWindow(std::move(host), context_.window);
    context_.session->setPingDisplay([w = window_](long long ms) { w->showPing(ms); });
  }
  window_->load();
  window_->applyTexts();
  window_->show();
  window_->raise();
}

}  // namespace orv
