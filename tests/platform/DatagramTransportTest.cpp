// The datagram relay's client keeps the contract of every transport, with a plain socket on
// loopback playing the serving program; and its handshake.
#include "platform/DatagramTransport.h"

#include <chrono>
#include <thread>
#include <vector>

#include "TestApplication.h"
#include "UdpPeer.h"
#include "link/RelayMessages.h"
#include "link/SteadyClock.h"
#include "support/TransportContract.h"

namespace orv::test {
namespace {

// Lets the shared transport contract drive a DatagramTransport. A UdpPeer on loopback plays the
// serving program, and every byte passes through it as a marked datagram.
class DatagramEnds : public TransportEnds {
 public:
  DatagramEnds() {
    ensureApplication();
    if (!server_.ok() || !transport_.open("127.0.0.1", server_.port(), 0))
      ADD_FAILURE() << "no datagram socket: " << transport_.errorText().toStdString();
  }
  ~DatagramEnds() override {
    // Each delayed sender uses server_ through `this`, so all of them are joined before the ends
    // go away.
    for (std::jthread& t : senders_) t.join();
  }

  bool ok() const override { return transport_.isOpen(); }
  Transport& transport() override { return transport_; }
  Clock& clock() override { return clock_; }
  // The client's local port is read at call time, so datagrams go to wherever the transport is
  // bound.
  void deliver(const std::string& bytes, std::int64_t afterMs) override {
    const std::uint16_t to = transport_.localPort();
    if (afterMs <= 0) {
      server_.sendTo(to, datagramOf(bytes));
      return;
    }
    // When afterMs is above 0, a thread sleeps and then sends, so the caller can be waiting
    // meanwhile. The bytes are captured by value because the caller's string may be gone by then.
    senders_.emplace_back([this, bytes, afterMs, to] {
      std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
      server_.sendTo(to, datagramOf(bytes));
    });
  }
  // Gives loopback time to deliver datagrams already sent before the next read.
  void settle() override { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }
  std::string farEndReceived(std::size_t count) override {
    std::string got;
    while (got.size() < count) {
      // 3000 ms of silence ends the loop, so the result can come back shorter than count.
      const std::string d = server_.receive(3000);
      if (d.empty()) break;
      // Every datagram the client sends must start with the marker. Only the payload after it is
      // counted.
      EXPECT_EQ(d[0], kDatagramMarker);
      got += payloadOf(d);
    }
    return got;
  }
  std::int64_t slackMs() const override { return 150; }

  UdpPeer server_;
  SteadyClock clock_;
  DatagramTransport transport_{clock_};
  std::vector<std::jthread> senders_;
};

// Runs the whole typed contract suite with these ends.
INSTANTIATE_TYPED_TEST_SUITE_P(DatagramRelay, TransportContract, DatagramEnds);

TEST(DatagramTransport, HandshakeSendsTheTestMessageUntilTestInComes) {
  DatagramEnds ends;
  ASSERT_TRUE(ends.ok());
  std::jthread server([&ends] {
    const std::string first = ends.server_.receive(3000);
    // The second receive gets the client's repeat, because the first message was left unanswered.
    const std::string second = ends.server_.receive(3000);  // a repeat: nobody answered the first
    EXPECT_EQ(first, second);
    const auto m = parseTestMessage(second);
    ASSERT_TRUE(m);
    // outputPort names the serving end's port, and inputPort names the client's own bound port.
    EXPECT_EQ(m->outputPort, ends.server_.port());
    EXPECT_EQ(m->inputPort, ends.transport_.localPort());
    EXPECT_EQ(m->localAddress, "client-pc");
    EXPECT_EQ(m->remoteAddress, "127.0.0.1");
    ends.server_.sendTo(ends.transport_.localPort(), kTestIn);
  });
  const std::int64_t start = ends.clock_.nowMs();
  EXPECT_TRUE(ends.transport_.handshake("client-pc", "127.0.0.1", start + 5000));
  server.join();
  // The reply comes only after the repeat, so the handshake lasted at least one spacing.
  EXPECT_GE(ends.clock_.nowMs() - start, kHandshakeSpacingMs);
}

TEST(DatagramTransport, HandshakeGivesUpAtItsDeadline) {
  DatagramEnds ends;
  ASSERT_TRUE(ends.ok());
  // Nobody answers, so the handshake returns false at its 250 ms deadline.
  EXPECT_FALSE(ends.transport_.handshake("a", "b", ends.clock_.nowMs() + 250));
}

TEST(DatagramTransport, DatagramsFromAnotherAddressAreDroppedAndCounted) {
  DatagramEnds ends;
  UdpPeer stranger("127.0.0.2");
  ASSERT_TRUE(ends.ok());
  ASSERT_TRUE(stranger.ok());
  stranger.sendTo(ends.transport_.localPort(), datagramOf("forged"));
  ends.server_.sendTo(ends.transport_.localPort(), datagramOf("real"));
  const std::int64_t deadline = ends.clock_.nowMs() + 2000;
  std::string got;
  while (got.size() < 4 && ends.transport_.waitForData(deadline)) got += ends.transport_.read();
  // A last read after settling would catch any forged bytes that came late.
  ends.settle();
  got += ends.transport_.read();
  EXPECT_EQ(got, "real");
  EXPECT_EQ(ends.transport_.droppedDatagrams(), 1);
}

TEST(DatagramTransport, SentAndReceivedTextsAreShownEscaped) {
  DatagramEnds ends;
  ASSERT_TRUE(ends.ok());
  std::vector<std::string> shown;
  int alive = 0;
  // The four slots are sent text, received text, an unused one, and a sign of life.
  ends.transport_.setObserver({[&](const std::string& t) { shown.push_back("sent " + t); },
                               [&](const std::string& t) { shown.push_back("received " + t); },
                               {},
                               [&] { ++alive; }});
  ends.transport_.send("\x1b[2J");
  ends.deliver(
      "\x01"
      "ok",
      0);
  ends.settle();
  EXPECT_EQ(ends.transport_.read(),
            "\x01"
            "ok");
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "sent <x1B>[2J");
  // The received text shows the datagram as it came, leading marker byte included, with control
  // bytes escaped. `read()` gives only the payload.
  EXPECT_EQ(shown[1], "received <xFF><SOH>ok");
  // Signs of life come at least once for the datagram and once for the read.
  EXPECT_GE(alive, 2);  // the datagram and the read
}

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {

// A datagram that is only the marker carries no bytes, yet it ends the exchange.
TEST(DatagramTransport, MarkerAloneEndsTheWaitOfTheExchange) {
  DatagramEnds ends;
  ASSERT_TRUE(ends.ok());
  ends.transport_.send("frame");
  EXPECT_FALSE(ends.transport_.exchangeComplete());
  ends.server_.sendTo(ends.transport_.localPort(), std::string(1, kDatagramMarker));
  const std::int64_t start = ends.clock_.nowMs();
  EXPECT_FALSE(ends.transport_.waitForData(start + 3000));
  // The wait ends well before its 3000 ms deadline because the marker completed the exchange.
  EXPECT_LT(ends.clock_.nowMs() - start, 1000);
  EXPECT_TRUE(ends.transport_.exchangeComplete());
  EXPECT_EQ(ends.transport_.read(), "");
  ends.transport_.send("next");
  // A new send opens a new exchange, so it is no longer complete.
  EXPECT_FALSE(ends.transport_.exchangeComplete());
}

}  // namespace
}  // namespace orv::test
