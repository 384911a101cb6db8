#include <gtest/gtest.h>

#include "link/Frame.h"
#include "support/DemoRecords.h"
#include "support/SimLinkFixture.h"

namespace orv::sim {
namespace {

using test::SimLinkFixture;
using namespace test::demo;

class BusLevel : public SimLinkFixture {
 protected:
  // The answer to a bus-level query, judged as the link judges it.
  std::string query(const std::string& jinaText) {
    const std::string frame = frameQuery(jinaText);
    const std::string received = exchange(frame);
    const AnswerJudgement j = judgeAnswer(frame, received, true);
    return j.verdict == AnswerVerdict::Accepted ? j.answer : "<" + j.error + ">";
  }
  char relayState(int bank, int address) {
    const std::string a = query(relayStateQuery(bank, address));
    return a.size() > 10 ? a[kBusAnswerStatePos - 1] : '-';
  }
  std::string level(int bank, const std::string& address) {
    const std::string a = query(levelQuery(bank, address));
    return a.size() > 11 ? a.substr(kBusAnswerStatePos - 1, 2) : a;
  }
};

TEST_F(BusLevel, RelayStateFollowsTheSwitchFrames) {
  EXPECT_EQ(query(relayStateQuery(0, 5)),
            std::string(1, SOH) + "?d005" + STX + "00" + "0" + ETB + ETX);
  exchange(switchOutputFrame(0, 5, true));
  EXPECT_EQ(relayState(0, 5), '1');
  EXPECT_EQ(relayState(0, 4), '0');
  exchange(switchOutputFrame(0, 5, false));
  EXPECT_EQ(relayState(0, 5), '0');
}

TEST_F(BusLevel, OneFrameSwitchesSeveralOutputsOfItsBankOnly) {
  // Addresses 1 and 3 on (bits 1 + 4), on bank 0; the same mask on bank 1 reaches no relay.
  const std::string mask = "5" + std::string(kMaskChars - 1, '0');
  exchange(switchOutputsFrame(1, mask, emptyOutputMask()));
  EXPECT_EQ(relayState(0, 1), '0');
  exchange(switchOutputsFrame(0, mask, emptyOutputMask()));
  EXPECT_EQ(relayState(0, 1), '1');
  EXPECT_EQ(relayState(0, 2), '0');
  EXPECT_EQ(relayState(0, 3), '1');
}

TEST_F(BusLevel, TestButtonSetsBitOne) {
  bus.module(kRelay)->setTestButton(true);
  EXPECT_EQ(relayState(0, 2), '2');
  exchange(switchOutputFrame(0, 2, true));
  EXPECT_EQ(relayState(0, 2), '3');
}

TEST_F(BusLevel, LevelFollowsTheLevelFrame) {
  EXPECT_EQ(level(1, "3"), "00");
  exchange(setLevelFrame(42, 1, 3));
  EXPECT_EQ(level(1, "3"), "42");
  EXPECT_EQ(level(1, "03"), "42");
  EXPECT_EQ(level(1, "4"), "00");
  exchange(setLevelFrame(5, 3, 2));  // a DALI group
  EXPECT_EQ(level(3, "2"), "05");
}

// A download that changes a channel's address, switches it off or moves the module to another
// bank changes who answers on the bus.
TEST_F(BusLevel, ChannelAndHeaderWritesMoveTheChannelOnTheBus) {
  const auto write = [&](char c, const std::string& data) {
    exchange(frameModuleBody(std::string(1, c) + kDimmer2 + STX + data));
  };
  write('R', "13310609501003");  // channel 2 from address 4 to 13, free on bank 1
  exchange(setLevelFrame(42, 1, 13));
  EXPECT_EQ(level(1, "13"), "42");
  EXPECT_EQ(exchange(frameQuery(levelQuery(1, "4"))), "");

  write('P', "425");  // bank 4
  EXPECT_EQ(exchange(frameQuery(levelQuery(1, "13"))), "");
  EXPECT_EQ(level(4, "13"), "42");

  write('R', "A3310609501003");  // switched off
  EXPECT_EQ(exchange(frameQuery(levelQuery(4, "13"))), "");
}

TEST_F(BusLevel, NobodyAtTheAddressMeansSilence) {
  EXPECT_EQ(exchange(frameQuery(relayStateQuery(0, 42))), "");
  EXPECT_EQ(exchange(frameQuery(relayStateQuery(1, 2))), "");  // a dimmer, not a relay
  EXPECT_EQ(exchange(frameQuery(levelQuery(9, "1"))), "");
}

TEST_F(BusLevel, WholeFramesAreNotAnswered) {
  EXPECT_EQ(exchange(switchOutputFrame(0, 1, true)), "");
  EXPECT_EQ(exchange(setLevelFrame(50, 1, 2)), "");
  EXPECT_EQ(bus.received().size(), 2u);
}

}  // namespace
}  // namespace orv::sim
