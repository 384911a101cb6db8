#include "controlunit/UnitClock.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "link/Frame.h"

namespace orv {
namespace {

// An answer to the clock read as the unit frames it: SOH "y2" "@" serial STX "@" data ETB ETX.
std::string clockAnswer(const std::string& fields) {
  return std::string(1, SOH) + "y2@95001" + STX + "@" + fields + ETB + ETX;
}

TEST(UnitClock, ReadAndSetCommands) {
  EXPECT_EQ(clockReadCommand("95001"), std::string("@95001") + STX);
  // Sunday 15 March 2009, 18:30:05: seconds, minutes, hours, day, month, year, weekday 0.
  EXPECT_EQ(clockSetCommand("95001", {9, 3, 15, 18, 30, 5}),
            std::string("`95001") + STX + "053018150309" + "0");
}

TEST(UnitClock, WeekdayDigitCountsFromSunday) {
  struct Day {
    ClockTime date;
    int weekday;
  };
  for (const Day& d :
       {Day{{9, 3, 15, 12, 0, 0}, 0}, Day{{9, 3, 16, 12, 0, 0}, 1}, Day{{24, 2, 29, 0, 0, 0}, 4},
        Day{{0, 1, 1, 0, 0, 0}, 6}, Day{{99, 12, 31, 23, 59, 59}, 4}}) {
    EXPECT_EQ(weekdayOf(d.date), d.weekday) << formatClockTime(d.date);
    const std::string set = clockSetCommand("95001", d.date);
    EXPECT_EQ(set.back(), static_cast<char>('0' + d.weekday));
  }
}

TEST(UnitClock, AnswerPositionsGiveTheUnitsTime) {
  struct AnswerCase {
    std::string fields;
    std::optional<ClockTime> time;
  };
  for (const AnswerCase& c : {
           AnswerCase{"0530181503090", ClockTime{9, 3, 15, 18, 30, 5}},
           AnswerCase{"5959232902244", ClockTime{24, 2, 29, 23, 59, 59}},
           AnswerCase{"0000002902230", std::nullopt},  // 29.02.23 is no date
           AnswerCase{"006000010101", std::nullopt},   // minute 60
           AnswerCase{"05301815030", std::nullopt},    // too short
           AnswerCase{"05x018150309", std::nullopt},
       }) {
    EXPECT_EQ(parseClockAnswer(clockAnswer(c.fields)), c.time) << c.fields;
  }
  EXPECT_FALSE(parseClockAnswer(""));
}

TEST(UnitClock, AnswerDataOfTheSimulatedUnitReadsBack) {
  const ClockTime t{9, 3, 15, 18, 30, 5};
  const std::string answer =
      std::string(1, SOH) + "y2@95001" + STX + clockAnswerData(t) + ETB + ETX;
  EXPECT_EQ(parseClockAnswer(answer), t);
  EXPECT_EQ(parseClockSetData("053018150309"
                              "0"),
            t);
}

// "Set time" turns red when the clocks are more than a minute apart or the unit's time is not
// a date; one minute apart is still in time.
TEST(UnitClock, SetTimeRedRule) {
  const ClockTime pc{24, 12, 31, 23, 59, 30};
  struct RedCase {
    std::int64_t offset;  // unit minus PC, seconds
    bool red;
  };
  for (const RedCase& c : {RedCase{0, false}, RedCase{60, false}, RedCase{-60, false},
                           RedCase{61, true}, RedCase{-61, true}, RedCase{-3600, true}}) {
    const ClockTime unit = clockTimeAt(civilSeconds(pc) + c.offset);
    EXPECT_EQ(clockDifferenceSeconds(unit, pc), c.offset);
    EXPECT_EQ(clockNeedsSetting(unit, pc), c.red) << c.offset;
  }
  EXPECT_TRUE(clockNeedsSetting(std::nullopt, pc));
}

TEST(UnitClock, CivilSecondsRoundTripOverMonthAndYearEnds) {
  for (const ClockTime t : {ClockTime{24, 12, 31, 23, 59, 59}, ClockTime{24, 2, 29, 0, 0, 0},
                            ClockTime{0, 1, 1, 0, 0, 0}, ClockTime{99, 12, 31, 23, 59, 59}}) {
    EXPECT_EQ(clockTimeAt(civilSeconds(t)), t) << formatClockTime(t);
    EXPECT_EQ(clockTimeAt(civilSeconds(t) + 1).second, (t.second + 1) % 60);
  }
  EXPECT_EQ(clockTimeAt(civilSeconds({24, 12, 31, 23, 59, 59}) + 1),
            (ClockTime{25, 1, 1, 0, 0, 0}));
}

TEST(UnitClock, TypedDateAndTime) {
  struct Typed {
    std::string text;
    std::optional<ClockTime> time;
  };
  for (const Typed& t : {
           Typed{"15.03.09 18:30:05", ClockTime{9, 3, 15, 18, 30, 5}},
           Typed{" 5.3.2009 8:30 ", ClockTime{9, 3, 5, 8, 30, 0}},
           Typed{"29.02.24 00:00:00", ClockTime{24, 2, 29, 0, 0, 0}},
           Typed{"29.02.23 00:00:00", std::nullopt},
           Typed{"32.01.24 10:00", std::nullopt},
           Typed{"15.13.24 10:00", std::nullopt},
           Typed{"15.03.24 24:00", std::nullopt},
           Typed{"15.03.24 10:5", std::nullopt},
           Typed{"15.03.24 10:05:60", std::nullopt},
           Typed{"15.03.1999 10:05", std::nullopt},
           Typed{"15.03.24", std::nullopt},
           Typed{"15.03.24 10:05x", std::nullopt},
           Typed{"", std::nullopt},
           Typed{"now", std::nullopt},
       }) {
    EXPECT_EQ(parseTypedClockTime(t.text), t.time) << t.text;
  }
  EXPECT_EQ(formatClockTime({9, 3, 5, 8, 7, 6}), "05.03.09 08:07:06");
}

}  // namespace
}  // namespace orv

