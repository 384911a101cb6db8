// The remote window on the main window: its settings, the port boxes, the roles over loopback
// sockets (a serving program on a thread of its own with the simulated bus behind it), the link
// watch on the virtual clock, Disconnect, and the count of datagrams from strangers.
#include "remote/ui/RemoteWindow.h"
#include "shell/PortLease.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QRadioButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>
#include <atomic>
#include <random>
#include <thread>

#include "../platform/PhpRelay.h"
#include "../platform/UdpPeer.h"
#include "SimBus.h"
#include "SimTransport.h"
#include "SimulatedWindow.h"
#include "link/Frame.h"
#include "link/SteadyClock.h"
#include "platform/DatagramRelayServer.h"
#include "platform/DatagramTransport.h"
#include "platform/HttpTransport.h"
#include "support/DemoRecords.h"
#include "support/EventLoop.h"

namespace orv::test {
namespace {

using namespace settings;

// A port the relay boxes can hold (1 to 4000) that nobody listens on now.
quint16 freeRelayPort() {
  static std::mt19937 pick(std::random_device{}());
  for (int i = 0; i < 200; ++i) {
    const auto port = static_cast<quint16>(2000 + pick() % 2000);
    QUdpSocket probe;
    if (probe.bind(QHostAddress::LocalHost, port)) return port;
  }
  return 0;
}

// With ORV_SHOTS_DIR set, the window's picture goes there (to look at it, not to compare).
void shoot(QWidget* w, const char* name) {
  const QString dir = qEnvironmentVariable("ORV_SHOTS_DIR");
  if (!dir.isEmpty()) w->grab().save(dir + "/" + name);
}

// Opens the window through "Remote connect..." as the user does.
RemoteWindow* openRemote(MainWindow& w) {
  QAction* entry = w.action("menRemote");
  EXPECT_TRUE(entry->isVisible());
  entry->trigger();
  EXPECT_TRUE(entry->isChecked());
  return w.findChild<RemoteWindow*>("Remote");
}

class RemoteWindowTest : public ::testing::Test, public SimulatedWindow {
 protected:
  void setStored(const std::string& key, const std::string& value) {
    settings.setValue(kNastaveni, key, value);
  }
  std::string stored(const std::string& key) { return settings.valueOr(kNastaveni, key, "<none>"); }
};

TEST_F(RemoteWindowTest, OpeningLoadsTheSettingsAndClosingStoresThemInTheServersView) {
  setStored("IP0", "1002");  // the server's output port
  setStored("IP1", "1003");  // the server's input port
  setStored("IP2", "127.0.0.1");
  setStored("IP3", "me.example");
  setStored("IPURL", "http://relay.example/k3y");
  startWindow();
  RemoteWindow* remote = openRemote(*window);
  ASSERT_NE(remote, nullptr);
  EXPECT_TRUE(remote->isVisible());
  EXPECT_EQ(remote->windowTitle(), "Remote connect");
  EXPECT_EQ(remote->box(0)->text(), "1002");
  EXPECT_EQ(remote->box(1)->text(), "1003");
  EXPECT_EQ(remote->box(2)->text(), "127.0.0.1");
  EXPECT_EQ(remote->localBox()->currentText(), "me.example");
  EXPECT_EQ(remote->urlBox()->currentText(), "http://relay.example/k3y");

  // The client sees the ports swapped; its output port is the server's input port.
  remote->findChild<QRadioButton*>("optServer(1)")->click();
  EXPECT_EQ(remote->box(0)->text(), "1003");
  EXPECT_EQ(remote->box(1)->text(), "1002");
  EXPECT_TRUE(remote->findBox()->isVisible());
  EXPECT_TRUE(remote->box(2)->isEnabled());
  shoot(remote, "remote-client.png");
  // "Minimize" leaves the top row: 555 twips high, 2400 again when cleared.
  ASSERT_TRUE(remote->minimizeBox()->isVisible());
  remote->minimizeBox()->setChecked(true);
  EXPECT_EQ(remote->height(), 555 / 15);
  remote->minimizeBox()->setChecked(false);
  EXPECT_EQ(remote->height(), 2400 / 15);
  remote->httpBox()->setChecked(true);
  shoot(remote, "remote-client-http.png");
  remote->httpBox()->setChecked(false);
  remote->box(0)->setText("1500");
  emit remote->box(0)->editingFinished();
  remote->close();
  EXPECT_EQ(stored("IP0"), "1002");
  EXPECT_EQ(stored("IP1"), "1500");
  EXPECT_EQ(stored("IP2"), "127.0.0.1");
  EXPECT_EQ(stored("IP3"), "me.example");
  EXPECT_EQ(stored("IPURL"), "http://relay.example/k3y");
}

// The program ends with the window open: its boxes are kept as closing it would keep them.
TEST_F(RemoteWindowTest, ProgramEndingWithTheWindowOpenStoresItsBoxes) {
  startWindow();
  RemoteWindow* remote = openRemote(*window);
  ASSERT_NE(remote, nullptr);
  remote->box(2)->setText("10.0.0.7");
  emit remote->box(2)->editingFinished();
  window.reset();
  EXPECT_EQ(stored("IP2"), "10.0.0.7");
}

TEST_F(RemoteWindowTest, MissingSettingsGiveTheInitialPortsAndAPortAbove4000Becomes1001) {
  startWindow();
  RemoteWindow* remote = openRemote(*window);
  ASSERT_NE(remote, nullptr);
  EXPECT_EQ(remote->box(0)->text(), "1001");
  EXPECT_EQ(remote->box(1)->text(), "1001");
  remote->box(1)->clear();
  QTest::keyClicks(remote->box(1), "5000");
  QTest::keyClick(remote->box(1), Qt::Key_Return);
  EXPECT_EQ(remote->box(1)->text(), "1001");
  remote->box(0)->clear();
  QTest::keyClicks(remote->box(0), "3999");
  QTest::keyClick(remote->box(0), Qt::Key_Return);
  EXPECT_EQ(remote->box(0)->text(), "3999");
  EXPECT_EQ(remote->storedPorts().serverOutput, "3999");
}

TEST_F(RemoteWindowTest, HttpClientPutsTheLinkOnTheRelayUrlAndDisconnectPutsItBackOnItsPort) {
  setStored("IPURL", "http://127.0.0.1:9/relay");
  startWindow();
  Transport* serial = window->session().ports().transport();
  RemoteWindow* remote = openRemote(*window);
  ASSERT_NE(remote, nullptr);
  remote->httpBox()->setChecked(true);
  EXPECT_TRUE(remote->findChild<QWidget*>("HttpFram")->isVisible());
  remote->chooseRole(RemoteWindow::Role::Client);
  ASSERT_NE(remote->httpClient(), nullptr);
  EXPECT_EQ(window->session().link().transport(), remote->httpClient());
  EXPECT_EQ(window->session().link().transportMode(), TransportMode::Http);
  EXPECT_EQ(remote->httpClient()->relayUrl(), "http://127.0.0.1:9/relay/");
  EXPECT_TRUE(window->isVisible());

  // "Disconnect": the link back on the serial port, the menu unchecked, the window closes
  // 1000 ms later.
  remote->findChild<QWidget*>("Zavre")->setFocus();
  QTest::mouseClick(remote->findChild<QWidget*>("Zavre"), Qt::LeftButton);
  EXPECT_EQ(window->session().link().transport(), serial);
  EXPECT_EQ(window->session().link().transportMode(), TransportMode::Serial);
  EXPECT_FALSE(window->action("menRemote")->isChecked());
  EXPECT_FALSE(remote->findChild<QRadioButton*>("optServer(0)")->isChecked());
  EXPECT_FALSE(remote->findChild<QRadioButton*>("optServer(1)")->isChecked());
  auto* closing = remote->findChild<QTimer*>("TimKONEC");
  ASSERT_TRUE(closing->isActive());
  EXPECT_EQ(closing->interval(), 1000);
  EXPECT_TRUE(remote->isVisible());
  QMetaObject::invokeMethod(closing, "timeout");
  EXPECT_FALSE(remote->isVisible());
  EXPECT_EQ(stored("IPURL"), "http://127.0.0.1:9/relay");
}

TEST_F(RemoteWindowTest, MenuEntryCheckedActsAsDisconnect) {
  startWindow();
  RemoteWindow* remote = openRemote(*window);
  ASSERT_NE(remote, nullptr);
  remote->box(2)->setText("127.0.0.1");
  remote->chooseRole(RemoteWindow::Role::Client);
  ASSERT_NE(remote->datagramClient(), nullptr);
  EXPECT_EQ(window->session().link().transport(), remote->datagramClient());
  EXPECT_EQ(window->session().link().transportMode(), TransportMode::Datagram);
  EXPECT_EQ(remote->receivedText()->text(), "TESTING CONNECT ...");
  remote->box(0)->setText("12x");  // still being typed: the handshake goes on
  EXPECT_FALSE(remote->handshakeStep());
  EXPECT_EQ(remote->sentText()->text().left(12), "TESTOUT1001 ");
  window->action("menRemote")->trigger();  // unchecks it
  EXPECT_EQ(remote->role(), RemoteWindow::Role::None);
  EXPECT_EQ(window->session().link().transport(), window->session().ports().transport());
  EXPECT_EQ(window->session().link().transportMode(), TransportMode::Serial);
}

TEST_F(RemoteWindowTest, LinkWatchShowsActiveOnEveryReadAndEnds5000MsAfterTheLast) {
  startWindow();
  RemoteWindow* remote = openRemote(*window);
  ASSERT_NE(remote, nullptr);
  remote->box(2)->setText("127.0.0.1");
  remote->chooseRole(RemoteWindow::Role::Client);
  remote->errorText()->setText("ERROR something (1)");
  window->session().link().LinkRead();  // a read that finds nothing still counts
  EXPECT_EQ(remote->windowTitle(), "Remote connect (Active)");
  auto* watch = remote->findChild<QTimer*>("TimZjistSpoj");
  EXPECT_TRUE(watch->isActive());
  clock.advanceMs(3000);
  window->session().link().LinkRead();  // starts the time again
  clock.advanceMs(4999);
  remote->checkLinkWatch();
  EXPECT_EQ(remote->windowTitle(), "Remote connect (Active)");
  EXPECT_EQ(remote->errorText()->text(), "ERROR something (1)");
  clock.advanceMs(1);
  remote->checkLinkWatch();
  EXPECT_EQ(remote->windowTitle(), "Remote connect");
  EXPECT_EQ(remote->errorText()->text(), "");
}

TEST_F(RemoteWindowTest, ServerAnswersTheTestTakesItsBoxesAndDropsAndCountsAStrangersDatagrams) {
  const quint16 port = freeRelayPort();
  ASSERT_NE(port, 0);
  setStored("IP1", std::to_string(port));
  startWindow();
  RemoteWindow* remote = openRemote(*window);
  ASSERT_NE(remote, nullptr);
  remote->chooseRole(RemoteWindow::Role::Server);
  ASSERT_NE(remote->datagramServer(), nullptr);
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(window->findChild<QTimer*>("Tblik")->isActive());  // the bus is the client's
  EXPECT_EQ(remote->receivedText()->text(), "WAITING TO CONNECT ...");
  EXPECT_FALSE(remote->box(2)->isEnabled());
  EXPECT_FALSE(remote->findBox()->isVisible());
  EXPECT_EQ(remote->datagramServer()->localPort(), port);
  // While no client talks, the bus is looked at seldom.
  auto* busPoll = remote->findChild<QTimer*>("BusPoll");
  ASSERT_TRUE(busPoll->isActive());
  EXPECT_EQ(busPoll->interval(), 100);

  UdpPeer client;
  ASSERT_TRUE(client.ok());
  client.sendTo(port, testMessage(port, client.port(), "client-pc", "server-pc"));
  ASSERT_TRUE(runUntil([&] { return remote->datagramServer()->handshakeDone(); }));
  EXPECT_EQ(client.receive(2000), kTestIn);
  EXPECT_EQ(remote->box(0)->text().toInt(), client.port() <= 4000 ? client.port() : 1001);
  EXPECT_EQ(remote->box(1)->text(), QString::number(port));
  EXPECT_EQ(remote->box(2)->text(), "client-pc");
  EXPECT_EQ(remote->windowTitle(), "Remote connect (Active)");
  EXPECT_EQ(remote->sentText()->text(), "TESTIN");

  // A stranger's frame goes nowhere; the window counts it.
  UdpPeer stranger("127.0.0.2");
  ASSERT_TRUE(stranger.ok());
  const std::string frame = std::string(1, SOH) + "y20" + demo::kRelay + STX + ETB + ETX;
  stranger.sendTo(port, datagramOf(frame));
  ASSERT_TRUE(runUntil([&] { return remote->droppedDatagrams() == 1; }));
  EXPECT_EQ(remote->droppedLabel()->text(), "Dropped: 1");
  shoot(remote, "remote-server.png");
  EXPECT_EQ(client.receive(100), "");

  // The client's frame reaches the simulated bus and its answer comes back; the texts are
  // shown escaped.
  client.sendTo(port, datagramOf(frame));
  std::string answer;
  // While the exchange runs the bus is looked at every 2 ms (on a loaded machine the virtual
  // clock may pass the answer window before the last datagram arrives, so look during it).
  bool polledFast = false;
  ASSERT_TRUE(runUntil([&] {
    clock.advanceMs(1);  // the simulated bus answers on the virtual clock
    polledFast = polledFast || busPoll->interval() == 2;
    answer += payloadOf(client.receive(0));
    return endsAnswer(answer);
  }));
  EXPECT_EQ(answer.substr(0, 9), std::string(1, SOH) + "y20" + demo::kRelay);
  EXPECT_TRUE(polledFast);
  EXPECT_TRUE(remote->receivedText()->text().startsWith("<xFF><SOH>y20"));
  EXPECT_TRUE(remote->sentText()->text().endsWith("<ETB><ETX>"));

  // A test message that names another port moves the server there; its client stays known.
  const quint16 moved = freeRelayPort();
  ASSERT_NE(moved, 0);
  client.sendTo(port, testMessage(moved, client.port(), "client-pc", "server-pc"));
  ASSERT_TRUE(runUntil([&] { return remote->datagramServer()->localPort() == moved; }));
  EXPECT_EQ(client.receive(2000), kTestIn);
  EXPECT_EQ(remote->box(1)->text(), QString::number(moved));
  client.sendTo(moved, datagramOf(frame));
  answer.clear();
  ASSERT_TRUE(runUntil([&] {
    clock.advanceMs(1);
    answer += payloadOf(client.receive(0));
    return endsAnswer(answer);
  }));
  EXPECT_EQ(remote->droppedDatagrams(), 1);
  remote->disconnectRemote();
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->findChild<QTimer*>("Tblik")->isActive());
}

// Clicks where the control sits in the window, as a person does: whatever lies there gets the
// click. The widget hit.
QWidget* clickAt(QWidget* window, QWidget* control) {
  const QPoint at = control->mapTo(window, control->rect().center());
  QWidget* hit = window->childAt(at);
  if (hit) QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(window, at));
  return hit;
}

