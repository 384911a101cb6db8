#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orv {

// A date and time as the control unit's clock keeps it: a two-digit year (taken as 2000 + year).
struct ClockTime {
  int year = 0;  // 0 to 99
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  friend bool operator==(const ClockTime&, const ClockTime&) = default;
};

// The year of a two-digit year 0.
inline constexpr int kClockCenturyBase = 2000;

// The clock read's and the clock set's command characters.
inline constexpr char kClockReadCommand = '@';  // code 64
inline constexpr char kClockSetCommand = '`';

bool isValidClockTime(const ClockTime& t);
// 0 Sunday to 6 Saturday.
int weekdayOf(const ClockTime& t);
// Seconds since 1.1.1970 of the time as a civil time (no time zone involved), and back.
std::int64_t civilSeconds(const ClockTime& t);
ClockTime clockTimeAt(std::int64_t civilSeconds);
// The PC's local time now.
ClockTime localClockTimeNow();

// The six two-digit fields "ssnnhhddmmyy" the unit's clock is read and set in.
std::string clockFields(const ClockTime& t);
// The time in the six fields at the start of `digits`; nothing unless all are digits and the
// result is a valid date and time.
std::optional<ClockTime> clockTimeFromFields(const std::string& digits);

// The date and time data of a set command ("ssnnhhddmmyy" and the weekday), as the unit reads
// it; nothing when it is not a valid date and time.
std::optional<ClockTime> parseClockSetData(const std::string& data);
// The answer data the unit gives to the clock read (after STX): the command character echoed,
// then "ssnnhhddmmyy" and the weekday digit.
std::string clockAnswerData(const ClockTime& t);

}  // namespace orv
