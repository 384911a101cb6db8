// orv-cli locate on the in-process bus and the virtual clock.
#include "LocateCommands.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "PolicyPrompt.h"
#include "SimBus.h"
#include "SimTransport.h"
#include "VirtualClock.h"
#include "check/Locate.h"
#include "support/CliBus.h"
#include "support/DemoRecords.h"
#include "text/Texts.h"

namespace orv::cli {
namespace {

class LocateCommandsTest : public ::testing::Test, protected test::CliBus {
 protected:
  // The full demo set, so Locate has modules to poll.
  LocateCommandsTest() { bus.setModules(test::demoRecordList()); }

  // The timeout is in seconds; the command polls through the fixture's link on its virtual clock.
  int locate(std::optional<double> timeoutS) {
    return runLocateCommand(link, prompt, clock, timeoutS, out, err);
  }
};

TEST_F(LocateCommandsTest, PrintsThePressedModule) {
  ASSERT_TRUE(bus.setTestButton(test::demo::kAmplifier, true));
  // A 5 s timeout is enough because the button is held from the start.
  EXPECT_EQ(locate(5), 0) << err.str();
  EXPECT_EQ(out.str(), test::demo::kAmplifier + " QVB135 channel 1\n");
}

TEST_F(LocateCommandsTest, TimeOutEndsTheSearchOnTime) {
  // Virtual time: elapsed milliseconds come from the clock the command advances, not from real
  // time.
  const std::int64_t start = clock.nowMs();
  EXPECT_EQ(locate(30), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(err.str().find("within 30 s"), std::string::npos) << err.str();
  // The search ends at the first poll after the deadline: one poll's time past it at most.
  EXPECT_GE(clock.nowMs() - start, 30000);
  EXPECT_LT(clock.nowMs() - start, 30000 + kQueryTimeoutSerialMs);
  EXPECT_NE(err.str().find(RE(kLocatePressText)), std::string::npos) << "later passes were told";
}

TEST_F(LocateCommandsTest, RefusedOnAConflict) {
  std::string twin = test::demoRecord(test::demo::kRelay);
  // The first five characters are replaced with 10999, making a second module with the relay's
  // record, so the pressed module can be told apart only by serial, and the command refuses.
  twin.replace(0, 5, "10999");
  bus.addModule(twin);
  bus.setTestButton("10999", true);
  EXPECT_EQ(locate(5), 1);
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(err.str().find(RE(kLocateRefusedText)), std::string::npos) << err.str();
}

TEST_F(LocateCommandsTest, NothingToPoll) {
  // Only modules that Locate does not poll.
  bus.setModules({test::demoRecord(test::demo::kIr), test::demoRecord(test::demo::kUnit)});
  EXPECT_EQ(locate(5), 1);
  EXPECT_NE(err.str().find(RE(kLocateNothingText)), std::string::npos) << err.str();
}

}  // namespace
}  // namespace orv::cli
