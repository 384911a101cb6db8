// The poll and slider steps against the simulated bus on the virtual clock.
#include "visualisation/LightPolling.h"

#include <gtest/gtest.h>

#include "SimModule.h"
#include "link/Frame.h"
#include "support/DemoRecords.h"
#include "support/SimLinkFixture.h"

namespace orv {
namespace {

using test::demo::kDimmer2;
using test::demo::kRelay;

// Builds a channel of the given mode, bank and address, with icon 1 unless stated. The param "99
// %" marks it as placed, and the tests change param or icon to leave a channel out.
ChannelEntry entry(int id, char mode, int bank, int address, int icon = 1) {
  ChannelEntry e;
  e.id = id;
  e.mode = mode;
  e.bank = bank;
  e.address = address;
  e.icon = icon;
  e.param = "99 %";  // a light was placed for it
  return e;
}

TEST(LightFrames, QueriesAndLevelFrames) {
  // A state query is JINA? followed by d for a relay or f for a dimmer, the bank digit and the
  // two-digit address, ended by STX.
  EXPECT_EQ(stateQuery(entry(1, 'R', 0, 5)), std::string("JINA?d005") + STX);
  EXPECT_EQ(stateQuery(entry(1, 'D', 3, 12)), std::string("JINA?f312") + STX);
  // The level sits in the f field, padded to two digits and followed by 0: 40 as 400, 5 as 050,
  // 100 as 1000.
  EXPECT_EQ(levelFrame(1, 3, 40), std::string(1, SOH) + "f400" + STX + "1//3" + ETB + ETX);
  EXPECT_EQ(levelFrame(0, 1, 5), std::string(1, SOH) + "f050" + STX + "03" + ETB + ETX);
  EXPECT_EQ(levelFrame(2, 1, 100), std::string(1, SOH) + "f1000" + STX + "23" + ETB + ETX);
  // stateLevel reads the leading number, with or without the percent sign.
  EXPECT_EQ(stateLevel("40 %"), 40);
  EXPECT_EQ(stateLevel("99"), 99);
  EXPECT_EQ(stateLevel("0"), 0);
}

TEST(LightFrames, StatesFromAnswers) {
  struct Case {
    char mode;
    std::string answer;
    std::optional<std::string> state;
  };
  // A relay answer ending in 1 or 3 reads as on ("99") and one ending in 2 as off ("0"). A dimmer
  // answer's two digits become a percentage with any leading zero dropped.
  const Case cases[] = {
      {'R', std::string(1, SOH) + "?d005" + STX + "ab1" + ETB + ETX, "99"},
      {'R', std::string(1, SOH) + "?d005" + STX + "ab2" + ETB + ETX, "0"},
      {'R', std::string(1, SOH) + "?d005" + STX + "ab3" + ETB + ETX, "99"},
      {'D', std::string(1, SOH) + "?f105" + STX + "ab40" + ETB + ETX, "40 %"},
      {'D', std::string(1, SOH) + "?f105" + STX + "ab07" + ETB + ETX, "7 %"},
      {'D', "", std::nullopt},
  };
  for (const Case& c : cases) {
    ChannelEntry e = entry(1, c.mode, 0, 5);
    const auto state = stateFromAnswer(e, c.answer);
    // An answer shorter than 11 characters gives no state, which covers the empty one.
    if (c.answer.size() < 11) {
      EXPECT_FALSE(state);
      continue;
    }
    EXPECT_EQ(state, c.state) << c.answer;
  }
}

TEST(LightSlider, SendsOnlyWhenOnlineAndNotFromThePoll) {
  const ChannelEntry e = entry(4, 'D', 1, 3);
  // The flags after the level say whether the step came from the poll and whether the switch is
  // online. Only a user step made while online, with a channel given, sends a frame.
  const SliderResult user = sliderStep(&e, 80, false, true);
  ASSERT_TRUE(user.frame);
  EXPECT_EQ(*user.frame, levelFrame(1, 3, 80));
  // The intensity is the level over 10000, so 80 gives 0.008.
  EXPECT_FLOAT_EQ(user.intensity, 0.008f);
  EXPECT_EQ(user.param, "80 %");
  EXPECT_FALSE(sliderStep(&e, 80, true, true).frame);
  EXPECT_FALSE(sliderStep(&e, 80, false, false).frame);
  EXPECT_FALSE(sliderStep(nullptr, 80, false, true).frame);
}

TEST(LightOnline, ADragPausesTheSwitchUntilItEnds) {
  OnlineSwitch online;
  EXPECT_TRUE(online.on());
  online.dragStarted();
  EXPECT_FALSE(online.on());
  // A second start does not stack, so one end switches it back on.
  online.dragStarted();  // a drag moving over the view again
  online.dragEnded();
  EXPECT_TRUE(online.on());
  // The pause keeps the setting: switched off before the drag, it stays off after it.
  online.set(false);
  online.dragStarted();
  online.dragEnded();
  EXPECT_FALSE(online.on());
}

class LightPolling : public test::SimLinkFixture {
 protected:
  // The poller queries through the simulated link. The second callback counts its calls, and the
  // third records each reported change as channel id and level.
  LightPoller poller{{[this](const std::string& q) { return link.LinkQuery(q, true); },
                      [this] { ++eventRuns; },
                      [this](const ChannelEntry& e, int level) {
                        changes.push_back({e.id, level});
                      }}};
  int eventRuns = 0;
  std::vector<std::pair<int, int>> changes;
};

TEST_F(LightPolling, RelayOnShows99AndDimmerLevelShowsPercent) {
  bus.module(kRelay)->setOutput(2, true);
  bus.module(kDimmer2)->setLevel(1, 40);
  // The relay module is in bank 0 at addresses 1 to 6, the dimmer in bank 1 at 3 and 4.
  std::vector<ChannelEntry> list = {entry(1, 'R', 0, 2), entry(2, 'R', 0, 3), entry(3, 'D', 1, 3),
                                    entry(4, 'D', 1, 4)};
  // The second relay starts as on, so its reply of off counts as a change.
  list[1].param = "99";

  ASSERT_TRUE(poller.run(list));

  EXPECT_EQ(list[0].param, "99");
  EXPECT_EQ(list[1].param, "0");
  EXPECT_EQ(list[2].param, "40 %");
  EXPECT_EQ(list[3].param, "0 %");
  // Every channel ends up differing from its starting param, so all four are reported, and the
  // second callback ran once per polled channel.
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{1, 99}, {2, 0}, {3, 40}, {4, 0}}));
  EXPECT_EQ(eventRuns, 4);
  EXPECT_TRUE(prompt.texts.empty());

  // Nothing changed: nothing reported again.
  changes.clear();
  poller.run(list);
  EXPECT_TRUE(changes.empty());
}