// The next datagram that comes to `peer` while the window runs; empty after timeoutMs.
std::string receivedBy(const UdpPeer& peer, int timeoutMs = 2000) {
  std::string got;
  runUntil([&] { return !(got = peer.receive(0)).empty(); }, timeoutMs);
  return got;
}

// The server role's "Allowed client", typed in by the user: a test message from any other host
// is dropped unanswered and changes neither the boxes nor the port listened on, the allowed
// client shakes hands, and the box comes back from the settings in the next program.
TEST_F(RemoteWindowTest, AllowedClientKeepsOtherHostsTestMessagesOffAndIsStored) {
  const quint16 port = freeRelayPort();
  const quint16 elsewhere = freeRelayPort();
  ASSERT_TRUE(port != 0 && elsewhere != 0);
  setStored("IP1", std::to_string(port));
  startWindow();
  RemoteWindow* remote = openRemote(*window);
  ASSERT_NE(remote, nullptr);
  auto* allowed = remote->findChild<QLineEdit*>("AllowedClient");
  ASSERT_NE(allowed, nullptr);
  ASSERT_TRUE(allowed->isVisible());
  ASSERT_EQ(clickAt(remote, allowed), allowed);
  QTest::keyClicks(allowed, "127.0.0.2");
  QTest::keyClick(allowed, Qt::Key_Return);
  auto* server = remote->findChild<QRadioButton*>("optServer(0)");
  ASSERT_EQ(clickAt(remote, server), server);
  ASSERT_EQ(remote->role(), RemoteWindow::Role::Server);
  ASSERT_NE(remote->datagramServer(), nullptr);
  EXPECT_EQ(remote->allowedClientBox(), allowed);
  EXPECT_TRUE(allowed->isVisible());  // the server role keeps it
  EXPECT_EQ(remote->datagramServer()->localPort(), port);

  UdpPeer stranger("127.0.0.1");
  ASSERT_TRUE(stranger.ok());
  stranger.sendTo(port, testMessage(elsewhere, stranger.port(), "evil", "127.0.0.1"));
  ASSERT_TRUE(runUntil([&] { return remote->droppedDatagrams() == 1; }));
  EXPECT_EQ(stranger.receive(100), "");
  EXPECT_EQ(remote->droppedLabel()->text(), "Dropped: 1");
  EXPECT_FALSE(remote->datagramServer()->handshakeDone());
  EXPECT_EQ(remote->box(1)->text(), QString::number(port));
  EXPECT_EQ(remote->box(2)->text(), "");
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(remote->datagramServer()->localPort(), port);

  UdpPeer client("127.0.0.2");
  ASSERT_TRUE(client.ok());
  client.sendTo(port, testMessage(port, client.port(), "client-pc", "server-pc"));
  EXPECT_EQ(receivedBy(client), kTestIn);
  EXPECT_TRUE(remote->datagramServer()->handshakeDone());
  EXPECT_EQ(remote->box(2)->text(), "client-pc");
  EXPECT_EQ(remote->droppedDatagrams(), 1);

  remote->disconnectRemote();
  QMetaObject::invokeMethod(remote->findChild<QTimer*>("TimKONEC"), "timeout");
  EXPECT_EQ(stored("IPPEER"), "127.0.0.2");
  window.reset();
  startWindow();
  remote = openRemote(*window);
  ASSERT_NE(remote, nullptr);
  EXPECT_EQ(remote->allowedClientBox()->text(), "127.0.0.2");
}

