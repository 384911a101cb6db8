/*
 * Reads, edits and summarizes the ten-character start-time field of a control-unit key, split into
 * five two-character slots, where bit value 8 of the first character's code tells a weekly start
 * from an absolute one. The editor builds a field with withStartMode, withDayMask and
 * withStartField and captions it with startTimeSummary. Before an absolute start is stored,
 * startYearAllowed and startTimeProblem refuse a field that would read back as weekly. The helpers
 * in the anonymous namespace parse digit pairs, fetch day captions and format times, and none of
 * them keeps state.
 */
#include "controlunit/StartTime.h"

#include "controlunit/UnitClock.h"
#include "text/LanguageData.h"
#include "text/Texts.h"

namespace orv {

namespace {

constexpr int kWeeklyBit = 8;
constexpr int kDays = 7;
constexpr int kTextNoTime = 200;
constexpr int kTextErrorTime = 134;
constexpr int kTextMonday = 508;  // 508 to 513 Monday to Saturday
constexpr int kTextSunday = 514;

int code(char c) {
  return static_cast<unsigned char>(c);
}

// The number of a field's two digits; nothing when they are not two digits.
std::optional<int> twoDigits(const std::string& text) {
  if (text.size() != 2) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  return (text[0] - '0') * 10 + (text[1] - '0');
}

std::string dayCaption(int day) {
  // Day 0 is Sunday and takes text 514, while days 1 to 6 map to 508 to 513, so day 3 gives 510.
  const int number = day == 0 ? kTextSunday : kTextMonday + day - 1;
  const auto entry = parseCaptionEntry(number, RE(number));
  return entry ? entry->caption : std::string();
}

// The first n characters of a UTF-8 text.
std::string firstCharacters(const std::string& text, int n) {
  std::size_t end = 0;
  for (int i = 0; i < n && end < text.size(); ++i) {
    // A lead byte is counted and the continuation bytes (10xxxxxx) after it are skipped, so a
    // two-byte letter counts as one character and the cut never splits it.
    ++end;
    while (end < text.size() && (code(text[end]) & 0xC0) == 0x80) ++end;
  }
  return text.substr(0, end);
}

std::string timeOfDay(int hour, int minute) {
  std::string m = std::to_string(minute);
  return std::to_string(hour) + ":" + (minute < 10 ? "0" : "") + m;
}

std::string twoDigitText(int n) {
  return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

}  // namespace

StartMode startModeOf(const std::string& field) {
  if (field == kNoStartTime) return StartMode::None;
  if (!field.empty() && (code(field[0]) & kWeeklyBit)) return StartMode::Weekly;
  return StartMode::Absolute;
}

std::string dayMaskChars(int mask) {
  // Mask 33 (Sunday and Friday) gives codes 58 and 49, ":1". Any first character from code 56 up
  // carries bit value 8, so the field reads back as weekly.
  return std::string(1, static_cast<char>(56 + mask / 16)) + static_cast<char>(48 + mask % 32);
}

int dayMaskOf(const std::string& field) {
  if (field.size() < 2) return 0;
  // Shifting the first code left by four and keeping 0x7F recovers mask / 16 in the high bits. For
  // ":1", (58 << 4) & 0x7F is 32 and 49 & 0xF is 1, which gives 33.
  return ((code(field[0]) << 4) & 0x7F) | (code(field[1]) & 0xF);
}

std::string startFieldText(const std::string& field, int index) {
  const std::size_t pos = static_cast<std::size_t>(2 * index);
  return pos < field.size() ? field.substr(pos, 2) : std::string();
}

std::string withStartField(std::string field, int index, const std::string& text) {
  const std::string padded = "00" + text;
  if (field.size() < kStartTimeWidth) field.resize(kStartTimeWidth, ' ');
  field.replace(static_cast<std::size_t>(2 * index), 2, padded.substr(padded.size() - 2));
  return field;
}

std::string withStartMode(std::string field, StartMode mode) {
  if (mode == StartMode::None) return kNoStartTime;
  if (field.size() < kStartTimeWidth) field.resize(kStartTimeWidth, ' ');
  field[0] = mode == StartMode::Weekly ? '8' : '0';
  return field;
}

std::string withDayMask(std::string field, int mask) {
  if (field.size() < kStartTimeWidth) field.resize(kStartTimeWidth, ' ');
  field.replace(0, 2, dayMaskChars(mask));
  return field;
}

std::string startTimeSummary(const std::string& field) {
  const StartMode mode = startModeOf(field);
  if (mode == StartMode::None) return RE(kTextNoTime);
  const auto hour = twoDigits(startFieldText(field, kStartHour));
  const auto minute = twoDigits(startFieldText(field, kStartMinute));
  // Hour and minute are checked first, for both modes, and a non-digit or out-of-range pair gives
  // text 134.
  if (!hour || !minute || *hour > 23 || *minute > 59) return RE(kTextErrorTime);
  std::string summary = timeOfDay(*hour, *minute);
  if (mode == StartMode::Weekly) {
    const int mask = dayMaskOf(field);
    for (int day = 0; day < kDays; ++day)
      if (mask & (1 << day)) summary += " " + firstCharacters(dayCaption(day), 2);
    return summary;
  }
  const auto year = twoDigits(startFieldText(field, kStartYear));
  const auto month = twoDigits(startFieldText(field, kStartMonth));
  const auto day = twoDigits(startFieldText(field, kStartDay));
  if (!year || !month || !day) return RE(kTextErrorTime);
  const ClockTime date{*year, *month, *day, *hour, *minute, 0};
  // The two-digit checks only prove that the fields are digits, and the date itself is left to
  // isValidClockTime.
  if (!isValidClockTime(date)) return RE(kTextErrorTime);
  // The day is unpadded while month and year are padded, so 3, 4 and 25 give "3.04.25".
  return summary + " " + std::to_string(*day) + "." + twoDigitText(*month) + "." +
         twoDigitText(*year) + " " + dayCaption(weekdayOf(date));
}

bool startYearAllowed(const std::string& yearText) {
  const std::string padded = "00" + yearText;
  const char tens = padded[padded.size() - 2];
  // After padding, the tens is the second-to-last character, so "7" reads '0' and "85" reads '8'.
  // The digits '8' and '9' carry bit value 8 and would read back as weekly.
  return tens != '8' && tens != '9';
}

std::string startYearMessage() {
  if (languageOffset() == kCzech)
    return "Rok 80 až 99 nelze uložit jako absolutní čas spuštění (četl by se jako týdenní). "
           "Zadejte rok 00 až 79.";
  return "A year from 80 to 99 cannot be stored as an absolute start (it would read back as "
         "weekly). Enter a year from 00 to 79.";
}

std::optional<std::string> startTimeProblem(const std::string& field, StartMode intended) {
  if (intended != StartMode::Absolute) return std::nullopt;
  // Only an intended absolute start is checked, and only a field that no longer reads as absolute
  // gives the message.
  if (startModeOf(field) == StartMode::Absolute) return std::nullopt;
  return startYearMessage();
}

}  // namespace orv
