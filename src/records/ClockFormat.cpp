/*
 * Converts between the control unit's clock time (two-digit year), calendar arithmetic through
 * std::chrono, and the twelve-digit "ssnnhhddmmyy" text of the clock commands. dateOf turns a
 * ClockTime into a civil date in year 2000 + year, and validation, the weekday and the seconds
 * count all go through it. clockTimeFromFields parses and validates incoming text, while
 * clockAnswerData builds the read answer from clockFields and the weekday digit.
 */
#include "records/ClockFormat.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace orv {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr int kClockFields = 6;

std::chrono::year_month_day dateOf(const ClockTime& t) {
  return std::chrono::year_month_day{std::chrono::year{kClockCenturyBase + t.year},
                                     std::chrono::month{static_cast<unsigned>(t.month)},
                                     std::chrono::day{static_cast<unsigned>(t.day)}};
}

std::string twoDigits(int n) {
  char text[4];
  // The % 100 keeps a value to its last two digits, e.g. 123 prints "23"; even "-99" plus its
  // terminator fits the four-character buffer.
  std::snprintf(text, sizeof text, "%02d", n % 100);
  return text;
}

}  // namespace

bool isValidClockTime(const ClockTime& t) {
  if (t.year < 0 || t.year > 99 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31)
    return false;
  if (t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59)
    return false;
  // The range checks above pass day 31 of any month and 29 February of any year; ok() rejects
  // those, e.g. year 23, month 2, day 29 is not a real date, so the result is false.
  return dateOf(t).ok();
}

int weekdayOf(const ClockTime& t) {
  // c_encoding counts 0 for Sunday up to 6 for Saturday, the numbering the answer's weekday digit
  // uses.
  return static_cast<int>(std::chrono::weekday{std::chrono::sys_days{dateOf(t)}}.c_encoding());
}

std::int64_t civilSeconds(const ClockTime& t) {
  // sys_days counts days from 1.1.1970, so year 0, 1 January gives 10957 days.
  const std::int64_t days = std::chrono::sys_days{dateOf(t)}.time_since_epoch().count();
  return days * kSecondsPerDay + t.hour * 3600 + t.minute * 60 + t.second;
}

ClockTime clockTimeAt(std::int64_t seconds) {
  std::int64_t days = seconds / kSecondsPerDay;
  std::int64_t rest = seconds % kSecondsPerDay;
  // Division truncates toward zero, so -1 second gives days 0 and rest -1. The correction turns
  // that into day -1 at 86399 seconds, which is 31.12.1969 23:59:59.
  if (rest < 0) {
    rest += kSecondsPerDay;
    --days;
  }
  const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
  ClockTime t;
  // Wraps the year into 0-99 both ways: 1969 gives -31, and adding 100 makes 69, while 2105 gives
  // 5.
  t.year = (static_cast<int>(date.year()) - kClockCenturyBase) % 100;
  if (t.year < 0) t.year += 100;
  t.month = static_cast<int>(static_cast<unsigned>(date.month()));
  t.day = static_cast<int>(static_cast<unsigned>(date.day()));
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

ClockTime localClockTimeNow() {
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  ClockTime t;
  // If localtime fails, the default ClockTime is returned, which is 1 January of year 0 at
  // 00:00:00.
  if (!local) return t;
  // tm_year counts from 1900, so 123 keeps 23.
  t.year = local->tm_year % 100;
  t.month = local->tm_mon + 1;
  t.day = local->tm_mday;
  t.hour = local->tm_hour;
  t.minute = local->tm_min;
  t.second = local->tm_sec > 59 ? 59 : local->tm_sec;  // a leap second shows as :59
  return t;
}

std::string clockFields(const ClockTime& t) {
  // Seconds come first and the year last, the field order the unit reads and sets.
  return twoDigits(t.second) + twoDigits(t.minute) + twoDigits(t.hour) + twoDigits(t.day) +
         twoDigits(t.month) + twoDigits(t.year);
}

std::optional<ClockTime> clockTimeFromFields(const std::string& digits) {
  // Longer text is accepted: only the first twelve characters are read, so a trailing weekday
  // digit is ignored.
  if (digits.size() < 2 * kClockFields) return std::nullopt;
  int v[kClockFields];
  for (int i = 0; i < kClockFields; ++i) {
    const char a = digits[2 * i];
    const char b = digits[2 * i + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return std::nullopt;
    v[i] = (a - '0') * 10 + (b - '0');
  }
  // The text holds seconds first, but ClockTime's members run from year to second, hence the
  // reversed indices. For example, "000000010100" is midnight on 1 January of year 0.
  const ClockTime t{v[5], v[4], v[3], v[2], v[1], v[0]};
  if (!isValidClockTime(t)) return std::nullopt;
  return t;
}

std::optional<ClockTime> parseClockSetData(const std::string& data) {
  // The weekday digit after the twelve fields is neither read nor checked against the date.
  return clockTimeFromFields(data);
}

std::string clockAnswerData(const ClockTime& t) {
  // The answer is the echoed read command, the six fields and '0' + weekday, e.g. '0' for a
  // Sunday.
  return std::string(1, kClockReadCommand) + clockFields(t) + static_cast<char>('0' + weekdayOf(t));
}

}  // namespace orv