// Without an allowed client, the window's server keeps the client it has until that client has
// been silent for the link watch: another sender's test message before is dropped unanswered.
TEST_F(RemoteWindowTest, ServerTakesAnotherClientOnlyAfterTheClientWasSilentFor5000Ms) {
  const quint16 port = freeRelayPort();
  const quint16 elsewhere = freeRelayPort();
  ASSERT_TRUE(port != 0 && elsewhere != 0);
  setStored("IP1", std::to_string(port));
  startWindow();
  RemoteWindow* remote = openRemote(*window);
  ASSERT_NE(remote, nullptr);
  remote->chooseRole(RemoteWindow::Role::Server);
  ASSERT_NE(remote->datagramServer(), nullptr);
  UdpPeer client;
  UdpPeer stranger("127.0.0.2");
  ASSERT_TRUE(client.ok() && stranger.ok());
  client.sendTo(port, testMessage(port, client.port(), "client-pc", "server-pc"));
  EXPECT_EQ(receivedBy(client), kTestIn);

  clock.advanceMs(4999);
  stranger.sendTo(port, testMessage(elsewhere, stranger.port(), "evil", "127.0.0.1"));
  ASSERT_TRUE(runUntil([&] { return remote->droppedDatagrams() == 1; }));
  EXPECT_EQ(stranger.receive(100), "");
  EXPECT_EQ(remote->box(2)->text(), "client-pc");
  EXPECT_EQ(remote->box(1)->text(), QString::number(port));
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(remote->datagramServer()->localPort(), port);

  clock.advanceMs(1);
  stranger.sendTo(port, testMessage(port, stranger.port(), "other-pc", "server-pc"));
  EXPECT_EQ(receivedBy(stranger), kTestIn);
  EXPECT_EQ(remote->box(2)->text(), "other-pc");
  EXPECT_EQ(remote->droppedDatagrams(), 1);
  remote->disconnectRemote();
}

