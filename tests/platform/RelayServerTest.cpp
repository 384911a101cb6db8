// The serving ends of both relays over a pseudo-terminal whose master side plays the bus: what
// they write to the bus, what they send back, and whom they take bus traffic from.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <thread>

#include "PhpRelay.h"
#include "PseudoTerminal.h"
#include "TestApplication.h"
#include "UdpPeer.h"
#include "link/Frame.h"
#include "link/RelayMessages.h"
#include "link/SteadyClock.h"
#include "platform/DatagramRelayServer.h"
#include "platform/HttpRelayServer.h"
#include "platform/SerialTransport.h"
#include "support/EventLoop.h"

namespace orv::test {
namespace {

const std::string kFrame = std::string(1, SOH) + "y2012345" + STX + ETB + ETX;
const std::string kAnswer = std::string(1, SOH) + "y2012345" + STX + "R6;00" + ETB + ETX;

class DatagramServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureApplication();
    ASSERT_TRUE(pty.ok());
    ASSERT_TRUE(bus.open(QString::fromStdString(pty.slavePath())));
    ASSERT_TRUE(client.ok());
    bus.setDataHandler([this] { server.forwardBus(); });
    server.setObserver({[this](const std::string& l) { log.push_back(l); }, {}});
  }
  void start(const QString& allowedPeer = {}) {
    std::string error;
    ASSERT_TRUE(server.start(0, client.port(), allowedPeer, error)) << error;
  }
  void handshake() {
    client.sendTo(server.localPort(),
                  testMessage(server.localPort(), client.port(), "client", "srv"));
    ASSERT_TRUE(runUntil([this] { return server.handshakeDone(); }));
    EXPECT_EQ(client.receive(2000), kTestIn);
  }

  PseudoTerminal pty;
  SteadyClock clock;
  SerialTransport bus{clock};
  UdpPeer client;
  DatagramRelayServer server{bus, clock};
  std::vector<std::string> log;
};

TEST_F(DatagramServerTest, MarkedDatagramWritesExactlyTheFrameAndTheAnswerComesBack) {
  start();
  handshake();
  client.sendTo(server.localPort(), datagramOf(kFrame));
  runUntil([] { return false; }, 100);
  EXPECT_EQ(pty.read(kFrame.size(), 2000), kFrame);
  EXPECT_EQ(pty.read(1, 50), "");  // nothing more: the marker stays off the bus
  pty.write(kAnswer);
  std::string back;
  runUntil([&] {
    const std::string d = client.receive(0);
    if (!d.empty()) {
      EXPECT_EQ(d[0], kDatagramMarker);
      back += payloadOf(d);
    }
    return back.size() >= kAnswer.size();
  });
  EXPECT_EQ(back, kAnswer);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "> <SOH>y2012345<STX><ETB><ETX>  < <SOH>y2012345<STX>R6;00<ETB><ETX>");
}

TEST_F(DatagramServerTest, DatagramFromAThirdAddressOrPortIsNotForwarded) {
  start();
  handshake();
  UdpPeer stranger("127.0.0.2");
  UdpPeer samePcOtherPort;
  ASSERT_TRUE(stranger.ok());
  stranger.sendTo(server.localPort(), datagramOf(kFrame));
  samePcOtherPort.sendTo(server.localPort(), datagramOf(kFrame));
  ASSERT_TRUE(runUntil([this] { return server.droppedDatagrams() == 2; }));
  EXPECT_EQ(pty.read(1, 200), "");
  server.stop();  // the second drop's line waits for its second; stopping logs it
  EXPECT_NE(log.back().find("dropped a datagram from 127.0.0.1:"), std::string::npos);
}

TEST_F(DatagramServerTest, NothingIsForwardedBeforeTheHandshake) {
  start();
  client.sendTo(server.localPort(), datagramOf(kFrame));
  ASSERT_TRUE(runUntil([this] { return server.droppedDatagrams() == 1; }));
  EXPECT_EQ(pty.read(1, 200), "");
}

