#include "check/Locate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/Frame.h"
#include "support/DemoRecords.h"
#include "support/SimLinkFixture.h"
#include "text/Texts.h"

namespace orv {
namespace {

// A bus-level answer whose state characters (from position 10) are `state`.
std::string answerWith(const std::string& state) {
  return std::string(1, SOH) + "?d005" + STX + "00" + state + ETB + ETX;
}

struct PressCase {
  const char* what;
  std::string state;
  bool relayPressed;
  bool levelPressed;
};

TEST(LocateAnswer, TestButtonIsReadFromTheStateCharacter) {
  const std::vector<PressCase> cases = {
      {"relay off, button up", "0", false, false},
      {"relay on, button up", "1", false, false},
      {"relay off, button down", "2", true, false},
      {"relay on, button down", "3", true, false},
      // Levels: the tens digit of the level is no press, whatever its bits.
      {"dimmer at 10 %", "10", false, false},
      {"dimmer at 25 %", "25", true, false},
      {"dimmer at 37 %", "37", true, false},
      {"dimmer at 55 %", "55", false, false},
      {"dimmer at 99 %", "99", false, false},
      {"dimmer at 0 %", "00", false, false},
      {"level state no digit, bits 0 and 1", "C0", true, true},
      {"level state no digit, bit 0", "A0", false, true},
      {"level state no digit, bit 1", "B0", true, true},
      {"level state no digit, neither bit", "@0", false, false},
  };
  for (const PressCase& c : cases) {
    EXPECT_EQ(relayTestPressed(answerWith(c.state)), c.relayPressed) << c.what;
    EXPECT_EQ(levelTestPressed(answerWith(c.state)), c.levelPressed) << c.what;
  }
  // No answer, or one too short to hold a state, is no press.
  for (const std::string& a : {std::string(), std::string(1, SOH) + "?d005" + STX + ETB + ETX}) {
    EXPECT_FALSE(relayTestPressed(a));
    EXPECT_FALSE(levelTestPressed(a));
  }
}

TreeNode busNode(const std::string& record, int picture = 1, const std::string& marker = "ONL") {
  TreeNode n;
  n.text = record.substr(0, 5);
  n.tag = marker + record;
  n.picture = picture;
  return n;
}

TEST(LocatePolls, ChannelsByKindBankAndAddress) {
  using test::demoRecord;
  struct Case {
    std::string serial;
    std::vector<std::string> queries;
  };
  const std::string stx(1, STX);
  const std::vector<Case> cases = {
      // Relays: six channels on bank 0, addresses 01 to 06, asked by "?d".
      {test::demo::kRelay,
       {"JINA?d001" + stx, "JINA?d002" + stx, "JINA?d003" + stx, "JINA?d004" + stx,
        "JINA?d005" + stx, "JINA?d006" + stx}},
      // A two-channel dimmer on bank 1, addresses 03 and 04, asked by "?f".
      {test::demo::kDimmer2, {"JINA?f103" + stx, "JINA?f104" + stx}},
      // The IR interface, the control unit and the climate controller are not polled.
      {test::demo::kIr, {}},
      {test::demo::kUnit, {}},
      {test::demo::kClimate, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const LocatePoll& p : locatePolls(busNode(demoRecord(c.serial)), 7)) {
      got.push_back(p.query);
      EXPECT_EQ(p.node, 7);
      EXPECT_EQ(p.relay, c.serial == test::demo::kRelay);
    }
    EXPECT_EQ(got, c.queries) << c.serial;
  }
  // The DALI gateway's groups are read from their own blocks (after the input assignments).
  const auto dali = locatePolls(busNode(demoRecord(test::demo::kDali)), 3);
  ASSERT_FALSE(dali.empty());
  EXPECT_EQ(dali.front().query, "JINA?f301" + stx);
  // A relay channel with address 00 is skipped.
  std::string relay = demoRecord(test::demo::kRelay);
  relay.replace(15, 2, "00");
  const auto polls = locatePolls(busNode(relay), 2);
  ASSERT_EQ(polls.size(), 5u);
  EXPECT_EQ(polls.front().channel, 2);
}

TEST(LocatePolls, OnlyPresentModulesOfTheBusView) {
  const std::string record = test::demoRecord(test::demo::kRelay);
  EXPECT_TRUE(locateVisits(busNode(record)));
  EXPECT_FALSE(locateVisits(busNode(record, 11)));         // a record without its module
  EXPECT_FALSE(locateVisits(busNode(record, 1, "ON2")));   // the on-line file's record
  EXPECT_FALSE(locateVisits(busNode(record, 21, "ON3")));  // outside the file
  EXPECT_FALSE(locateVisits(busNode(record, 1, "SOU")));
}

// Locate over the simulated bus with the demo installation in the tree as a scan leaves it.
class LocateOnBus : public test::SimLinkFixture {
 protected:
  LocateOnBus() {
    const int root = tree.add(0, "ROOT", "ORV", "ORV12");
    for (const std::string& record : test::demoRecordList()) {
      const int node = tree.add(root, record.substr(0, 5), record.substr(0, 5), "ONL" + record, 1);
      nodeOf[record.substr(0, 5)] = node;
    }
  }