TEST_F(LightPolling, ASilentChannelLeavesThePolling) {
  std::vector<ChannelEntry> list = {entry(1, 'R', 7, 40), entry(2, 'R', 0, 1)};
  poller.run(list);
  // No module answers at bank 7, address 40, so that channel's icon is raised and its param kept.
  EXPECT_EQ(list[0].icon, 1 + kSilentIconRaise);
  EXPECT_EQ(list[0].param, "99 %");
  EXPECT_EQ(list[1].icon, 1);

  bus.clearReceived();
  // The next run queries only the second channel, because the silent one is no longer polled.
  poller.run(list);
  ASSERT_EQ(bus.received().size(), 1u);
  EXPECT_EQ(bus.received().front().bytes.substr(1, 5), "?d001");
}

TEST_F(LightPolling, OnlyPlacedChannelsOfModulesOnTheBusArePolled) {
  std::vector<ChannelEntry> list = {entry(1, 'R', 0, 1), entry(2, 'R', 0, 2, 11),
                                    entry(3, 'D', 1, 3)};
  // The first entry's param "." and the second's icon 11 each leave that channel out, so only the
  // dimmer at bank 1, address 3 is queried.
  list[0].param = ".";
  poller.run(list);
  ASSERT_EQ(bus.received().size(), 1u);
  EXPECT_EQ(bus.received().front().bytes.substr(1, 5), "?f103");
}

TEST_F(LightPolling, ARunNeverOverlapsItself) {
  std::vector<ChannelEntry> list = {entry(1, 'R', 0, 1), entry(2, 'R', 0, 2)};
  int nested = 0;
  LightPoller* self = nullptr;
  // The second callback tries to start the same poller again while its run is still going.
  LightPoller reentrant{{[this](const std::string& q) { return link.LinkQuery(q, true); },
                         [&] { nested += self->run(list) ? 1 : 0; },
                         {}}};
  self = &reentrant;
  ASSERT_TRUE(reentrant.run(list));
  // The nested call returns false, and running() is off again afterwards. The bus saw exactly the
  // two queries of the outer run.
  EXPECT_EQ(nested, 0);
  EXPECT_FALSE(reentrant.running());
  EXPECT_EQ(bus.received().size(), 2u);
}

TEST_F(LightPolling, TheLevelFrameDimsTheChannel) {
  const ChannelEntry e = entry(3, 'D', 1, 4);
  const SliderResult r = sliderStep(&e, 80, false, true);
  ASSERT_TRUE(r.frame);
  link.LinkSend(*r.frame);
  link.LinkRead();
  // Address 4 of bank 1 is the dimmer's second channel, so only level(2) moves to 80.
  EXPECT_EQ(bus.module(kDimmer2)->level(2), 80);
  EXPECT_EQ(bus.module(kDimmer2)->level(1), 0);
}

}  // namespace
}  // namespace orv