TEST_F(RemoteWindowTest, HttpServerAnswersTagRequestsFromTheTreeAndFramesFromItsBus) {
  PhpRelay relay;
  ASSERT_TRUE(relay.ok());
  setStored("IPURL", relay.url());
  startWindow();
  RemoteWindow* remote = openRemote(*window);
  ASSERT_NE(remote, nullptr);
  remote->httpBox()->setChecked(true);
  // Piece 1 of a module's record: characters 1001 to 2000 of the record the tree holds (the
  // module with the longest record of the demo bus).
  std::string record;
  std::string serial;
  const DeviceTree& tree = window->treeModel();
  for (int i = 1; i <= tree.count(); ++i)
    if (tree.node(i).marker() == "ONL" && tree.node(i).record().size() > record.size()) {
      record = tree.node(i).record();
      serial = tree.node(i).text;
    }
  ASSERT_GT(record.size(), 1000u);
  relay.get(postPath(kPostRequestScript, "TAG01," + serial));
  remote->chooseRole(RemoteWindow::Role::Server);
  ASSERT_NE(remote->httpServer(), nullptr);
  EXPECT_FALSE(window->isVisible());
  std::string reply;
  ASSERT_TRUE(runUntil([&] { return !(reply = relay.fetchAnswer()).empty(); }, 20000));
  EXPECT_EQ(decodeRelayReply(reply), "TAG" + record.substr(1000, 1000));
  EXPECT_EQ(remote->sentText()->text().toStdString(), "TAG01," + serial);

  // Any other request goes to the bus; its answer comes back whole.
  const std::string frame = std::string(1, SOH) + "y20" + demo::kRelay + STX + ETB + ETX;
  relay.get(postPath(kPostRequestScript, frame));
  reply.clear();
  ASSERT_TRUE(runUntil([&] { return !(reply = relay.fetchAnswer()).empty(); }, 20000));
  const std::string answer = decodeRelayReply(reply);
  EXPECT_EQ(answer.substr(0, 9), std::string(1, SOH) + "y20" + demo::kRelay);
  EXPECT_TRUE(endsAnswer(answer));
  EXPECT_TRUE(remote->receivedText()->text().startsWith("<SOH>y20"));
  remote->disconnectRemote();
  EXPECT_FALSE(remote->httpServer());
}