  LocateResult locate() {
    LocateHooks hooks;
    hooks.query = [this](const std::string& text) {
      ++polls;
      return link.LinkQuery(text, true);
    };
    hooks.showText = [this](const std::string& text) { texts.push_back(text); };
    hooks.letEventsRun = [this] { clock.processEvents(); };
    hooks.stopRequested = [this] { return stopAfterPolls > 0 && polls >= stopAfterPolls; };
    hooks.nowMs = [this] { return clock.nowMs(); };
    return runLocate(tree, hooks);
  }

  DeviceTree tree;
  std::map<std::string, int> nodeOf;
  std::vector<std::string> texts;
  int polls = 0;
  int stopAfterPolls = 0;
};

TEST_F(LocateOnBus, FindsTheModuleWhoseButtonIsHeld) {
  struct Case {
    std::string serial;
    bool relay;
    int channel;
  };
  for (const Case& c : std::vector<Case>{{test::demo::kRelay, true, 1},
                                         {test::demo::kDimmer2, false, 1},
                                         {test::demo::kAmplifier, false, 1}}) {
    texts.clear();
    ASSERT_TRUE(bus.setTestButton(c.serial, true));
    const LocateResult r = locate();
    ASSERT_TRUE(bus.setTestButton(c.serial, false));
    EXPECT_EQ(r.outcome, LocateOutcome::Found) << c.serial;
    EXPECT_EQ(r.pressed.node, nodeOf[c.serial]) << c.serial;
    EXPECT_EQ(r.pressed.relay, c.relay) << c.serial;
    EXPECT_EQ(r.pressed.channel, c.channel) << c.serial;
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], RE(kLocateScanningText));
    EXPECT_EQ(texts[1], RE(kLocateStartText));
  }
  EXPECT_TRUE(prompt.texts.empty()) << "every poll was answered";
}

TEST_F(LocateOnBus, ALitDimmerIsNoPress) {
  // Every level channel at a level whose tens digit is odd, none pressed: nothing is found
  // until STOP, and the later passes tell the pass time and the module tested.
  for (std::size_t i = 0; i < bus.moduleCount(); ++i)
    for (int ch = 1; ch <= 15; ++ch) bus.moduleAt(i).setLevel(ch, 35);
  stopAfterPolls = 200;
  const LocateResult r = locate();
  EXPECT_EQ(r.outcome, LocateOutcome::Stopped);
  EXPECT_GE(r.passes, 2);
  const std::string later = texts.back();
  EXPECT_EQ(later.rfind(RE(kLocatePressText), 0), 0u) << later;
  EXPECT_NE(later.find(" sec.\r" + RE(kLocateTestingText)), std::string::npos) << later;
}

TEST_F(LocateOnBus, PassTimeIsTheFirstPassPlusOneSecond) {
  LocateSearch search(tree, clock.nowMs());
  int steps = 0;
  for (;; ++steps) {
    const auto step = search.next(clock.nowMs());
    ASSERT_EQ(step.kind, LocateSearch::StepKind::Poll);
    if (search.pass() == 2) {
      EXPECT_EQ(step.text, locatePassText(search.passSeconds(), tree.node(step.poll.node).text));
      break;
    }
    clock.advanceMs(100);  // each poll of the first pass takes 100 ms
    search.answer("");
  }
  ASSERT_GT(steps, 10);
  EXPECT_EQ(search.passSeconds(), (steps * 100) / 1000 % 60 + 1);
}

TEST_F(LocateOnBus, RefusedWithAConflict) {
  // A second relay module on the first one's bank and addresses.
  std::string twin = test::demoRecord(test::demo::kRelay);
  twin.replace(0, 5, "10999");
  tree.add(1, "10999", "10999", "ONL" + twin, 1);
  const LocateResult r = locate();
  EXPECT_EQ(r.outcome, LocateOutcome::Refused);
  EXPECT_EQ(polls, 0);
  EXPECT_TRUE(texts.empty());
}

TEST_F(LocateOnBus, NothingToPollEndsAfterOnePass) {
  for (int i = 1; i <= tree.count(); ++i) tree.node(i).picture = 11;  // no module present
  const LocateResult r = locate();
  EXPECT_EQ(r.outcome, LocateOutcome::NothingToPoll);
  EXPECT_EQ(r.passes, 1);
  EXPECT_EQ(polls, 0);
}

TEST_F(LocateOnBus, StopIsLookedAtBeforeEveryPoll) {
  stopAfterPolls = 3;
  const int before = clock.eventRuns();
  const LocateResult r = locate();
  EXPECT_EQ(r.outcome, LocateOutcome::Stopped);
  EXPECT_EQ(polls, 3);
  EXPECT_EQ(clock.eventRuns() - before, 4) << "events run before every step";
}

}  // namespace
}  // namespace orv
