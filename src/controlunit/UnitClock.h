#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "records/ClockFormat.h"

namespace orv {

// The clock frame's timer interval, and how far the unit's clock may be from the PC's before
// "Set time" turns red.
inline constexpr int kClockTimerMs = 200;
inline constexpr int kClockToleranceSeconds = 60;

// "dd.mm.yy hh:nn:ss".
std::string formatClockTime(const ClockTime& t);
// A typed date and time: "d.m.yy h:nn" with optional ":ss", a two- or four-digit year (2000 to
// 2099); nothing when it is not a valid date and time.
std::optional<ClockTime> parseTypedClockTime(const std::string& text);

// The clock read: the character with code 64, serial number, STX.
std::string clockReadCommand(const std::string& serial);
// The clock set: "`", serial number, STX, "ssnnhhddmmyy", the weekday digit (0 Sunday).
std::string clockSetCommand(const std::string& serial, const ClockTime& t);
// The unit's time from the answer to the clock read: answer positions 12-13 seconds, 14-15
// minutes, 16-17 hours, 18-19 day, 20-21 month, 22-23 year. Nothing when the answer does not
// hold a valid date and time.
std::optional<ClockTime> parseClockAnswer(const std::string& answer);
// The characters of a clock answer where the time stands, as they came (for an answer that is
// no date); fewer or none for a shorter answer.
std::string clockAnswerText(const std::string& answer);
// Unit time minus PC time, in seconds.
std::int64_t clockDifferenceSeconds(const ClockTime& unit, const ClockTime& pc);
// "Set time" shows red: the unit's time is not readable, or more than a minute from the PC's.
bool clockNeedsSetting(const std::optional<ClockTime>& unit, const ClockTime& pc);

}  // namespace orv
