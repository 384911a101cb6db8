// orv-cli clock and run-key on the in-process bus and the virtual clock.
#include "ClockCommands.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "CliOptions.h"
#include "controlunit/KeyStart.h"
#include "scan/DataFolders.h"
#include "support/SimLinkFixture.h"

namespace orv::cli {
namespace {

// The fixture runs over the simulated link and loads the demo installation into the bus at
// construction. out and err collect what the commands print, and tests reset them with str("").
class ClockCommandsTest : public test::SimLinkFixture {
 protected:
  ClockCommandsTest() { bus.load(orv::demoInstallationPath()); }
  std::ostringstream out, err;
};

// clock takes one SERIAL plus an optional --set value, which may stand before or after it;
// parseOptions keeps that value in optionValue. --set with nothing after it, a missing SERIAL, or
// an option clock does not take all fail. run-key needs its two operands.
TEST(ClockOptions, SetTakesItsValueAndRunKeyTwoOperands) {
  struct OptionCase {
    std::vector<std::string> argv;
    bool ok;
    std::vector<std::string> args;
    std::optional<std::string> set;
  };
  for (const OptionCase& c : {
           OptionCase{{"--simulate", "clock", "95001"}, true, {"95001"}, std::nullopt},
           OptionCase{{"--simulate", "clock", "95001", "--set", "now"}, true, {"95001"}, "now"},
           OptionCase{{"--simulate", "clock", "--set", "01.02.24 10:00:00", "95001"},
                      true,
                      {"95001"},
                      "01.02.24 10:00:00"},
           OptionCase{{"--simulate", "clock", "95001", "--set"}, false, {}, std::nullopt},
           OptionCase{{"--simulate", "clock"}, false, {}, std::nullopt},
           OptionCase{{"--simulate", "clock", "95001", "--required"}, false, {}, std::nullopt},
           OptionCase{{"--simulate", "run-key", "95001", "2"}, true, {"95001", "2"}, std::nullopt},
           OptionCase{{"--simulate", "run-key"}, false, {}, std::nullopt},
       }) {
    std::string error;
    const auto o = parseOptions(c.argv, error);
    // args and optionValue are compared only when parsing was expected to succeed; a failed parse
    // moves on to the next case.
    ASSERT_EQ(o.has_value(), c.ok) << c.argv.back() << ": " << error;
    if (!o) continue;
    EXPECT_EQ(o->args, c.args);
    EXPECT_EQ(o->optionValue, c.set);
  }
}

TEST_F(ClockCommandsTest, PrintsUnitTimePcTimeAndDifference) {
  // The unit's clock is set 61 s behind the PC. The printed difference may read -61 or -62,
  // because a second boundary can pass between setting the skew and reading the clock.
  bus.clocks().setSkew(-61);
  ASSERT_EQ(runClock(link, {"95001"}, std::nullopt, out, err), 0) << err.str();
  const std::string printed = out.str();
  EXPECT_NE(printed.find("\nPC     "), std::string::npos) << printed;
  EXPECT_TRUE(printed.find("difference -61 s (more than a minute") != std::string::npos ||
              printed.find("difference -62 s (more than a minute") != std::string::npos)
      << printed;

  out.str("");
  // "now" sets the unit's clock to the PC's time, after which the skew must be 0 or -1.
  ASSERT_EQ(runClock(link, {"95001"}, std::string("now"), out, err), 0) << err.str();
  // The PC's clock may pass a second boundary between the set and the read.
  EXPECT_GE(bus.clocks().skew("95001"), -1);
  EXPECT_LE(bus.clocks().skew("95001"), 0);
  EXPECT_TRUE(out.str().find("difference 0 s\n") != std::string::npos ||
              out.str().find("difference -1 s\n") != std::string::npos)
      << out.str();
}

TEST_F(ClockCommandsTest, RefusesWhatItCannotDo) {
  struct Refused {
    std::vector<std::string> args;
    std::optional<std::string> set;
    int status;
    std::string message;
  };
  // Status 2 marks a mistake in the input: a four-digit serial, or a date that does not exist.
  // Status 1 marks a unit that does not answer the clock read. err is cleared first, so the
  // message checked belongs to that case alone.
  for (const Refused& r : {
           Refused{{"9500"}, std::nullopt, 2, "SERIAL of five digits"},
           Refused{{"95001"}, std::string("31.02.24 10:00:00"), 2, "Error time"},
           Refused{{"10231"}, std::nullopt, 1, "does not answer the clock read"},
           Refused{{"12345"}, std::nullopt, 1, "does not answer the clock read"},
       }) {
    err.str("");
    EXPECT_EQ(runClock(link, r.args, r.set, out, err), r.status) << r.args[0];
    EXPECT_NE(err.str().find(r.message), std::string::npos) << err.str();
  }
  // An invalid --set sends nothing: no clock set went out at all.
  for (const auto& f : bus.received()) EXPECT_NE(f.bytes.substr(1, 3), "y2`");
}

TEST_F(ClockCommandsTest, RunKeySendsTheStartFrameOfTheUnitsBankAndAddress) {
  // A valid run must send the start frame exactly once.
  ASSERT_EQ(runRunKey(link, {"95001", "13"}, out, err), 0) << err.str();
  EXPECT_EQ(bus.timesReceived(keyStartFrame("4", 1, 13)), 1);
  struct Refused {
    std::vector<std::string> args;
    int status;
  };
  // Keys 25 and 0, and a missing key, are refused with 2. Serials whose units do not answer are
  // refused with 1.
  for (const Refused& r :
       {Refused{{"95001", "25"}, 2}, Refused{{"95001", "0"}, 2}, Refused{{"95001"}, 2},
        Refused{{"10231", "1"}, 1}, Refused{{"12345", "1"}, 1}}) {
    // Received frames are cleared for each case, so the check below sees only what that refused
    // case sent.
    bus.clearReceived();
    EXPECT_EQ(runRunKey(link, r.args, out, err), r.status) << r.args[0];
    for (const auto& f : bus.received()) EXPECT_NE(f.bytes[1], 'f') << r.args[0];
  }
}

}  // namespace
}  // namespace orv::cli
