/*
 * Tests the layout of one key area and the commands that write it to a unit. keyAreaShape picks
 * the number of keys, the area length and the row count from the firmware character. makeKeyArea
 * builds an area from parts, and keyField, keyNameOf, fadeTenths and cueRowsOf read it back. The
 * LED characters have their own codec. keyTextWrite, cueRowWrite and keyAreaWrites turn an area
 * into the module commands a download sends; keys 13 to 24 are addressed by adding 16 to the first
 * data character.
 */
#include "controlunit/KeyArea.h"
#include "controlunit/KeyWrites.h"

#include <gtest/gtest.h>

#include "link/Frame.h"
#include "records/DeviceRecord.h"
#include "records/Download.h"
#include "support/DemoRecords.h"

namespace orv {
namespace {

// Firmware characters: 1.11 (code 49) and 2.00 (code 64).
constexpr char kFirmware111 = '1';
constexpr char kFirmware200 = '@';

// Characters below '@' select 12 keys of 42 rows, as '?' (code 63) shows; '@' and above select 24
// keys of 100 rows with a second page.
TEST(KeyAreaShape, FirmwareDecidesKeysLengthAndRows) {
  const struct {
    char firmware;
    int keys, length, rows;
    bool secondPage;
  } cases[] = {
      {kFirmware111, 12, 399, 42, false},
      {'?', 12, 399, 42, false},  // code 63: 1.15, still the first variant
      {kFirmware200, 24, 863, 100, true},
      {'A', 24, 863, 100, true},
  };
  // Worked lengths: 64 - 1 + 42 × 8 = 399 and 64 - 1 + 100 × 8 = 863, so no characters are left
  // over after the last row.
  for (const auto& c : cases) {
    const KeyAreaShape s = keyAreaShape(c.firmware);
    EXPECT_EQ(s.keys, c.keys) << c.firmware;
    EXPECT_EQ(s.length, c.length) << c.firmware;
    EXPECT_EQ(s.rows, c.rows) << c.firmware;
    EXPECT_EQ(s.secondPage(), c.secondPage) << c.firmware;
    // The rows fill the area after the 63 characters of texts and filler exactly.
    EXPECT_EQ(kCueRowsPos - 1 + c.rows * kCueRowWidth, c.length) << c.firmware;
  }
}

// Rows start at offset 63 in slots of 8 characters, so three rows end at offset 87 and blanks
// follow up to 399. Offsets 42 to 62 hold 21 '|' filler characters. Fades are stored as three
// digits in tenths (25 becomes "025"), and the LEDs default to "0000" when none are set.
TEST(KeyArea, ThreeRowSceneLiesAtPositions64To87AndBlanksFollow) {
  const KeyAreaShape shape = keyAreaShape(kFirmware111);
  KeyAreaParts parts;
  parts.name = "Evening";
  parts.fadeLong = 25;
  parts.fadeShort = 5;
  parts.rows = {"01051500", "04000025", "02080:00"};
  const std::string area = makeKeyArea(parts, shape);
  ASSERT_EQ(area.size(), 399u);
  EXPECT_EQ(area.substr(63, 8), "01051500");
  EXPECT_EQ(area.substr(71, 8), "04000025");
  EXPECT_EQ(area.substr(79, 8), "02080:00");
  EXPECT_EQ(area.substr(87), std::string(399 - 87, ' '));
  EXPECT_EQ(area.substr(42, 21), std::string(21, '|'));
  EXPECT_EQ(keyField(area, kKeyFadeLong), "025");
  EXPECT_EQ(keyField(area, kKeyFadeShort), "005");
  EXPECT_EQ(keyField(area, kKeyLeds), "0000");
  EXPECT_EQ(keyNameOf(area), "Evening");
  EXPECT_EQ(cueRowsOf(area, shape), parts.rows);
}

// cueRowsOf stops at the first blank slot. Writing a row into the third slot behind an empty
// second one therefore adds nothing, and parts with no rows read back as an empty list.
TEST(KeyArea, RowsEndAtTheFirstBlankRow) {
  const KeyAreaShape shape = keyAreaShape(kFirmware111);
  std::string area = makeKeyArea({.name = "", .rows = {"02010000"}}, shape);
  // A row after a blank one does not count.
  area.replace(63 + 2 * 8, 8, "02020000");
  EXPECT_EQ(cueRowsOf(area, shape), std::vector<std::string>{"02010000"});
  EXPECT_TRUE(cueRowsOf(makeKeyArea({}, shape), shape).empty());
}

// withCueRows drops rows beyond the shape's count: 50 rows become 42, and the area stays 399
// characters long.
TEST(KeyArea, RowsAreCutAtTheAreaLength) {
  const KeyAreaShape shape = keyAreaShape(kFirmware111);
  const std::vector<std::string> rows(50, "04000010");
  const std::string area = withCueRows(makeKeyArea({}, shape), rows, shape);
  EXPECT_EQ(area.size(), 399u);
  EXPECT_EQ(cueRowsOf(area, shape).size(), 42u);
}

// Each LED character is '0' plus six bits. Characters 1 and 2 hold bit 0 of LEDs 1-6 and 7-12, and
// characters 3 and 4 hold bit 1 of the same LEDs. In "4080", '4' (52 - 48 = 4, bit 2) gives LED 3
// the value 1, and the third character '8' (bit 3) gives LED 4 the value 2. 'o' is 48 + 63, so it
// sets all six LEDs.
TEST(LedStates, CharactersDecodeToTheTwelveLeds) {
  const struct {
    const char* chars;
    LedStates leds;
  } cases[] = {
      {"0000", {}},
      {"1000", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"0100", {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
      {"0010", {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"oo00", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"00oo", {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
      {"oooo", {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
      {"4040", {0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // bit 2 in characters 28 and 30
      {"4080", {0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decodeLeds(c.chars), c.leds) << c.chars;
    EXPECT_EQ(encodeLeds(c.leds), c.chars) << c.chars;
  }
}

// The text's index picks the command letter: 'a' for text 0 (the name, trimmed of blanks) and 'l'
// for text 1. The first data character is '0' or '1', or '@' or 'A' for keys 13 and up (48 + 16 =
// 64). Row writes use 'R' with a two-character row number whose first character gets the same +16,
// so key 14 row 5 is "@5". An empty row uses '\\'.
TEST(KeyCommands, KeysFrom13AddSixteenToTheFirstDataCharacter) {
  const KeyAreaShape shape = keyAreaShape(kFirmware200);
  const std::string area = makeKeyArea({.name = "  Movie ", .rows = {"03032001"}}, shape);
  // Text 1: fades, LEDs, a blank start time and the header character, trimmed.
  const std::string text1 = "0000000000          0";
  const struct {
    std::string got, expected;
  } cases[] = {
      {keyTextWrite("95001", 1, 0, keyField(area, kKeyTexts[0])),
       moduleCommand('a', "95001", "0Movie")},
      {keyTextWrite("95001", 12, 1, keyField(area, kKeyTexts[1])),
       moduleCommand('l', "95001", "1" + text1)},
      {keyTextWrite("95001", 13, 0, keyField(area, kKeyTexts[0])),
       moduleCommand('a', "95001", "@Movie")},
      {keyTextWrite("95001", 24, 1, keyField(area, kKeyTexts[1])),
       moduleCommand('l', "95001", "A" + text1)},
      {cueRowWrite("95001", 2, 17, "03032001"), moduleCommand('R', "95001", "1703032001")},
      {cueRowWrite("95001", 14, 5, "03032001"), moduleCommand('R', "95001", "@503032001")},
      {cueRowWrite("95001", 12, 3, {}), moduleCommand('\\', "95001", "03")},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

// With rows requested, the writes are the two texts, one 'R' per row numbered "00" up, and an 'R'
// carrying only the next row number as the end of the list. When all 42 rows are used no end write
// follows, so the last write is row "41".
TEST(KeyCommands, WritesOfAKeyWithThreeRows) {
  const KeyAreaShape shape = keyAreaShape(kFirmware111);
  const std::string area =
      makeKeyArea({.name = "Evening", .rows = {"01051500", "04000025", "02080:00"}}, shape);
  const std::vector<std::string> withRows = keyAreaWrites("12345", 2, area, true, shape);
  ASSERT_EQ(withRows.size(), 6u);  // two texts, three rows, the end of the list
  EXPECT_EQ(withRows[2], moduleCommand('R', "12345", "0001051500"));
  EXPECT_EQ(withRows[4], moduleCommand('R', "12345", "0202080:00"));
  EXPECT_EQ(withRows[5], moduleCommand('R', "12345", "03"));
  EXPECT_EQ(keyAreaWrites("12345", 2, area, false, shape).size(), 2u);
  // Every row used: no end of the list.
  const std::string full = withCueRows(area, std::vector<std::string>(42, "04000010"), shape);
  const auto all = keyAreaWrites("12345", 2, full, true, shape);
  EXPECT_EQ(all.size(), 2u + 42u);
  EXPECT_EQ(all.back(), moduleCommand('R', "12345", "4104000010"));
}

// The '|' filler between the texts and the rows never reaches any command of any demo key.
TEST(KeyCommands, TheFillerIsNeverSent) {
  const std::string record = test::demoRecord(test::demo::kUnit);
  const DeviceRecord r(record);
  const KeyAreaShape shape = keyAreaShape(r.firmwareChar());
  for (int k = 1; k <= shape.keys; ++k)
    for (const std::string& command : keyAreaWrites("95001", k, r.keyArea(k), true, shape))
      EXPECT_EQ(command.find('|'), std::string::npos) << command;
}

TEST(KeyArea, DemoUnitDecodesByItsFirmware) {
  const DeviceRecord r(test::demoRecord(test::demo::kUnit));
  const KeyAreaShape shape = keyAreaShape(r.firmwareChar());
  ASSERT_EQ(shape.keys, 24);
  EXPECT_EQ(keyNameOf(r.keyArea(2)),
            "Ve\xe8"
            "er");
  EXPECT_EQ(fadeTenths(r.keyArea(2), kKeyFadeLong), 10);
  EXPECT_EQ(fadeTenths(r.keyArea(2), kKeyFadeShort), 5);
  EXPECT_EQ(cueRowsOf(r.keyArea(2), shape).size(), 4u);
  EXPECT_EQ(keyField(r.keyArea(2), kKeyStartTime), "??????????");
}

}  // namespace
}  // namespace orv
