#include "controlunit/UnitClock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "link/Frame.h"
#include "records/RecordText.h"

namespace orv {

namespace {

constexpr int kCenturyBase = 2000;
constexpr std::int64_t kSecondsPerDay = 86400;
constexpr char kClockReadCommand = '@';  // code 64
constexpr char kClockSetCommand = '`';
// Answer positions (1-based) of the clock read's seconds; the five fields follow, two each.
constexpr int kAnswerSecondsPos = 12;
constexpr int kClockFields = 6;

std::chrono::year_month_day dateOf(const ClockTime& t) {
  return std::chrono::year_month_day{std::chrono::year{kCenturyBase + t.year},
                                     std::chrono::month{static_cast<unsigned>(t.month)},
                                     std::chrono::day{static_cast<unsigned>(t.day)}};
}

std::string twoDigits(int n) {
  char text[4];
  std::snprintf(text, sizeof text, "%02d", n % 100);
  return text;
}

// Six two-digit fields "ssnnhhddmmyy" from the start of `digits`; nothing unless all are digits
// and the result is a valid date and time.
std::optional<ClockTime> fromFields(const std::string& digits) {
  if (digits.size() < 2 * kClockFields) return std::nullopt;
  int v[kClockFields];
  for (int i = 0; i < kClockFields; ++i) {
    const char a = digits[2 * i];
    const char b = digits[2 * i + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return std::nullopt;
    v[i] = (a - '0') * 10 + (b - '0');
  }
  const ClockTime t{v[5], v[4], v[3], v[2], v[1], v[0]};
  if (!isValidClockTime(t)) return std::nullopt;
  return t;
}

std::string fieldsOf(const ClockTime& t) {
  return twoDigits(t.second) + twoDigits(t.minute) + twoDigits(t.hour) + twoDigits(t.day) +
         twoDigits(t.month) + twoDigits(t.year);
}

// A run of 1 to `maxDigits` digits at `pos`; advances pos.
std::optional<int> number(const std::string& text, std::size_t& pos, std::size_t maxDigits) {
  const std::size_t start = pos;
  int n = 0;
  while (pos < text.size() && pos - start < maxDigits && text[pos] >= '0' && text[pos] <= '9')
    n = n * 10 + (text[pos++] - '0');
  if (pos == start) return std::nullopt;
  return n;
}

bool expect(const std::string& text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

bool isValidClockTime(const ClockTime& t) {
  if (t.year < 0 || t.year > 99 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31)
    return false;
  if (t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59)
    return false;
  return dateOf(t).ok();
}

int weekdayOf(const ClockTime& t) {
  return static_cast<int>(std::chrono::weekday{std::chrono::sys_days{dateOf(t)}}.c_encoding());
}

std::int64_t civilSeconds(const ClockTime& t) {
  const std::int64_t days = std::chrono::sys_days{dateOf(t)}.time_since_epoch().count();
  return days * kSecondsPerDay + t.hour * 3600 + t.minute * 60 + t.second;
}

ClockTime clockTimeAt(std::int64_t seconds) {
  std::int64_t days = seconds / kSecondsPerDay;
  std::int64_t rest = seconds % kSecondsPerDay;
  if (rest < 0) {
    rest += kSecondsPerDay;
    --days;
  }
  const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
  ClockTime t;
  t.year = (static_cast<int>(date.year()) - kCenturyBase) % 100;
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
  if (!local) return t;
  t.year = local->tm_year % 100;
  t.month = local->tm_mon + 1;
  t.day = local->tm_mday;
  t.hour = local->tm_hour;
  t.minute = local->tm_min;
  t.second = local->tm_sec > 59 ? 59 : local->tm_sec;  // a leap second shows as :59
  return t;
}

std::string formatClockTime(const ClockTime& t) {
  return twoDigits(t.day) + "." + twoDigits(t.month) + "." + twoDigits(t.year) + " " +
         twoDigits(t.hour) + ":" + twoDigits(t.minute) + ":" + twoDigits(t.second);
}

std::optional<ClockTime> parseTypedClockTime(const std::string& input) {
  const auto first = input.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  const std::string text = input.substr(first, input.find_last_not_of(' ') - first + 1);
  std::size_t pos = 0;
  const auto day = number(text, pos, 2);
  if (!day || !expect(text, pos, '.')) return std::nullopt;
  const auto month = number(text, pos, 2);
  if (!month || !expect(text, pos, '.')) return std::nullopt;
  const std::size_t yearStart = pos;
  auto year = number(text, pos, 4);
  if (!year) return std::nullopt;
  const std::size_t yearDigits = pos - yearStart;
  if (yearDigits == 4) {
    if (*year < kCenturyBase || *year > kCenturyBase + 99) return std::nullopt;
    *year -= kCenturyBase;
  } else if (yearDigits != 2) {
    return std::nullopt;
  }
  if (!expect(text, pos, ' ')) return std::nullopt;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  const auto hour = number(text, pos, 2);
  if (!hour || !expect(text, pos, ':')) return std::nullopt;
  const std::size_t minuteStart = pos;
  const auto minute = number(text, pos, 2);
  if (!minute || pos - minuteStart != 2) return std::nullopt;
  int second = 0;
  if (pos < text.size()) {
    if (!expect(text, pos, ':')) return std::nullopt;
    const std::size_t secondStart = pos;
    const auto s = number(text, pos, 2);
    if (!s || pos - secondStart != 2) return std::nullopt;
    second = *s;
  }
  if (pos != text.size()) return std::nullopt;
  const ClockTime t{*year, *month, *day, *hour, *minute, second};
  if (!isValidClockTime(t)) return std::nullopt;
  return t;
}

std::string clockReadCommand(const std::string& serial) {
  return moduleCommand(kClockReadCommand, serial);
}

std::string clockSetCommand(const std::string& serial, const ClockTime& t) {
  return moduleCommand(kClockSetCommand, serial,
                       fieldsOf(t) + static_cast<char>('0' + weekdayOf(t)));
}

std::optional<ClockTime> parseClockAnswer(const std::string& answer) {
  if (static_cast<int>(answer.size()) < kAnswerSecondsPos - 1 + 2 * kClockFields) return {};
  return fromFields(answer.substr(kAnswerSecondsPos - 1, 2 * kClockFields));
}

std::string clockAnswerText(const std::string& answer) {
  return field(answer, kAnswerSecondsPos, 2 * kClockFields);
}

std::optional<ClockTime> parseClockSetData(const std::string& data) {
  return fromFields(data);
}

std::string clockAnswerData(const ClockTime& t) {
  return std::string(1, kClockReadCommand) + fieldsOf(t) + static_cast<char>('0' + weekdayOf(t));
}

std::int64_t clockDifferenceSeconds(const ClockTime& unit, const ClockTime& pc) {
  return civilSeconds(unit) - civilSeconds(pc);
}

bool clockNeedsSetting(const std::optional<ClockTime>& unit, const ClockTime& pc) {
  if (!unit) return true;
  const std::int64_t d = clockDifferenceSeconds(*unit, pc);
  return d > kClockToleranceSeconds || d < -kClockToleranceSeconds;
}

}  // namespace orv