// A clock on which sending takes as long as the test says: every reading of it moves it on.
class SlowSendClock : public Clock {
 public:
  std::int64_t nowMs() override { return now_ += step; }
  void sleepMs(std::int64_t ms) override { now_ += ms; }
  std::int64_t step = 0;

 private:
  std::int64_t now_ = 0;
};

// The window on its own, with a link and settings of the test's: a test message whose sending
// takes more than 4000 ms marks the remote host box, and none goes out until the box is edited.
TEST(RemoteWindowAlone, SlowTestMessageMarksTheHostBoxUntilItIsEdited) {
  SlowSendClock clock;
  ScriptedPrompt prompt;
  LinkObserver observer;
  Link link(clock, prompt, observer);
  MemorySettings settings;
  settings.setValue(kNastaveni, "IP2", "127.0.0.1");
  RemoteWindow::Host host;
  host.lease = std::make_shared<LinkPortLease>(link, nullptr, LinkPortLease::Hooks{});
  host.clock = &clock;
  host.settings = &settings;
  RemoteWindow remote(host);
  remote.load();
  remote.chooseRole(RemoteWindow::Role::Client);
  ASSERT_TRUE(remote.datagramClient() && remote.datagramClient()->isOpen());
  const QColor normal = remote.box(2)->palette().color(QPalette::Base);

  clock.step = 4001;
  EXPECT_FALSE(remote.handshakeStep());
  EXPECT_EQ(remote.box(2)->palette().color(QPalette::Base), QColor(0xFF, 0x90, 0x90));
  remote.sentText()->clear();
  clock.step = 0;
  EXPECT_FALSE(remote.handshakeStep());
  EXPECT_EQ(remote.sentText()->text(), "");  // nothing goes out to a slow host

  QTest::keyClick(remote.box(2), Qt::Key_1);  // editing the box lifts the mark
  QTest::keyClick(remote.box(2), Qt::Key_Backspace);
  EXPECT_EQ(remote.box(2)->palette().color(QPalette::Base), normal);
  EXPECT_FALSE(remote.handshakeStep());
  EXPECT_TRUE(remote.sentText()->text().startsWith("TESTOUT"));
  clock.step = 4000;  // exactly 4000 ms is not slow
  EXPECT_FALSE(remote.handshakeStep());
  EXPECT_EQ(remote.box(2)->palette().color(QPalette::Base), normal);
}

