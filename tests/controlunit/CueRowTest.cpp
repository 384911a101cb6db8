/*
 * Tests the conversion between 8-character cue rows and the items the scene list shows, in both
 * directions. decodeCueRow takes a row, its list number, the kind of a key-enable row's target and
 * the decimal separator, and encodeCueRow must give the same row back from the item. ObnovTagOVL
 * then rebuilds a whole key area from the edited items: it keeps the header texts, writes the
 * encoded rows and pads the rest with blanks. The last test checks this round trip on every key of
 * the demo QVE154 records.
 */
#include "controlunit/CueRow.h"

#include <gtest/gtest.h>

#include "records/DeviceRecord.h"
#include "support/DemoRecords.h"

namespace orv {
namespace {

// One table row: the 8 raw characters and the cells the list should show. The table reads as type
// in characters 1-2, address in 3-4, bank in 5 and parameter in 6-8; for example "01051500" is
// dimmer, address 05, bank 1, "500" shown as "50 %".
struct RowCase {
  const char* row;
  char targetKind;  // of a key-enable row's target
  int icon;
  const char* bank;
  const char* address;
  const char* parameter;
};

// How the list shows a row, and that the list gives the same 8 characters back.
const RowCase kRows[] = {
    {"01051500", 0, kCueIconDimmer, "1", "5", "50 %"},
    {"01011000", 0, kCueIconDimmer, "1", "1", "0 %"},
    {"01120990", 0, kCueIconDimmer, "0", "12", "99 %"},
    {"02080:00", 0, kCueIconRelay, "0", "8", "On"},
    {"02080000", 0, kCueIconRelay, "0", "8", "Off"},
    {"02030015", 0, kCueIconRelay, "0", "3", "15 s"},
    {"02030999", 0, kCueIconRelay, "0", "3", "999 s"},
    {"03032001", 0, kCueIconIr, "2", "3", "01"},
    {"03032064", 0, kCueIconIr, "2", "3", "64"},
    {"04000000", 0, kCueIconWait, " ", " ", "0.0 s"},
    {"04000025", 0, kCueIconWait, " ", " ", "2.5 s"},
    {"04000999", 0, kCueIconWait, " ", " ", "99.9 s"},
    {"05014007", 0, kCueIconScene, "4", "1", "07"},
    {"06021100", 'D', kCueIconDimmer, "1", "2", "   ena key"},
    {"06021000", 'D', kCueIconDimmer, "1", "2", "   dis key"},
    {"06014105", 'E', kCueIconScene, "4", "1", "05 ena key"},
    {"06014024", 'E', kCueIconScene, "4", "1", "24 dis key"},
    {"06014105", 0, kCueIconScene, "4", "1", "05 ena key"},  // target not found
    {"07030100", 'R', kCueIconRelay, "0", "3", "   ena key"},
    {"07032100", 'W', kCueIconIr, "2", "3", "   ena key"},
    {"07032000", 0, kCueIconRelay, "2", "3", "   dis key"},  // target not found
};

// A key-enable row keeps its own type through the round trip even though its icon follows the
// target kind. For example "06021100" with target 'D' shows the dimmer icon, and it must still
// encode to "06…", not "01…".
TEST(CueRow, ListShowsEachTypeAndEncodesItBack) {
  for (const RowCase& c : kRows) {
    const CueListItem item = decodeCueRow(c.row, 3, c.targetKind, '.');
    EXPECT_EQ(item.number, "3");
    EXPECT_EQ(item.icon, c.icon) << c.row;
    EXPECT_EQ(item.bank, c.bank) << c.row;
    EXPECT_EQ(item.address, c.address) << c.row;
    EXPECT_EQ(item.parameter, c.parameter) << c.row;
    EXPECT_EQ(encodeCueRow(item, '.'), c.row) << c.row;
  }
}

// Rows whose type is not 1 to 7, including ones with non-digit characters, get the unknown icon
// and an empty parameter. They must still come back byte for byte, so the bank, the address and
// the rest of the row survive in the item.
TEST(CueRow, UnknownTypesShowBankAndAddressAndStayExactlyAsRead) {
  for (const char* row : {"08051500", "00051500", "0x05#9!Z", "0A01 ab "}) {
    const CueListItem item = decodeCueRow(row, 1, 0, '.');
    EXPECT_EQ(item.icon, kCueIconUnknown) << row;
    EXPECT_EQ(item.parameter, "") << row;
    EXPECT_EQ(encodeCueRow(item, '.'), row) << row;
  }
}

// Only the second character counts, so "x7" is type 7. A '0', '8', '9' or ':' there, or a row too
// short to have a second character, gives kCueUnknown.
TEST(CueRow, TypeIsTheSecondCharacter) {
  const struct {
    const char* row;
    int type;
  } cases[] = {{"01", 1},           {"x7", 7},           {"00", kCueUnknown}, {"08", kCueUnknown},
               {"09", kCueUnknown}, {"0:", kCueUnknown}, {"0", kCueUnknown}};
  for (const auto& c : cases) EXPECT_EQ(cueType(c.row), c.type) << c.row;
}

// Wait times are parsed with the given separator only. "2,5 s" with ',' gives 25 tenths ("025"),
// but with '.' the comma ends the number, so it gives 2 s, which is "020". "12 s" gives 120
// tenths.
TEST(CueRow, WaitTimesFollowTheLocaleSeparator) {
  const struct {
    const char* parameter;
    char separator;
    const char* row;
  } cases[] = {
      {"2,5 s", ',', "04000025"}, {"2.5 s", '.', "04000025"}, {"2,5 s", '.', "04000020"},
      {"0,0 s", ',', "04000000"}, {"12 s", ',', "04000120"},  {"99,9 s", ',', "04000999"},
  };
  for (const auto& c : cases) {
    CueListItem item;
    item.icon = kCueIconWait;
    item.bank = item.address = " ";
    item.parameter = c.parameter;
    EXPECT_EQ(encodeCueRow(item, c.separator), c.row) << c.parameter << ' ' << c.separator;
  }
  EXPECT_EQ(decodeCueRow("04000025", 1, 0, ',').parameter, "2,5 s");
}

// Only the leading number of an edited cell is encoded. A dimmer at "75 %" becomes "750" (percent
// times ten), an empty dimmer cell becomes "000", and IR and scene numbers are zero-padded to
// three digits.
TEST(CueRow, EditedCellsEncodeByTheirLeadingNumber) {
  const struct {
    int icon;
    const char* parameter;
    const char* row;
  } cases[] = {
      {kCueIconDimmer, "75 %", "01051750"}, {kCueIconDimmer, "", "01051000"},
      {kCueIconRelay, "0 s", "02051000"},   {kCueIconRelay, "1234 s", "02051234"},
      {kCueIconIr, "7", "03051007"},        {kCueIconScene, "12", "05051012"},
  };
  for (const auto& c : cases) {
    CueListItem item;
    item.icon = c.icon;
    item.bank = "1";
    item.address = "5";
    item.parameter = c.parameter;
    EXPECT_EQ(encodeCueRow(item, ','), c.row) << c.parameter;
  }
}

// For firmware '1' the area is 399 characters. The first 63 characters (texts and filler) are
// copied unchanged, the two items are written from offset 63, and every slot after them is blank.
// This means the area's old two rows do not survive. The items are renumbered 1 and 2 whatever
// numbers they were decoded with (7 and 9).
TEST(ObnovTagOVL, RenumbersAndPadsToTheAreaLength) {
  const KeyAreaShape shape = keyAreaShape('1');
  const std::string area = makeKeyArea({.name = "Key", .rows = {"02010000", "02020000"}}, shape);
  std::vector<CueListItem> items{decodeCueRow("04000025", 7, 0, ','),
                                 decodeCueRow("0x05#9!Z", 9, 0, ',')};
  const std::string out = ObnovTagOVL(area, items, shape, ',');
  ASSERT_EQ(out.size(), 399u);
  EXPECT_EQ(out.substr(0, 63), area.substr(0, 63));
  EXPECT_EQ(out.substr(63, 16), "040000250x05#9!Z");
  EXPECT_EQ(out.substr(79), std::string(399 - 79, ' '));
  EXPECT_EQ(items[0].number, "1");
  EXPECT_EQ(items[1].number, "2");
}

// The unknown row "09ab1xyz" is written back as read, so the dimmer and wait rows after it stay in
// slots 3 and 4. Only the edited relay row changes, from "000" to ":00".
TEST(ObnovTagOVL, AnUnknownRowKeepsEveryLaterRowInPlaceThroughAnEdit) {
  const KeyAreaShape shape = keyAreaShape('1');
  const std::string area =
      makeKeyArea({.name = "", .rows = {"02010000", "09ab1xyz", "01051500", "04000025"}}, shape);
  std::vector<CueListItem> items;
  int n = 0;
  for (const std::string& row : cueRowsOf(area, shape))
    items.push_back(decodeCueRow(row, ++n, 0, ','));
  // An edit of the key: the first row switches on.
  items[0].parameter = "On";
  const std::string out = ObnovTagOVL(area, items, shape, ',');
  EXPECT_EQ(cueRowsOf(out, shape),
            (std::vector<std::string>{"02010:00", "09ab1xyz", "01051500", "04000025"}));
}

// Decoding every key of the demo unit into the list and encoding it back gives each area
// unchanged, under either separator.
TEST(ObnovTagOVL, EveryDemoKeyRoundTrips) {
  // Only QVE154 records are used, each with the shape its firmware character gives. Every row is
  // decoded with target kind 'D' because no target is looked up, and the area must still come back
  // unchanged for both separators.
  for (const std::string& record : test::demoRecordList()) {
    const DeviceRecord r(record);
    if (r.model() != "QVE154") continue;
    const KeyAreaShape shape = keyAreaShape(r.firmwareChar());
    for (char separator : {',', '.'}) {
      for (int k = 1; k <= shape.keys; ++k) {
        const std::string area = r.keyArea(k);
        std::vector<CueListItem> items;
        int n = 0;
        for (const std::string& row : cueRowsOf(area, shape))
          items.push_back(decodeCueRow(row, ++n, 'D', separator));
        EXPECT_EQ(ObnovTagOVL(area, items, shape, separator), area) << "key " << k;
      }
    }
  }
}

}  // namespace
}  // namespace orv