#include "records/DeviceRecord.h"
#include "support/SimLinkFixture.h"

namespace orv {
namespace {

constexpr const char* kUnit = "95001";  // the demo installation's control unit

// The simulated units' clocks over the link, with the PC's time fixed.
class SimulatedUnitClock : public test::SimLinkFixture {
 protected:
  SimulatedUnitClock() {
    bus.clocks().setNow([this] { return civilSeconds(pc); });
  }
  std::optional<ClockTime> readUnit(const std::string& serial = kUnit) {
    return parseClockAnswer(link.LinkQuery(clockReadCommand(serial), true));
  }
  ClockTime pc{9, 3, 15, 18, 30, 0};  // a Sunday
};

TEST_F(SimulatedUnitClock, ShowsItsSkewAndTakesTheSetCommand) {
  bus.clocks().setSkew(-61);
  const auto unit = readUnit();
  ASSERT_TRUE(unit);
  EXPECT_EQ(clockDifferenceSeconds(*unit, pc), -61);
  EXPECT_TRUE(clockNeedsSetting(unit, pc));

  // Synchronising on a Sunday sends the weekday digit 0; the unit then keeps the PC's time.
  const std::string set = clockSetCommand(kUnit, pc);
  EXPECT_EQ(set.back(), '0');
  EXPECT_FALSE(link.LinkQuery(set, true).empty());
  pc = clockTimeAt(civilSeconds(pc) + 30);
  EXPECT_EQ(readUnit(), pc);
  EXPECT_FALSE(clockNeedsSetting(readUnit(), pc));

  // A typed time is kept as typed and runs on from there.
  link.LinkQuery(clockSetCommand(kUnit, *parseTypedClockTime("01.01.24 00:00:00")), true);
  pc = clockTimeAt(civilSeconds(pc) + 5);
  EXPECT_EQ(readUnit(), (ClockTime{24, 1, 1, 0, 0, 5}));
}

TEST_F(SimulatedUnitClock, OnlyControlUnitsWithAClockAnswer) {
  // A copy of the demo unit under another serial number whose flags say it has no clock.
  std::string record = bus.module(kUnit)->record();
  record.replace(0, 5, "95002");
  record[kUnitFlagsPos - 1] = '2';
  bus.addModule(record);
  EXPECT_TRUE(readUnit(kUnit));
  EXPECT_FALSE(readUnit("95002"));
  EXPECT_TRUE(clockNeedsSetting(readUnit("95002"), pc));
  // A relay module knows no clock command either.
  EXPECT_FALSE(readUnit("10231"));
}

}  // namespace
}  // namespace orv
