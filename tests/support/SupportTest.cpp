// The shared test pieces do what the tests rely on.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "VirtualClock.h"
#include "link/Frame.h"
#include "support/DemoRecords.h"
#include "support/ScriptedPrompt.h"
#include "support/SimLinkFixture.h"

namespace orv::test {
namespace {

TEST(ScriptedPrompt, AnswersInOrderThenAcknowledgesOrGivesUp) {
  // The clock starts at 40 ms, so the first entry is stamped 40. The single 2 ms advance below
  // stamps every later entry 42, because the scripted prompt itself takes no time.
  sim::VirtualClock clock(40);
  ScriptedPrompt prompt(&clock);
  prompt.answers = {Answer::Yes, Answer::Cancel};
  // Calling through the Prompt base exercises the overrides as the link calls them. It also
  // exercises the base's one-argument message, which is recorded with an empty title.
  Prompt& user = prompt;
  EXPECT_EQ(user.ask("first", Buttons::YesNoCancel), Answer::Yes);
  clock.advanceMs(2);
  EXPECT_EQ(user.ask("second", Buttons::OkCancel), Answer::Cancel);
  // The script is used up: a question gives up, a message is acknowledged.
  EXPECT_EQ(user.ask("third", Buttons::OkCancel), Answer::No);
  // With the script used up, a YesNo question also gives No, while the OK-only question on the
  // next line gives Ok.
  EXPECT_EQ(user.ask("fourth", Buttons::YesNo), Answer::No);
  EXPECT_EQ(user.ask("fifth", Buttons::Ok), Answer::Ok);
  user.message("HELP", "sixth");
  user.message("seventh");

  EXPECT_EQ(prompt.texts, (std::vector<std::string>{"first", "second", "third", "fourth", "fifth",
                                                    "sixth", "seventh"}));
  EXPECT_EQ(prompt.titles, (std::vector<std::string>{"", "", "", "", "", "HELP", ""}));
  EXPECT_EQ(prompt.buttons,
            (std::vector<Buttons>{Buttons::YesNoCancel, Buttons::OkCancel, Buttons::OkCancel,
                                  Buttons::YesNo, Buttons::Ok, Buttons::Ok, Buttons::Ok}));
  EXPECT_EQ(prompt.timesMs, (std::vector<std::int64_t>{40, 42, 42, 42, 42, 42, 42}));

  // The script is set before forget() so that the last ask can show that the script survives it.
  prompt.answers = {Answer::Yes};
  prompt.forget();
  EXPECT_TRUE(prompt.texts.empty() && prompt.titles.empty() && prompt.buttons.empty() &&
              prompt.timesMs.empty());
  EXPECT_EQ(user.ask("again", Buttons::YesNo), Answer::Yes) << "forget() keeps the script";
}

TEST(VirtualClock, MovesOnlyForwardAndCountsEventRuns) {
  sim::VirtualClock clock(100);
  // A negative sleep and an advance to an earlier time (90 < 100) both leave the clock at 100.
  clock.sleepMs(-5);
  clock.advanceTo(90);
  EXPECT_EQ(clock.nowMs(), 100);
  clock.advanceTo(250);
  EXPECT_EQ(clock.nowMs(), 250);

  int hostEvents = 0;
  // This run comes before any handler is registered, so it counts in eventRuns (3) but not in
  // hostEvents (2).
  clock.processEvents();
  clock.onEvents([&] { ++hostEvents; });
  clock.processEvents();
  clock.processEvents();
  EXPECT_EQ(clock.eventRuns(), 3);
  EXPECT_EQ(hostEvents, 2);
}

TEST(DemoRecords, ByFileOrderSerialAndModel) {
  ASSERT_FALSE(demoRecordList().empty());
  EXPECT_EQ(demoRecordList().size(), demoRecords().size());
  // A record starts with its serial followed by its model.
  EXPECT_EQ(demoRecord(demo::kRelay).substr(0, 11), demo::kRelay + "QVR637");
  EXPECT_EQ(demoRecordOfModel("QVE154").substr(0, 5), demo::kUnit);
  // Looking up an unknown serial or model must raise a non-fatal failure naming it, and must still
  // return an empty string.
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(demoRecord("00000"), ""), "no module 00000");
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(demoRecordOfModel("QVX999"), ""), "no QVX999");
}

class SimLinkFixtureTest : public SimLinkFixture {};

TEST_F(SimLinkFixtureTest, TheLinkTalksToTheDemoInstallationOnTheVirtualClock) {
  EXPECT_EQ(bus.moduleCount(), demoRecordList().size());
  const std::string header = "0" + demo::kRelay + STX;
  EXPECT_EQ(link.LinkQuery(header, true), frameModuleBody(header + ";025"));
  // kReplyLatencyUs is in microseconds, so one query costs exactly that latency divided by 1000 in
  // milliseconds.
  EXPECT_EQ(clock.nowMs(), sim::kReplyLatencyUs / 1000);
  EXPECT_EQ(answerData("0" + demo::kUnit + STX), "@4250001");
  // Serial 00000 is not in the demo installation, so no answer arrives.
  EXPECT_EQ(answerData("0" + std::string("00000") + STX), "<no answer>");
  // None of these exchanges may put anything to the user.
  EXPECT_TRUE(prompt.texts.empty());
}

}  // namespace
}  // namespace orv::test
