// Whom the serving end of the datagram relay takes test messages and bus traffic from, and how
// its log of dropped datagrams keeps to one line a second.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "link/RelayMessages.h"

namespace orv {
namespace {

// The case names give the situation each field combination stands for. Without a peer, another
// sender takes over only after the client has been silent 5000 ms (4999 is refused). With a peer,
// only senders on the peer are taken, however long the silence.
TEST(RelayGuard, TestMessageIsTakenOnlyFromThePeerOrAfterTheClientWasSilent) {
  const struct {
    const char* what;
    TestMessageSituation s;
    bool taken;
  } cases[] = {
      {"first sender, no peer", {false, false, false, false, 0}, true},
      {"the client again", {false, false, true, true, 0}, true},
      {"another sender while the client talks", {false, false, true, false, 0}, false},
      {"another sender, client silent 4999 ms", {false, false, true, false, 4999}, false},
      {"another sender, client silent 5000 ms", {false, false, true, false, 5000}, true},
      {"peer named, sender elsewhere, no client", {true, false, false, false, 0}, false},
      {"peer named, sender elsewhere, client long silent",
       {true, false, true, false, 99999},
       false},
      {"peer named, sender elsewhere claims the client's port",
       {true, false, true, true, 0},
       false},
      {"peer named, sender on the peer", {true, true, false, false, 0}, true},
      {"peer named, peer on another port while the client talks",
       {true, true, true, false, 0},
       true},
  };
  for (const auto& c : cases) EXPECT_EQ(takesTestMessage(c.s), c.taken) << c.what;
}

// A sequence of datagrams at given times and what the guard makes of each.
struct Step {
  std::int64_t atMs;
  RelaySender from;
  bool test;  // a test message, else bus traffic
  bool taken;
};

// Feeds the steps to takeTest or takeTraffic on one guard, in order, so each step sees the state
// the earlier steps left.
void runSteps(RelayClientGuard& guard, const std::vector<Step>& steps, const char* name) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    const bool taken = s.test ? guard.takeTest(s.from, s.atMs) : guard.takeTraffic(s.from, s.atMs);
    EXPECT_EQ(taken, s.taken) << name << ", step " << i << " from " << senderText(s.from);
  }
}

// kClient and kClientOtherPort share a host; kStranger has kClient's port on another host.
const RelaySender kClient{"127.0.0.2", 3201};
const RelaySender kClientOtherPort{"127.0.0.2", 3301};
const RelaySender kStranger{"127.0.0.1", 3201};

TEST(RelayGuard, WithoutAPeerAStrangerWaitsOutTheClientsLinkWatch) {
  RelayClientGuard guard;
  // Traffic at 4000 ms restarts the client's watch. The stranger's test at 8999 ms is therefore
  // only 4999 ms later and refused, while at 9000 ms it is taken and the old client is shut out.
  runSteps(guard,
           {
               {0, kStranger, false, false},  // nothing before a handshake
               {0, kClient, true, true},
               {100, kClient, false, true},
               {200, kStranger, true, false},
               {300, kStranger, false, false},
               {4000, kClient, false, true},  // keeps the client's watch going
               {8999, kStranger, true, false},
               {9000, kStranger, true, true},  // 5000 ms of silence: taken over
               {9001, kClient, false, false},
               {9002, kStranger, false, true},
           },
           "no peer");
  // The guard now serves the stranger.
  EXPECT_EQ(guard.client(), kStranger);
}

TEST(RelayGuard, WithAPeerOnlyItsHostShakesHandsAndSendsTraffic) {
  // With the peer's host named, its traffic on any port is taken without a handshake, and the
  // stranger is refused even after 100000 ms.
  RelayClientGuard guard("127.0.0.2");
  runSteps(guard,
           {
               {0, kClientOtherPort, false, true},  // the peer needs no handshake
               {0, kStranger, true, false},
               {0, kClient, true, true},
               {100000, kStranger, true, false},  // however long the client was silent
               {100001, kStranger, false, false},
               {100002, kClientOtherPort, true, true},
               {100003, kClient, false, true},  // the peer's host on any port
           },
           "peer");
  // The latest test message from the peer's host made that port the client.
  EXPECT_EQ(guard.client(), kClientOtherPort);
}