// The serving program of the handshake test: the simulated demo bus behind a datagram relay,
// on a thread of its own (the client's link blocks its thread while it waits for answers).
class ServingThread : public QThread {
 public:
  explicit ServingThread(quint16 port) : port_(port) {}
  ~ServingThread() override {
    stop = true;
    wait();
  }
  std::atomic<bool> stop{false};
  std::atomic<bool> listening{false};
  std::atomic<bool> failed{false};
  std::atomic<int> dropped{0};

 protected:
  void run() override {
    sim::SimBus bus;
    if (!bus.load((QCoreApplication::applicationDirPath() + "/demo.zar").toStdString())) {
      failed = true;
      return;
    }
    SteadyClock clock;
    sim::SimTransport line(bus, clock);
    DatagramRelayServer server(line, clock);
    std::string error;
    if (!server.start(port_, 0, {}, error)) {
      failed = true;
      return;
    }
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [this, &server] {
      server.forwardBus();
      if (stop) exit();
    });
    poll.start(2);
    listening = true;
    exec();
    dropped = server.droppedDatagrams();
  }

 private:
  quint16 port_;
};

// Virtual time while the window starts on a port without modules (its silent scan costs
// nothing), real time once the relay runs: the client's sockets wait in real time.
class StartVirtuallyClock : public Clock {
 public:
  std::int64_t nowMs() override { return real_ ? offset_ + steady_.nowMs() : virtual_; }
  void sleepMs(std::int64_t ms) override {
    if (real_)
      steady_.sleepMs(ms);
    else if (ms > 0)
      virtual_ += ms;
  }
  void goReal() {
    offset_ = virtual_ - steady_.nowMs();
    real_ = true;
  }

