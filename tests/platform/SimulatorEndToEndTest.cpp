/*
 * Runs the simulator on a pseudo-terminal with the demo file loaded, then sends a header query
 * through Link over a real SerialTransport and checks the reply's framing.
 */
#include <gtest/gtest.h>

#include "TestApplication.h"
#include "link/Frame.h"
#include "link/Link.h"
#include "platform/QtClock.h"
#include "platform/SerialTransport.h"
#include "support/DemoRecords.h"
#include "support/PtySimulator.h"
#include "support/ScriptedPrompt.h"

namespace orv {
namespace {

class SimulatorOverPty : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ensureApplication();
    ASSERT_TRUE(sim.start({QString::fromStdString(test::demoFile())})) << sim.error().toStdString();
    device = sim.device();
  }

  test::PtySimulator sim{QStringLiteral(ORV_SIM_PATH)};
  QString device;
};

TEST_F(SimulatorOverPty, HeaderQueryIsAnswered) {
  // The serial is the record's first five characters.
  const std::string serial = test::demoRecordList().front().substr(0, 5);

  QtClock clock;
  test::ScriptedPrompt prompt;
  LinkObserver observer;
  SerialTransport transport(clock);
  ASSERT_TRUE(transport.open(device)) << transport.errorText().toStdString();
  Link link(clock, prompt, observer);
  link.setTransport(&transport);

  const std::string answer = link.LinkQuery("0" + serial + STX, true);
  ASSERT_FALSE(answer.empty()) << "no accepted answer";
  // Nine characters: SOH, "y20" and the five-digit serial.
  EXPECT_EQ(answer.substr(0, 9), std::string(1, SOH) + "y20" + serial);
  EXPECT_EQ(answer.back(), ETX);
  // An empty prompt list means the link raised nothing for the user while querying.
  EXPECT_TRUE(prompt.texts.empty()) << prompt.texts.front();
}

}  // namespace
}  // namespace orv