TEST(RelayGuard, NamingAPeerForgetsAClientOnAnotherHost) {
  RelayClientGuard guard;
  // Naming a peer drops a client on another host but keeps one on the peer's host. Clearing the
  // peer leaves the client and its watch in place.
  ASSERT_TRUE(guard.takeTest(kStranger, 0));
  guard.setPeer("127.0.0.2");
  EXPECT_FALSE(guard.hasClient());
  EXPECT_FALSE(guard.takeTraffic(kStranger, 1));
  ASSERT_TRUE(guard.takeTest(kClient, 2));
  guard.setPeer("127.0.0.2");
  EXPECT_TRUE(guard.hasClient());
  guard.setPeer("");
  EXPECT_FALSE(guard.takeTest(kStranger, 3));  // the client keeps its link watch
}

TEST(DroppedDatagramLog, OneLineASecondAtMostAndTheRestInTheNextSummary) {
  const struct Drop {
    std::int64_t atMs;
    const char* from;
    std::optional<std::string> line;
  } drops[] = {
      {0, "127.0.0.1:5", "dropped a datagram from 127.0.0.1:5 (1 dropped)"},
      {1, "127.0.0.1:5", std::nullopt},
      {500, "127.0.0.1:5", std::nullopt},
      {999, "127.0.0.1:5", std::nullopt},
      {1000, "127.0.0.1:5", "4 datagrams dropped from 127.0.0.1:5 (5 dropped)"},
      {1500, "127.0.0.1:5", std::nullopt},
      {1600, "127.0.0.3:7", std::nullopt},
      {2400, "127.0.0.1:5", "3 datagrams dropped from 127.0.0.1:5 and other senders (8 dropped)"},
      {9000, "127.0.0.3:7", "dropped a datagram from 127.0.0.3:7 (9 dropped)"},
  };
  DroppedDatagramLog log;
  // Drops at 1, 500, 999 and 1000 ms are held, and the one at 1000 ms, a second after the first
  // line, gives a summary of four. The summary at 2400 ms names the other sender too, and the
  // number in brackets counts every drop so far.
  for (const Drop& d : drops) EXPECT_EQ(log.dropped(d.from, d.atMs), d.line) << d.atMs;
  EXPECT_EQ(log.total(), 9);
  // Nothing is waiting after the last line, so there is neither a due time nor a summary.
  EXPECT_FALSE(log.dueInMs(9000));
  EXPECT_FALSE(log.flush(9000));
}

TEST(DroppedDatagramLog, WaitingDropsAreDueOneSecondAfterTheLastLineAndFlushGivesThem) {
  DroppedDatagramLog log;
  ASSERT_TRUE(log.dropped("a:1", 100));
  EXPECT_FALSE(log.dropped("a:1", 300));
  EXPECT_FALSE(log.dropped("a:1", 400));
  // Waiting drops are due a second after the line at 100 ms, at 1100 ms: that is 700 ms from 400,
  // and 0 once the time has passed.
  EXPECT_EQ(log.dueInMs(400), 700);
  EXPECT_EQ(log.dueInMs(2000), 0);
  EXPECT_EQ(log.flush(1100), "2 datagrams dropped from a:1 (3 dropped)");
  EXPECT_FALSE(log.dueInMs(1100));
  // A drop right after the flushed summary waits for its own second.
  EXPECT_FALSE(log.dropped("a:1", 1200));
  // The summary flushed at 1100 ms starts a new second, so the drop at 1200 ms is due at 2100 ms;
  // flush still gives it early.
  EXPECT_EQ(log.dueInMs(1200), 900);
  EXPECT_EQ(log.flush(1250), "dropped a datagram from a:1 (4 dropped)");
}

TEST(DroppedDatagramLog, AFloodWithinASecondGivesOneLineAndOneSummary) {
  DroppedDatagramLog log;
  // i / 100 puts a hundred drops into each millisecond. Only the first drop writes a line, and the
  // flush at 703 ms sums up the other 70222.
  int lines = 0;
  for (int i = 0; i < 70223; ++i)
    if (log.dropped("127.0.0.1:9", i / 100)) ++lines;  // 70,223 drops within 703 ms
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(log.flush(703), "70222 datagrams dropped from 127.0.0.1:9 (70223 dropped)");
}

}  // namespace
}  // namespace orv
