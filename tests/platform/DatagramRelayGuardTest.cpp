// Whom the serving end of the datagram relay takes the bus from, over real loopback sockets with
// a pseudo-terminal playing the bus: a stranger's test message is dropped unanswered while the
// allowed client works on, the client's link watch decides when another sender may take over,
// and a flood of strangers' datagrams gives a few log lines, not one a datagram.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "PseudoTerminal.h"
#include "TestApplication.h"
#include "UdpPeer.h"
#include "VirtualClock.h"
#include "link/Frame.h"
#include "link/RelayMessages.h"
#include "link/SteadyClock.h"
#include "platform/DatagramRelayServer.h"
#include "platform/SerialTransport.h"
#include "support/EventLoop.h"

namespace orv::test {
namespace {

const std::string kFrame = std::string(1, SOH) + "y2012345" + STX + ETB + ETX;
const std::string kAnswer = std::string(1, SOH) + "y2012345" + STX + "R6;00" + ETB + ETX;
// What the stranger of the attack sends once it holds the bus.
const std::string kStrangersFrame = std::string(1, SOH) + "y2060044" + STX + ETB + ETX;

// A port of the relay boxes (four digits, as in the attack) picked at random, so parallel tests
// on this computer rarely meet; `bind` says whether it was free.
quint16 bindRelayPort(const std::function<bool(quint16)>& bind) {
  static std::mt19937 pick(std::random_device{}());
  for (int i = 0; i < 200; ++i) {
    const auto port = static_cast<quint16>(2000 + pick() % 2000);
    if (bind(port)) return port;
  }
  return 0;
}

class DatagramRelayGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureApplication();
    ASSERT_TRUE(pty.ok());
    ASSERT_TRUE(bus.open(QString::fromStdString(pty.slavePath())));
    ASSERT_TRUE(client.ok()) << "no loopback address 127.0.0.2";
    bus.setDataHandler([this] { server.forwardBus(); });
    server.setObserver({[this](const std::string& l) { log.push_back(l); }, {}});
    // The stranger of the attack, at 127.0.0.1 on a port its test message can name.
    bindRelayPort([this](quint16 p) {
      stranger = std::make_unique<UdpPeer>("127.0.0.1", p);
      return stranger->ok();
    });
    ASSERT_TRUE(stranger && stranger->ok());
  }

  void start(const QString& peer) {
    std::string error;
    port = bindRelayPort([&](quint16 p) { return server.start(p, client.port(), peer, error); });
    ASSERT_NE(port, 0) << error;
  }

  // The client's test message and its answer.
  void handshake() {
    client.sendTo(port, testMessage(port, client.port(), "client", "server"));
    EXPECT_EQ(received(client), kTestIn);
    ASSERT_TRUE(server.handshakeDone());
  }

  // The next datagram that comes to `peer` while the server runs; empty after 2000 ms.
  static std::string received(const UdpPeer& peer) {
    std::string got;
    runUntil([&] { return !(got = peer.receive(0)).empty(); }, 2000);
    return got;
  }

  // "TESTOUT3101 3201 evil                127.0.0.1" with the ports of this run.
  std::string attack() const { return testMessage(port, stranger->port(), "evil", "127.0.0.1"); }

  // Waits until `count` bytes reached the bus (running the server meanwhile); what came.
  std::string busReceived(std::size_t count, int timeoutMs = 2000) {
    std::string got;
    runUntil(
        [&] {
          got += pty.read(count - got.size(), 5);
          return got.size() >= count;
        },
        timeoutMs);
    return got;
  }

  // The answer the client gets back for its exchange, put together from its datagrams.
  std::string clientReceivedAnswer() {
    std::string back;
    runUntil([&] {
      const std::string d = client.receive(0);
      if (!d.empty() && d[0] == kDatagramMarker) back += payloadOf(d);
      return endsAnswer(back);
    });
    return back;
  }

