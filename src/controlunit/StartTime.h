#pragma once

#include <array>
#include <optional>
#include <string>

namespace orv {

// The `StartTimeField` of a key: ten characters at key-area positions 32 to 41, five fields of
// two characters. An absolute start holds year, month, day, hour and minute as digits; a weekly
// start holds the day mask in field 0, leaves fields 1 and 2 as they were and keeps hour and
// minute in fields 3 and 4. Ten "?" mean the key is not started by time.
inline constexpr int kStartTimeWidth = 10;
inline constexpr const char* kNoStartTime = "??????????";

enum class StartMode {
  Weekly = 0,    // option "Relativní"
  Absolute = 1,  // option "Absolutní"
  None = 2,      // option "Nespouštět"
};

// The five two-character fields, in their order in the field.
enum StartField {
  kStartYear = 0,
  kStartMonth = 1,
  kStartDay = 2,
  kStartHour = 3,
  kStartMinute = 4
};
inline constexpr int kStartFields = 5;

// Ranges of the arrow buttons beside the date and time boxes, by field. The year stops at 79:
// a year from 80 on would read back as a weekly start.
struct StartFieldRange {
  int low;
  int high;
};
inline constexpr std::array<StartFieldRange, kStartFields> kStartFieldRanges{
    {{0, 79}, {1, 12}, {1, 31}, {0, 23}, {0, 59}}};

// The mode a stored field reads back as: ten "?" none; bit value 8 of the first character's
// code weekly; otherwise absolute.
StartMode startModeOf(const std::string& field);

// Day mask: bit i stands for day i, 0 Sunday to 6 Saturday.
// The two characters that store a mask: code 56 + mask / 16, then code 48 + mask % 32.
std::string dayMaskChars(int mask);
// The mask read back from the first two characters.
int dayMaskOf(const std::string& field);

// The field two characters of field `index` set to the last two characters of "00" + text
// (so "7" stores "07").
std::string withStartField(std::string field, int index, const std::string& text);
// The field's characters of field `index` (two, or fewer for a short field).
std::string startFieldText(const std::string& field, int index);
// The field after choosing an option: none gives ten "?"; weekly writes "8" and absolute "0"
// into the first character, keeping the rest (a field that was none keeps its "?").
std::string withStartMode(std::string field, StartMode mode);
// The field with the day mask of a weekly start in its first two characters.
std::string withDayMask(std::string field, int mask);

// The summary beside the start-time button: text 200 for none; a weekly start "h:nn" then, for
// each day of the mask from Sunday to Saturday, a space and the first two letters of the day
// box's caption; an absolute start "h:nn d.mm.yy" and the weekday's name; text 134 when the
// time (or the date and time) is not valid.
std::string startTimeSummary(const std::string& field);

// True when the year box's text can be stored for an absolute start. A year whose first digit
// is "8" or "9" sets the bit that marks a weekly start, so the field would not read back as
// itself: the editor refuses such years with startYearMessage().
bool startYearAllowed(const std::string& yearText);
std::string startYearMessage();
// When the field is an absolute start that would not read back as one: the message to show.
std::optional<std::string> startTimeProblem(const std::string& field, StartMode intended);

}  // namespace orv