 private:
  SteadyClock steady_;
  bool real_ = false;
  std::int64_t virtual_ = 0;
  std::int64_t offset_ = 0;
};

// The main window without any port (only the relay has modules), its boxes set for a serving
// program on this computer.
class RemoteClientTest : public ::testing::Test {
 protected:
  void startWindow(quint16 serverPort, quint16 clientPort) {
    settings.setValue(kNastaveni, "IP0", std::to_string(clientPort));
    settings.setValue(kNastaveni, "IP1", std::to_string(serverPort));
    settings.setValue(kNastaveni, "IP2", "127.0.0.1");
    ShellEnvironment env;
    env.settings = &settings;
    env.prompt = &prompt;
    env.programFolder = folder.path();
    env.serialProbe = [](int) { return false; };
    env.serialDevices = [] { return QList<SerialDevice>(); };
    env.restart = [] {};
    env.clock = &clock;
    window = std::make_unique<MainWindow>(env);
    ASSERT_TRUE(window->startUp("/a"));
    QDir::setCurrent(before);
    EXPECT_EQ(window->treeModel().findKey("QVR637"), 0);
    clock.goReal();
  }
  void TearDown() override { QDir::setCurrent(before); }

  const QString before = QDir::currentPath();
  QTemporaryDir folder;
  MemorySettings settings;
  ScriptedPrompt prompt;
  StartVirtuallyClock clock;
  std::unique_ptr<MainWindow> window;
};

TEST_F(RemoteClientTest, DatagramClientShakesHandsAndTheReloadScansTheBusThroughTheRelay) {
  const quint16 serverPort = freeRelayPort();
  const quint16 clientPort = freeRelayPort();
  ASSERT_NE(serverPort, 0);
  ASSERT_NE(clientPort, 0);
  ServingThread serving(serverPort);
  serving.start();
  ASSERT_TRUE(runUntil([&] { return serving.listening || serving.failed; }));
  ASSERT_FALSE(serving.failed);
  startWindow(serverPort, clientPort);

  RemoteWindow* remote = openRemote(*window);
  ASSERT_NE(remote, nullptr);
  remote->chooseRole(RemoteWindow::Role::Client);
  EXPECT_EQ(remote->box(0)->text(), QString::number(serverPort));
  EXPECT_EQ(remote->box(1)->text(), QString::number(clientPort));
  ASSERT_TRUE(runUntil([&] { return remote->handshakeDone(); }, 30000));
  EXPECT_EQ(remote->receivedText()->text().isEmpty(), false);
  EXPECT_EQ(window->session().link().transportMode(), TransportMode::Datagram);
  EXPECT_EQ(window->session().link().transport(), remote->datagramClient());

  // The reload found the demo bus's modules through the relay.
  const DeviceTree& tree = window->treeModel();
  bool found = false;
  for (int i = 1; i <= tree.count(); ++i)
    found = found || (tree.node(i).text == demo::kRelay && tree.node(i).marker() == "ONL");
  EXPECT_TRUE(found);
  EXPECT_NE(tree.findKey("QVR637"), 0);
  EXPECT_FALSE(remote->pingLabel()->text().isEmpty());
  EXPECT_EQ(remote->droppedDatagrams(), 0);
  window->tree()->selectNode(tree.children(tree.findKey("QVR637")).front());
  ASSERT_TRUE(window->widget("ReFr")->isVisible());

  // Disconnect: nothing of the relay's bus stays; this program has no port, so no module.
  remote->disconnectRemote();
  EXPECT_EQ(window->session().link().transport(), window->session().ports().transport());
  for (int i = 1; i <= tree.count(); ++i)
    EXPECT_NE(tree.node(i).marker(), "ONL") << tree.node(i).text;
  EXPECT_EQ(tree.findKey("QVR637"), 0);
  EXPECT_EQ(window->session().currentNode(), 0);
  EXPECT_FALSE(window->widget("ReFr")->isVisible());
  serving.stop = true;
  serving.wait();
  EXPECT_EQ(serving.dropped, 0);
}