TEST_F(DatagramServerTest, PeerNamedInTheSettingsNeedsNoHandshake) {
  start(QStringLiteral("127.0.0.1"));
  client.sendTo(server.localPort(), datagramOf(kFrame));
  runUntil([] { return false; }, 100);
  EXPECT_EQ(pty.read(kFrame.size(), 2000), kFrame);
  EXPECT_EQ(server.droppedDatagrams(), 0);
}

// A bus that answers without end: the text goes to the client as it comes, and the log takes it
// in pieces instead of keeping it all for one line at the client's next frame.
TEST_F(DatagramServerTest, AnAnswerWithoutEndIsLoggedInPieces) {
  start(QStringLiteral("127.0.0.1"));
  client.sendTo(server.localPort(), datagramOf(kFrame));
  runUntil([] { return false; }, 100);
  ASSERT_EQ(pty.read(kFrame.size(), 2000), kFrame);
  // The bus's text comes in pieces, each forwarded before the next.
  const std::size_t sent = 4 * kMaxRelayText;
  const std::string noise(kMaxRelayText / 4, 'x');
  std::size_t back = 0;
  for (std::size_t n = noise.size(); n <= sent; n += noise.size()) {
    pty.write(noise);
    ASSERT_TRUE(runUntil([&] {
      for (std::string d = client.receive(0); !d.empty(); d = client.receive(0))
        back += payloadOf(d).size();
      return back >= n;
    }));
  }
  std::size_t logged = 0;
  for (const std::string& line : log) logged += std::count(line.begin(), line.end(), 'x');
  EXPECT_GE(log.size(), 3u);
  EXPECT_GT(logged, sent - 2 * kMaxRelayText);
}

TEST(HttpRelayServer, AnswersBusRequestsAndTagRequestsThroughTheScripts) {
  ensureApplication();
  PhpRelay relay;
  PseudoTerminal pty;
  ASSERT_TRUE(relay.ok());
  ASSERT_TRUE(pty.ok());
  SteadyClock clock;
  SerialTransport bus(clock);
  ASSERT_TRUE(bus.open(QString::fromStdString(pty.slavePath())));
  std::string record(2500, 'r');
  record.replace(1000, 1000, std::string(1000, 's'));
  std::vector<std::pair<std::string, bool>> asked;
  HttpRelayServer server(bus, clock, [&](const std::string& serial, bool reread) {
    asked.emplace_back(serial, reread);
    return serial == "12345" ? record : std::string();
  });
  std::vector<std::string> log;
  server.setObserver({[&log](const std::string& l) { log.push_back(l); }});

  // A tag request is answered from the records, piece 1 being characters 1001 to 2000.
  relay.get(postPath(kPostRequestScript, "TAG01,12345"));
  server.start(relay.url());
  std::string reply;
  ASSERT_TRUE(runUntil([&] { return !(reply = relay.fetchAnswer()).empty(); }, 5000));
  EXPECT_EQ(decodeRelayReply(reply), "TAG" + std::string(1000, 's'));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], std::make_pair(std::string("12345"), false));
  EXPECT_EQ(relay.get("i.txt"), "");

  // A frame goes to the bus, and the bus's answer back.
  std::jthread module([&pty] {
    if (pty.read(kFrame.size(), 5000) == kFrame) pty.write(kAnswer);
  });
  relay.get(postPath(kPostRequestScript, kFrame));
  reply.clear();
  ASSERT_TRUE(runUntil([&] { return !(reply = relay.fetchAnswer()).empty(); }, 5000));
  module.join();
  EXPECT_EQ(decodeRelayReply(reply), kAnswer);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "> <SOH>y2012345<STX><ETB><ETX>  < <SOH>y2012345<STX>R6;00<ETB><ETX>");
  server.stop();
}

}  // namespace
}  // namespace orv::test
