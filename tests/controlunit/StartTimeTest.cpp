/*
 * Tests the ten-character start-time field: building it from an option, a day mask and typed
 * boxes, reading back its mode and mask, and turning it into a summary text. Each table case runs
 * an edit through edited and checks the stored characters, the mode and mask read back, and the
 * summary. The single tests then pin one rule each: the mask's character codes, zero padding of
 * boxes, mode switching, refused years and the summary's language. The summary depends on the
 * global language offset, so the language test sets it back to English.
 */
#include "controlunit/StartTime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/Texts.h"

namespace orv {
namespace {

// Returns the character code at 1-based position pos, read through unsigned char so that codes
// above 127 stay positive; at throws if pos lies beyond the field.
int code(const std::string& field, int pos) {
  return static_cast<unsigned char>(field.at(static_cast<std::size_t>(pos - 1)));
}

// The field as the start-time frame builds it from nothing: the option, the ticked days, then
// the boxes typed in the order given.
struct Edit {
  StartMode mode;
  int days;  // mask of the ticked day boxes (weekly only)
  // Box index and typed text, applied by edited in vector order after the mode and days.
  std::vector<std::pair<int, std::string>> boxes;
};

// Starts from kNoStartTime, as the frame does. The day mask is written only for a weekly start, so
// days given with an absolute or empty edit never reach the field.
std::string edited(const Edit& e) {
  std::string field = withStartMode(kNoStartTime, e.mode);
  if (e.mode == StartMode::Weekly) field = withDayMask(field, e.days);
  for (const auto& [index, text] : e.boxes) field = withStartField(field, index, text);
  return field;
}

struct StartCase {
  const char* name;
  Edit edit;
  std::string stored;  // the ten characters
  StartMode readBack;
  // Compared only when readBack is Weekly; the other cases carry 0.
  int mask;  // read back (weekly)
  std::string summary;
};

class StartTimeEncoding : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartTimeEncoding, StoresReadsBackAndSumsUp) {
  const StartCase& c = GetParam();
  const std::string field = edited(c.edit);
  EXPECT_EQ(field, c.stored);
  EXPECT_EQ(startModeOf(field), c.readBack);
  if (c.readBack == StartMode::Weekly) {
    EXPECT_EQ(dayMaskOf(field), c.mask);
  }
  EXPECT_EQ(startTimeSummary(field), c.summary);
}

// Sunday is bit 0 and Saturday bit 6, so Monday and Friday give 2 + 32 = 34 and the weekend gives
// 1 + 64 = 65, the masks the cases expect.
constexpr int kMon = 1 << 1, kThu = 1 << 4, kFri = 1 << 5, kSun = 1 << 0, kSat = 1 << 6;

INSTANTIATE_TEST_SUITE_P(
    Cases, StartTimeEncoding,
    ::testing::Values(
        StartCase{"WeeklyMondayFriday",
                  {StartMode::Weekly, kMon | kFri, {{kStartHour, "07"}, {kStartMinute, "05"}}},
                  ":2????0705",
                  StartMode::Weekly,
                  34,
                  "7:05 Mo Fr"},
        StartCase{"WeeklyThursdayOnly",
                  {StartMode::Weekly, kThu, {{kStartHour, "21"}, {kStartMinute, "40"}}},
                  "9@????2140",
                  StartMode::Weekly,
                  16,
                  "21:40 Th"},
        StartCase{"WeeklyWholeWeek",
                  {StartMode::Weekly, 127, {{kStartHour, "0"}, {kStartMinute, "0"}}},
                  "?O????0000",
                  StartMode::Weekly,
                  127,
                  "0:00 Su Mo Tu We Th Fr Sa"},
        StartCase{"WeeklyWeekend",
                  {StartMode::Weekly, kSun | kSat, {{kStartHour, "6"}, {kStartMinute, "30"}}},
                  "<1????0630",
                  StartMode::Weekly,
                  65,
                  "6:30 Su Sa"},
        StartCase{"Absolute",
                  {StartMode::Absolute,
                   0,
                   {{kStartYear, "09"},
                    {kStartMonth, "03"},
                    {kStartDay, "15"},
                    {kStartHour, "18"},
                    {kStartMinute, "30"}}},
                  "0903151830",
                  StartMode::Absolute,
                  0,
                  "18:30 15.03.09 Sunday"},
        StartCase{"AbsoluteDayWithoutZero",
                  {StartMode::Absolute,
                   0,
                   {{kStartYear, "24"},
                    {kStartMonth, "2"},
                    {kStartDay, "9"},
                    {kStartHour, "7"},
                    {kStartMinute, "5"}}},
                  "2402090705",
                  StartMode::Absolute,
                  0,
                  "7:05 9.02.24 Friday"},
        StartCase{"AbsoluteNoSuchDate",
                  {StartMode::Absolute,
                   0,
                   {{kStartYear, "23"},
                    {kStartMonth, "02"},
                    {kStartDay, "29"},
                    {kStartHour, "10"},
                    {kStartMinute, "00"}}},
                  "2302291000",
                  StartMode::Absolute,
                  0,
                  "Error time"},
        StartCase{"AbsoluteBoxesNotTyped",
                  {StartMode::Absolute, 0, {}},
                  "0?????????",
                  StartMode::Absolute,
                  0,
                  "Error time"},
        StartCase{"WeeklyHourOutOfRange",
                  {StartMode::Weekly, kMon, {{kStartHour, "24"}, {kStartMinute, "00"}}},
                  "82????2400",
                  StartMode::Weekly,
                  2,
                  "Error time"},
        StartCase{
            "Nothing", {StartMode::None, 0, {}}, "??????????", StartMode::None, 0, "No time"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartTimeField, WeeklyCharactersAreTheCodesOfTheMask) {
  // 7:05 Monday and Friday: ":" (58) and "2"; Thursday only: codes 57 and 64.
  const std::string monFri = withDayMask(withStartMode(kNoStartTime, StartMode::Weekly), 34);
  // Checks the first stored character by its raw code, since the weekly encoding puts non-digit
  // characters there.
  EXPECT_EQ(code(monFri, 1), 58);
  EXPECT_EQ(monFri[1], '2');
  const std::string thursday = withDayMask(withStartMode(kNoStartTime, StartMode::Weekly), 16);
  EXPECT_EQ(code(thursday, 1), 57);
  EXPECT_EQ(code(thursday, 2), 64);
}

// Every one of the 128 masks of seven day bits must read back unchanged and leave the field
// weekly. The field starts with '8', the first character that withStartMode writes when it turns
// an absolute '0' into a weekly start.
TEST(StartTimeField, EveryDayMaskReadsBackAsItselfAndWeekly) {
  for (int mask = 0; mask < 128; ++mask) {
    const std::string field = withDayMask("8?????0705", mask);
    EXPECT_EQ(dayMaskOf(field), mask) << mask;
    EXPECT_EQ(startModeOf(field), StartMode::Weekly) << mask;
  }
}

// Only the last two characters of a box are kept, and shorter text is padded with zeros: "7" gives
// 07, empty text gives 00, and "123" gives 23 in the day position.
TEST(StartTimeField, BoxesStoreTheirLastTwoCharactersZeroPadded) {
  const std::string field = "0903151830";
  EXPECT_EQ(withStartField(field, kStartHour, "7"), "0903150730");
  EXPECT_EQ(withStartField(field, kStartMinute, ""), "0903151800");
  EXPECT_EQ(withStartField(field, kStartDay, "123"), "0903231830");
  EXPECT_EQ(startFieldText(field, kStartMonth), "03");
}

// Switching between weekly and absolute changes only the first character, '0' to '8' and ':' to
// '0', and keeps date, time and the rest. None clears all ten characters to '?'.
TEST(StartTimeField, ChoosingAWeeklyOrAbsoluteStartKeepsTheRest) {
  EXPECT_EQ(withStartMode("0903151830", StartMode::Weekly), "8903151830");
  EXPECT_EQ(withStartMode(":2????0705", StartMode::Absolute), "02????0705");
  EXPECT_EQ(withStartMode("0903151830", StartMode::None), "??????????");
}

// An absolute start in the years 80 to 99 would carry the weekly bit in its first digit: the
// field read back would be another start than the one stored. Such years are refused; the years
// before stay absolute.
TEST(StartTimeField, YearsFromEightyAreRefusedForAnAbsoluteStart) {
  struct YearCase {
    std::string box;
    bool allowed;
  };
  // "8" is allowed because it is padded to 08; "199" keeps its last two digits, 99, and is
  // refused.
  for (const YearCase& y : {YearCase{"00", true}, YearCase{"09", true}, YearCase{"79", true},
                            YearCase{"8", true}, YearCase{"80", false}, YearCase{"85", false},
                            YearCase{"99", false}, YearCase{"199", false}}) {
    // Each year is checked three ways: by startYearAllowed, by the mode read back after storing
    // it, and by startTimeProblem for an absolute start.
    EXPECT_EQ(startYearAllowed(y.box), y.allowed) << y.box;
    const std::string field =
        withStartField(withStartMode(kNoStartTime, StartMode::Absolute), kStartYear, y.box);
    EXPECT_EQ(startModeOf(field) == StartMode::Absolute, y.allowed) << y.box;
    EXPECT_EQ(startTimeProblem(field, StartMode::Absolute).has_value(), !y.allowed) << y.box;
  }
  // The refusal message must name the limit 80, and a weekly field yields no problem at all.
  EXPECT_NE(startYearMessage().find("80"), std::string::npos);
  EXPECT_FALSE(startTimeProblem(":2????0705", StartMode::Weekly));
}

TEST(StartTimeField, SummaryTakesTheDayNamesOfTheLanguage) {
  // The summaries are built while the Czech offset is set, and English is restored before the
  // checks, because the offset is shared with every later test.
  setLanguageOffset(kCzech);
  const std::string weekly = startTimeSummary(":2????0705");
  const std::string absolute = startTimeSummary("0903151830");
  const std::string none = startTimeSummary(kNoStartTime);
  setLanguageOffset(kEnglish);
  EXPECT_EQ(weekly, "7:05 Po Pá");
  EXPECT_EQ(absolute, "18:30 15.03.09 Neděle");
  // The empty field's summary is text number 200 counted from the language offset, here Czech.
  EXPECT_EQ(none, textByNumber(kCzech + 200));
}

}  // namespace
}  // namespace orv