// A serving program that knows only the test message and answers every frame with the end of a
// silent exchange, on a thread of its own.
class TestAnswerer {
 public:
  explicit TestAnswerer(quint16 port)
      : thread_([this, port] {
          QUdpSocket socket;
          if (!socket.bind(QHostAddress::LocalHost, port)) return;
          listening = true;
          while (!stop) {
            if (!socket.waitForReadyRead(20)) continue;
            while (socket.hasPendingDatagrams()) {
              const QNetworkDatagram d = socket.receiveDatagram();
              const std::string bytes = d.data().toStdString();
              if (const auto m = parseTestMessage(bytes)) {
                replyPort = static_cast<quint16>(m->inputPort);
                socket.writeDatagram(QByteArray(kTestIn), d.senderAddress(), replyPort);
                ++tests;
                // As the serving program does: it listens where the test message says.
                if (m->outputPort != socket.localPort()) {
                  socket.close();
                  if (!socket.bind(QHostAddress::LocalHost, static_cast<quint16>(m->outputPort)))
                    return;
                }
              } else if (!bytes.empty() && bytes[0] == kDatagramMarker) {
                socket.writeDatagram(QByteArray(1, kDatagramMarker), d.senderAddress(), replyPort);
                ++frames;
              }
            }
          }
        }) {}
  ~TestAnswerer() {
    stop = true;
    thread_.join();
  }
  std::atomic<bool> stop{false};
  std::atomic<bool> listening{false};
  std::atomic<int> tests{0};
  std::atomic<int> frames{0};

 private:
  quint16 replyPort = 0;
  std::thread thread_;
};

TEST_F(RemoteClientTest, PortSweepFindsTheServerRestoresTheBoxesAndReloadsThroughIt) {
  const quint16 serverPort = freeRelayPort();
  const quint16 clientPort = freeRelayPort();
  quint16 wrongPort = freeRelayPort();
  ASSERT_TRUE(serverPort != 0 && clientPort != 0 && wrongPort != 0);
  TestAnswerer server(serverPort);
  ASSERT_TRUE(runUntil([&] { return bool(server.listening); }));
  startWindow(wrongPort, clientPort);  // the boxes name a port nobody listens on
  RemoteWindow* remote = openRemote(*window);
  ASSERT_NE(remote, nullptr);
  remote->chooseRole(RemoteWindow::Role::Client);
  EXPECT_EQ(remote->box(0)->text(), QString::number(wrongPort));
  // Other relays of tests on this computer may listen on relay ports: the sweep keeps near ours.
  remote->setSweepRange(serverPort - 40, serverPort + 40);

  // Space stops a sweep and puts the boxes back.
  remote->findBox()->setChecked(true);
  EXPECT_TRUE(remote->sweeping());
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(remote->errorText()->text(), "Set ports in server.. Press Space to stop");
  QTest::keyClick(remote, Qt::Key_Space);
  EXPECT_FALSE(remote->sweeping());
  EXPECT_FALSE(remote->findBox()->isChecked());
  EXPECT_EQ(remote->box(0)->text(), QString::number(wrongPort));
  EXPECT_EQ(remote->errorText()->text(), "");
  EXPECT_FALSE(remote->handshakeDone());

  // Run to the end: the server answers the test message on its port; the boxes are restored
  // and the reload goes through the relay.
  remote->findBox()->setChecked(true);
  ASSERT_TRUE(runUntil([&] { return !remote->sweeping(); }, 20000));
  EXPECT_GE(server.tests, 1);
  EXPECT_TRUE(remote->handshakeDone());
  EXPECT_FALSE(remote->findBox()->isChecked());
  EXPECT_EQ(remote->box(0)->text(), QString::number(wrongPort));
  EXPECT_EQ(remote->box(1)->text(), QString::number(clientPort));
  EXPECT_EQ(remote->errorText()->text(), "");
  EXPECT_GE(server.frames, 1);  // the scan of the reload
  remote->disconnectRemote();
}

}  // namespace
}  // namespace orv::test
