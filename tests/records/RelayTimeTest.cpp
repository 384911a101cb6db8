#include "records/RelayTime.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "records/Encoders.h"

namespace orv {
namespace {

TEST(RelayDuration, DurationOfTheDigitsAsTheBoxShowsThem) {
  const struct {
    const char* digits;
    int unit;
    long long tenths;
  } cases[] = {
      {"1200", kRelaySeconds, 1200},   // 120.0 s
      {"0130", kRelaySeconds, 130},    // 13.0 s: the same digits in seconds ...
      {"0130", kRelayMinutes, 900},    // ... 1:30 min ...
      {"0130", kRelayHours, 54000},    // ... and 1 h 30 min
      {"9999", kRelaySeconds, 9999},   // 999.9 s
      {"9959", kRelayMinutes, 59990},  // 99:59
      {"0175", kRelayMinutes, 1190},   // shown as 01:59
      {"1259", kRelayHours, 467400},   // 12:59
      {"1370", kRelayHours, 467400},   // shown as 12:59
      {"12a4", kRelaySeconds, 0},      // no time: shown as 0,0
      {"0130", 3, 0},                  // no unit
  };
  for (const auto& c : cases)
    EXPECT_EQ(relayTimeTenths(c.digits, c.unit), c.tenths) << c.digits << " unit " << c.unit;
}

TEST(RelayDuration, DigitsOnlyWhereTheUnitHoldsTheDurationExactly) {
  const struct {
    long long tenths;
    std::optional<std::string> seconds, minutes, hours;
  } cases[] = {
      {0, "0000", "0000", "0000"},
      {125, "0125", std::nullopt, std::nullopt},  // 12.5 s: tenths in seconds only
      {900, "0900", "0130", std::nullopt},        // 90 s
      {9999, "9999", std::nullopt, std::nullopt},
      {10000, std::nullopt, "1640", std::nullopt},  // 1000 s
      {36000, std::nullopt, "6000", "0100"},        // 1 h
      {59990, std::nullopt, "9959", std::nullopt},
      {60000, std::nullopt, std::nullopt, "0140"},  // 100 min
      {467400, std::nullopt, std::nullopt, "1259"},
      {468000, std::nullopt, std::nullopt, std::nullopt},  // 13 h
      {-10, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(relayTimeDigits(c.tenths, kRelaySeconds), c.seconds) << c.tenths;
    EXPECT_EQ(relayTimeDigits(c.tenths, kRelayMinutes), c.minutes) << c.tenths;
    EXPECT_EQ(relayTimeDigits(c.tenths, kRelayHours), c.hours) << c.tenths;
    // Whatever the digits, they are that duration again.
    for (int unit = 0; unit < kRelayTimeUnits; ++unit) {
      if (auto d = relayTimeDigits(c.tenths, unit)) {
        EXPECT_EQ(relayTimeTenths(*d, unit), c.tenths);
      }
    }
  }
}

TEST(RelayDuration, TextsThatSayOneTimeInTheirUnit) {
  const struct {
    const char* text;
    int unit;
    std::optional<std::string> digits;
  } cases[] = {
      {"120,0", kRelaySeconds, "1200"},
      {"120.0", kRelaySeconds, "1200"},  // either separator
      {" 90 ", kRelaySeconds, "0900"},   // whole seconds, blanks around
      {",5", kRelaySeconds, "0005"},
      {"01:30", kRelayMinutes, "0130"},
      {"1:5", kRelayMinutes, "0150"},  // the box fills the second part on the right
      {"130", kRelayMinutes, "0130"},  // the box reads bare digits as the module's
      {"12:59", kRelayHours, "1259"},
      // Digits the module form would lose, parts the box shows otherwise, stray characters.
      {"1234", kRelaySeconds, std::nullopt},
      {"1234,5", kRelaySeconds, std::nullopt},
      {"1,25", kRelaySeconds, std::nullopt},
      {"01:30", kRelaySeconds, std::nullopt},
      {"1.30", kRelayMinutes, std::nullopt},
      {"100:00", kRelayMinutes, std::nullopt},
      {"01:75", kRelayMinutes, std::nullopt},
      {"13:00", kRelayHours, std::nullopt},
      {"12:00:00", kRelayHours, std::nullopt},
      {"1,2,3", kRelaySeconds, std::nullopt},
      {",", kRelaySeconds, std::nullopt},
      {"", kRelaySeconds, std::nullopt},
      {"abc", kRelayMinutes, std::nullopt},
      {"-5", kRelaySeconds, std::nullopt},
      {"10", 7, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(relayTimeDigitsOfText(c.text, c.unit), c.digits)
        << "\"" << c.text << "\" unit " << c.unit;
}

TEST(RelayDuration, FormOnAModuleKeepsThePreferredUnitWhereItCan) {
  // With units: the preferred unit when it holds the duration, else the first that does.
  EXPECT_EQ(relayTimeFormOn(900, kRelayMinutes, true)->unit, kRelayMinutes);
  EXPECT_EQ(relayTimeFormOn(900, kRelayMinutes, true)->digits, "0130");
  EXPECT_EQ(relayTimeFormOn(125, kRelayHours, true)->unit, kRelaySeconds);
  EXPECT_EQ(relayTimeFormOn(72000, kRelaySeconds, true)->digits, "0200");
  // Without units everything is seconds, up to 999.9 s.
  EXPECT_EQ(relayTimeFormOn(900, kRelayMinutes, false)->unit, kRelaySeconds);
  EXPECT_EQ(relayTimeFormOn(900, kRelayMinutes, false)->digits, "0900");
  EXPECT_FALSE(relayTimeFormOn(72000, kRelayHours, false));
  EXPECT_FALSE(relayTimeFormOn(468000, kRelayHours, true));
}

TEST(RelayDuration, UnitsFromFirmware111AndTheirCaptions) {
  EXPECT_FALSE(relayTimeUnitsOn(':'));  // 1.10
  EXPECT_TRUE(relayTimeUnitsOn(';'));   // 1.11
  EXPECT_TRUE(relayTimeUnitsOn('<'));   // 1.12
  for (int unit = 0; unit < kRelayTimeUnits; ++unit)
    EXPECT_EQ(relayTimeUnitOfCaption(relayTimeUnitCaption(unit)), unit);
  EXPECT_EQ(relayTimeUnitOfCaption("SEC"), kRelaySeconds);
  EXPECT_FALSE(relayTimeUnitOfCaption("s"));
  EXPECT_EQ(relayTimeUnitCaption(3), "");
}

}  // namespace
}  // namespace orv