  bool logged(const std::string& part) const {
    for (const std::string& l : log)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  std::vector<std::string> log;
  PseudoTerminal pty;
  SteadyClock busClock;
  SerialTransport bus{busClock};
  sim::VirtualClock clock;  // the server's: the link watch runs on it
  UdpPeer client{"127.0.0.2"};
  std::unique_ptr<UdpPeer> stranger;
  DatagramRelayServer server{bus, clock};
  quint16 port = 0;
};

// The attack: with the allowed client at 127.0.0.2, a stranger at 127.0.0.1 sends a test
// message that names its own port, then its frame, once before the client's handshake and once
// in the middle of the client's exchange. It gets no answer, its frame never reaches the bus,
// and the client's exchanges go on.
TEST_F(DatagramRelayGuardTest, StrangersTestMessageIsDroppedWhenAPeerIsNamed) {
  start(QStringLiteral("127.0.0.2"));
  ASSERT_EQ(attack().substr(0, 17),
            "TESTOUT" + std::to_string(port) + " " + std::to_string(stranger->port()) + " ");
  stranger->sendTo(port, attack());
  stranger->sendTo(port, datagramOf(kStrangersFrame));
  ASSERT_TRUE(runUntil([this] { return server.droppedDatagrams() == 2; }));
  handshake();

  client.sendTo(port, datagramOf(kFrame));
  EXPECT_EQ(busReceived(kFrame.size()), kFrame);
  stranger->sendTo(port, attack());
  stranger->sendTo(port, datagramOf(kStrangersFrame));
  ASSERT_TRUE(runUntil([this] { return server.droppedDatagrams() == 4; }));
  pty.write(kAnswer);
  EXPECT_EQ(clientReceivedAnswer(), kAnswer);

  // The client's next exchange runs as before; the stranger's frame reached the bus at no time.
  client.sendTo(port, datagramOf(kFrame));
  EXPECT_EQ(busReceived(kFrame.size()), kFrame);
  EXPECT_EQ(busReceived(1, 200), "");
  pty.write(kAnswer);
  EXPECT_EQ(clientReceivedAnswer(), kAnswer);
  EXPECT_EQ(stranger->receive(100), "");  // no "TESTIN", no bus text
  EXPECT_TRUE(server.handshakeDone());
  EXPECT_EQ(server.droppedDatagrams(), 4);
  EXPECT_FALSE(logged("test from 127.0.0.1"));
  EXPECT_TRUE(logged("dropped a datagram from 127.0.0.1:" + std::to_string(stranger->port())));
}

// Without a named peer the stranger gets the bus only once the client has been silent for the
// link watch (5000 ms on the server's clock): before, its test message is dropped unanswered.
TEST_F(DatagramRelayGuardTest, WithoutAPeerAStrangerWaitsUntilTheClientWasSilentFor5000Ms) {
  start({});
  handshake();
  clock.advanceMs(4999);
  stranger->sendTo(port, attack());
  stranger->sendTo(port, datagramOf(kStrangersFrame));
  ASSERT_TRUE(runUntil([this] { return server.droppedDatagrams() == 2; }));
  EXPECT_EQ(stranger->receive(100), "");

  // The client's exchange keeps its link watch going.
  client.sendTo(port, datagramOf(kFrame));
  EXPECT_EQ(busReceived(kFrame.size()), kFrame);
  pty.write(kAnswer);
  EXPECT_EQ(clientReceivedAnswer(), kAnswer);
  clock.advanceMs(4999);
  stranger->sendTo(port, attack());
  ASSERT_TRUE(runUntil([this] { return server.droppedDatagrams() == 3; }));
  EXPECT_EQ(stranger->receive(100), "");

  // 5000 ms after the client's last datagram the stranger's test message is taken, and the
  // client that went silent is the stranger now.
  clock.advanceMs(1);
  stranger->sendTo(port, attack());
  EXPECT_EQ(received(*stranger), kTestIn);
  EXPECT_EQ(server.droppedDatagrams(), 3);
  client.sendTo(port, datagramOf(kFrame));
  ASSERT_TRUE(runUntil([this] { return server.droppedDatagrams() == 4; }));
  EXPECT_EQ(busReceived(1, 200), "");
}

int droppedIn(const std::string& line) {
  if (line.rfind("dropped a datagram from ", 0) == 0) return 1;
  const auto cut = line.find(" datagrams dropped from ");
  return cut == std::string::npos ? 0 : std::stoi(line.substr(0, cut));
}

// A flood of a few thousand datagrams from a sender without a handshake: every one is dropped
// and counted, the log gets one line and at most one more a second, and stopping logs the rest
// with the total.
TEST_F(DatagramRelayGuardTest, FloodOfDroppedDatagramsGivesAtMostOneLineASecond) {
  start({});
  constexpr int kFlood = 3000;
  constexpr int kBurst = 50;  // loopback keeps a burst whole while the server reads
  QElapsedTimer elapsed;
  elapsed.start();
  for (int sent = 0; sent < kFlood; sent += kBurst) {
    for (int i = 0; i < kBurst; ++i) stranger->sendTo(port, datagramOf(kStrangersFrame));
    ASSERT_TRUE(runUntil([&] { return server.droppedDatagrams() == sent + kBurst; }))
        << server.droppedDatagrams() << " dropped of " << sent + kBurst;
  }
  const auto seconds = static_cast<std::size_t>(elapsed.elapsed() / 1000);
  server.stop();
  std::size_t lines = 0;
  int summed = 0;
  for (const std::string& l : log)
    if (const int n = droppedIn(l)) {
      ++lines;
      summed += n;
    }
  EXPECT_GE(lines, 2u);  // the first drop at once, the rest when stopping
  EXPECT_LE(lines, 2u + seconds);
  EXPECT_EQ(summed, kFlood);
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("(3000 dropped)"), std::string::npos) << log.back();
  EXPECT_EQ(busReceived(1, 100), "");
}

}  // namespace
}  // namespace orv::test
