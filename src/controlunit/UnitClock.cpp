/*
 * Converts the control unit's clock between ClockTime and its text forms: the typed entry, the
 * display format, the set command and the read answer. parseTypedClockTime walks the text with a
 * position cursor that the number and expect helpers share and advance. Each step rejects the
 * input when a separator or a digit count is wrong. clockNeedsSetting compares a parsed answer
 * with the PC time to decide whether the set-time button shows red.
 */
#include "controlunit/UnitClock.h"

#include <cstdio>

#include "link/Frame.h"
#include "records/RecordText.h"

namespace orv {

namespace {

// Answer positions (1-based) of the clock read's seconds; the five fields follow, two each.
constexpr int kAnswerSecondsPos = 12;
// There are six two-digit fields, seconds through year, so twelve characters in all.
constexpr int kClockFields = 6;

std::string twoDigits(int n) {
  char text[4];
  // n % 100 keeps the output within the four-byte buffer, and 7 prints as "07".
  std::snprintf(text, sizeof text, "%02d", n % 100);
  return text;
}

// A run of 1 to `maxDigits` digits at `pos`; advances pos.
std::optional<int> number(const std::string& text, std::size_t& pos, std::size_t maxDigits) {
  const std::size_t start = pos;
  int n = 0;
  // Reading stops at maxDigits, so "123" with maxDigits 2 yields 12 and leaves pos at the "3".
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

std::string formatClockTime(const ClockTime& t) {
  return twoDigits(t.day) + "." + twoDigits(t.month) + "." + twoDigits(t.year) + " " +
         twoDigits(t.hour) + ":" + twoDigits(t.minute) + ":" + twoDigits(t.second);
}

std::optional<ClockTime> parseTypedClockTime(const std::string& input) {
  const auto first = input.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  // Leading and trailing spaces are trimmed, but inner spaces are kept and checked later.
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
  // A four-digit year must lie from kClockCenturyBase to kClockCenturyBase + 99 and is stored as
  // its offset from that base. A one- or three-digit year is refused.
  if (yearDigits == 4) {
    if (*year < kClockCenturyBase || *year > kClockCenturyBase + 99) return std::nullopt;
    *year -= kClockCenturyBase;
  } else if (yearDigits != 2) {
    return std::nullopt;
  }
  if (!expect(text, pos, ' ')) return std::nullopt;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  const auto hour = number(text, pos, 2);
  if (!hour || !expect(text, pos, ':')) return std::nullopt;
  const std::size_t minuteStart = pos;
  const auto minute = number(text, pos, 2);
  // Minutes need exactly two digits, so "7:5" fails, while the hour may have one digit.
  if (!minute || pos - minuteStart != 2) return std::nullopt;
  int second = 0;
  if (pos < text.size()) {
    if (!expect(text, pos, ':')) return std::nullopt;
    const std::size_t secondStart = pos;
    const auto s = number(text, pos, 2);
    if (!s || pos - secondStart != 2) return std::nullopt;
    second = *s;
  }
  // Any text left over, such as a further colon field, rejects the input.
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
                       clockFields(t) + static_cast<char>('0' + weekdayOf(t)));
}

std::optional<ClockTime> parseClockAnswer(const std::string& answer) {
  // The answer needs 11 + 12 = 23 characters, because the seconds start at index 11 and six
  // two-character fields follow.
  if (static_cast<int>(answer.size()) < kAnswerSecondsPos - 1 + 2 * kClockFields) return {};
  return clockTimeFromFields(answer.substr(kAnswerSecondsPos - 1, 2 * kClockFields));
}

std::string clockAnswerText(const std::string& answer) {
  return field(answer, kAnswerSecondsPos, 2 * kClockFields);
}

std::int64_t clockDifferenceSeconds(const ClockTime& unit, const ClockTime& pc) {
  return civilSeconds(unit) - civilSeconds(pc);
}

bool clockNeedsSetting(const std::optional<ClockTime>& unit, const ClockTime& pc) {
  if (!unit) return true;
  const std::int64_t d = clockDifferenceSeconds(*unit, pc);
  // The limit is inclusive: a difference of exactly 60 seconds either way does not turn the button
  // red.
  return d > kClockToleranceSeconds || d < -kClockToleranceSeconds;
}

}  // namespace orv
