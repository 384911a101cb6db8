/*
 * Tests the control unit's scene-editing helpers. These cover adding, moving and deleting cue rows
 * under a row limit, the key-enable and LED menus, and fade-box correction. They also cover
 * pasting a key's area into a unit with fewer rows, and the target popup each module kind offers.
 * Table cases stream their description into every failed expectation. Row edits are made on plain
 * vectors, then read back through the key-area encoding.
 */
#include "controlunit/SceneEdits.h"

#include <gtest/gtest.h>

#include "records/DeviceRecord.h"
#include "support/DemoRecords.h"

#include "text/Texts.h"

namespace orv {
namespace {

// Existing rows carry the relay icon and parameters "1 s", "2 s" and so on. That separates them
// from inserted rows, which carry the wait icon, and lets the order be read back from the first
// digits.
std::vector<CueListItem> waits(int n) {
  std::vector<CueListItem> items;
  for (int i = 0; i < n; ++i) {
    CueListItem item;
    item.icon = kCueIconRelay;
    item.parameter = std::to_string(i + 1) + " s";  // tells the rows apart
    items.push_back(item);
  }
  return items;
}

// One insertRows call: starting size, selected index (-1 for none), rows asked for, append or not,
// row limit, then the expected count added, full flag and selection.
struct InsertCase {
  const char* what;
  int rows;
  int selected;
  int count;
  bool atEnd;
  int maxRows;
  int inserted;
  bool full;
  int newSelected;
};

// Only rows that fit are added: 41 of 42 plus three adds one. Appending selects the last added row
// (3 rows plus 2 selects 4). Inserting selects the first added row, at the old selection or at 0
// when none.
const InsertCase kInserts[] = {
    {"x New x3 on 41 of 42 rows adds one, then the scene is full", 41, 0, 3, true, 42, 1, true, 41},
    {"x New x3 on 98 of 100 rows adds two", 98, -1, 3, true, 100, 2, true, 99},
    {"full list adds nothing", 42, 3, 1, false, 42, 0, true, 3},
    {"insert into an empty list", 0, -1, 1, false, 42, 1, false, 0},
    {"insert without a selection goes in front of row 1", 3, -1, 1, false, 42, 1, false, 0},
    {"insert goes in front of the selected row", 3, 2, 2, false, 42, 2, false, 2},
    {"x New goes to the end", 3, 0, 2, true, 42, 2, false, 4},
};

TEST(SceneEdits, InsertingStopsAtTheRowLimitAndKeepsWhatWasAdded) {
  for (const InsertCase& c : kInserts) {
    std::vector<CueListItem> items = waits(c.rows);
    const InsertResult r = insertRows(items, c.selected, c.count, c.atEnd, c.maxRows);
    EXPECT_EQ(r.inserted, c.inserted) << c.what;
    EXPECT_EQ(r.full, c.full) << c.what;
    EXPECT_EQ(r.selected, c.newSelected) << c.what;
    // The list grows by exactly the reported count, even when the limit cut the request short.
    EXPECT_EQ(static_cast<int>(items.size()), c.rows + c.inserted) << c.what;
    if (r.inserted > 0) {
      // Whenever rows are added, the new selection lands on one of them, so it can be checked as a
      // fresh row.
      const CueListItem& added = items[r.selected];
      EXPECT_EQ(added.icon, kCueIconWait) << c.what;
      EXPECT_EQ(added.parameter, "0 s") << c.what;
      EXPECT_EQ(added.bank, "") << c.what;
      EXPECT_EQ(encodeCueRow(added, '.'), "04000000") << c.what;
    }
  }
}

TEST(SceneEdits, InsertedRowReadsBackAsAWaitOfNothing) {
  std::vector<CueListItem> items;
  insertRows(items, -1, 1, false, 42);
  const KeyAreaShape shape = keyAreaShape('1');
  // An empty KeyAreaParts gives a blank area of the 42-row shape '1'. The one inserted row fills
  // row 0, and decoding with ',' shows that separator in "0,0 s".
  const std::string area = ObnovTagOVL(makeKeyArea({}, shape), items, shape, ',');
  EXPECT_EQ(cueRowAt(area, 0), "04000000");
  EXPECT_TRUE(blankRow(cueRowAt(area, 1)));
  EXPECT_EQ(decodeCueRow(cueRowAt(area, 0), 1, 0, ',').parameter, "0,0 s");
}

struct MoveCase {
  int selected;
  int action;  // 0 up, 1 down, 2 delete
  int result;
  const char* order;  // the rows' first parameter digits afterwards
};

// Moving the top row up or the bottom row down, or acting without a selection, changes nothing.
// Deleting the middle row keeps index 1, now on row 3. Deleting the last row moves the selection
// to the new last row.
const MoveCase kMoves[] = {
    {0, 0, 0, "123"},   {1, 0, 0, "213"}, {2, 1, 2, "123"}, {0, 1, 1, "213"},
    {-1, 1, -1, "123"}, {1, 2, 1, "13"},  {2, 2, 1, "12"},  {-1, 2, -1, "123"},
};

TEST(SceneEdits, MovingAndDeletingKeepTheSelectionOnTheRightRow) {
  for (const MoveCase& c : kMoves) {
    std::vector<CueListItem> items = waits(3);
    const int r =
        c.action == 2 ? deleteRow(items, c.selected) : moveRow(items, c.selected, c.action);
    std::string order;
    for (const CueListItem& i : items) order += i.parameter.substr(0, 1);
    EXPECT_EQ(r, c.result) << c.selected << " " << c.action;
    EXPECT_EQ(order, c.order) << c.selected << " " << c.action;
  }
  std::vector<CueListItem> one = waits(1);
  // Deleting the only row leaves an empty list and no selection.
  EXPECT_EQ(deleteRow(one, 0), -1);
  EXPECT_TRUE(one.empty());
}

TEST(SceneEdits, KeyEnableTexts) {
  // False blanks the two-digit key number and its space; the last argument picks "dis" over "ena".
  EXPECT_EQ(keyEnableText(false, 7, false), "   ena key");
  EXPECT_EQ(keyEnableText(false, 7, true), "   dis key");
  EXPECT_EQ(keyEnableText(true, 5, false), "05 ena key");
  EXPECT_EQ(keyEnableText(true, 24, true), "24 dis key");
}

// "All LEDs blinking", then "The LED not changed" on LED 3: bit 2 clear in the first and third
// characters, every other LED still blinking.
TEST(SceneEdits, LedMenuSetsOneOrAllLeds) {
  LedStates leds{};
  applyLedMenu(leds, 0, 8);
  EXPECT_EQ(encodeLeds(leds), "oooo");
  applyLedMenu(leds, 2, 0);
  EXPECT_EQ(encodeLeds(leds), "koko");
  // Index 11 is the twelfth LED; only the last character changes.
  applyLedMenu(leds, 11, 1);
  EXPECT_EQ(leds[11], kLedOn);
  EXPECT_EQ(encodeLeds(leds), "kokO");
  applyLedMenu(leds, 0, 9);  // beyond the entries: nothing changes
  applyLedMenu(leds, 0, 4);  // the separator
  EXPECT_EQ(encodeLeds(leds), "kokO");
  // Entries 5 to 7 each overwrite every LED, so the earlier changes to LEDs 3 and 12 are gone.
  applyLedMenu(leds, 0, 6);
  EXPECT_EQ(encodeLeds(leds), "oo00");
  applyLedMenu(leds, 0, 7);
  EXPECT_EQ(encodeLeds(leds), "00oo");
  applyLedMenu(leds, 0, 5);
  EXPECT_EQ(encodeLeds(leds), "0000");
}

struct FadeCase {
  const char* typed;
  char separator;
  const char* shown;
  const char* digits;
};

// Values above 99,9 clamp to it. Text that is not a single number with at most one separator reads
// as 0. Digits store tenths in three places, so "12" gives 120, while "0,05" becomes 001 and the
// box keeps what was typed.
const FadeCase kFades[] = {
    {"2,5", ',', "2,5", "025"},   {"12", ',', "12", "120"},      {"99,9", ',', "99,9", "999"},
    {"100", ',', "99,9", "999"},  {"250,5", ',', "99,9", "999"}, {"abc", ',', "0", "000"},
    {"", ',', "0", "000"},        {"1,2,3", ',', "0", "000"},    {"2.5", '.', "2.5", "025"},
    {"0,05", ',', "0,05", "001"}, {",", ',', "0", "000"},
};

TEST(SceneEdits, FadeBoxesAreCorrectedAndStoredInTenths) {
  for (const FadeCase& c : kFades) {
    EXPECT_EQ(correctedFade(c.typed, c.separator), c.shown) << c.typed;
    EXPECT_EQ(fadeDigits(c.typed, c.separator), c.digits) << c.typed;
  }
}

// A key of a 100-row unit pasted into a unit below firmware 2.00 keeps rows 1 to 42.
TEST(SceneEdits, PasteKeepsTheRowsThatFitAndMarksTheNameAsACopy) {
  const KeyAreaShape big = keyAreaShape('@');
  const KeyAreaShape small = keyAreaShape('1');
  ASSERT_EQ(big.rows, 100);
  KeyAreaParts parts;
  parts.name = "Living room evening";
  parts.fadeLong = 25;
  // Rows differ in their last two digits, so row 42 can be matched after the paste.
  for (int r = 0; r < 100; ++r) parts.rows.push_back("040000" + std::to_string(10 + r % 90));
  const std::string copied = makeKeyArea(parts, big);
  const std::string clip = copiedKeyText(copied);
  EXPECT_EQ(clip.substr(0, 8), "ORVcopy ");

  // Shape '1' holds 42 rows, so only rows 1 to 42 survive. The name is cut to 15 characters before
  // "(copy)".
  const auto pasted = pastedKeyArea(clip, small);
  ASSERT_TRUE(pasted.has_value());
  EXPECT_EQ(pasted->size(), 399u);
  EXPECT_EQ(keyNameOf(*pasted), "Living room eve(copy)");
  EXPECT_EQ(fadeTenths(*pasted, kKeyFadeLong), 25);
  const auto rows = cueRowsOf(*pasted, small);
  ASSERT_EQ(rows.size(), 42u);
  EXPECT_EQ(rows[41], parts.rows[41]);

  // A short name is padded to 15 before the mark; the same unit keeps every row.
  parts.name = "Off";
  const auto same = pastedKeyArea(copiedKeyText(makeKeyArea(parts, big)), big);
  ASSERT_TRUE(same.has_value());
  EXPECT_EQ(keyNameOf(*same), "Off            (copy)");
  EXPECT_EQ(cueRowsOf(*same, big).size(), 100u);

  // A clip lacking the full "ORVcopy " mark, or an empty one, yields no area.
  EXPECT_FALSE(pastedKeyArea("ORVcop " + copied, small).has_value());
  EXPECT_FALSE(pastedKeyArea("", small).has_value());
}

TEST(SceneEdits, TypeEntriesOfIcons) {
  EXPECT_EQ(typeEntryOfIcon(kCueIconDimmer), kEntryDimmer);
  EXPECT_EQ(typeEntryOfIcon(kCueIconScene), kEntryScene);
  EXPECT_EQ(typeEntryOfIcon(kCueIconWait), kEntryWait);
  EXPECT_EQ(typeEntryOfIcon(kCueIconUnknown), -1);
}

// The popup a module offers while "Set" is down, by its kind.
TEST(SceneEdits, TargetMenuListsEachKindsChannels) {
  const DeviceRecord relay(test::demoRecord(test::demo::kRelay));
  const TargetMenu r = targetMenu(relay.text());
  ASSERT_TRUE(r.pickable);
  EXPECT_EQ(r.typeEntry, kEntryRelay);
  EXPECT_EQ(r.bank, 0);
  ASSERT_EQ(r.entries.size(), 6u);
  for (int c = 1; c <= 6; ++c) {
    const TargetEntry& e = r.entries[c - 1];
    EXPECT_EQ(e.address, relay.address(c).value);
    // Two spaces, the zero-filled address and three spaces, then the name padded to 22: 29
    // characters.
    EXPECT_EQ(e.text.substr(0, 7), "  " + zeroFilled(relay.address(c).value, 2) + "   ");
    EXPECT_EQ(trimRight(e.text.substr(7)), relay.name(c));
    EXPECT_EQ(e.text.size(), 7u + 22);
  }

  // A dimmer channel switched off is left out.
  std::string dimmerText = test::demoRecord(test::demo::kDimmer2);
  const DeviceRecord dimmer(dimmerText);
  const TargetMenu both = targetMenu(dimmerText);
  EXPECT_EQ(both.typeEntry, kEntryDimmer);
  EXPECT_EQ(both.bank, 1);
  ASSERT_EQ(both.entries.size(), 2u);
  const int second = dimmer.address(2).value;
  EXPECT_EQ(both.entries[1].address, second);
  EXPECT_EQ(both.entries[1].text.substr(0, 8), "  " + zeroFilled(second, 2) + "    ");
  // Only the second channel remains, still with its own address.
  dimmerText[dimmer.layout().blockPos(1) - 1] += 16;  // channel 1 switched off
  const TargetMenu one = targetMenu(dimmerText);
  ASSERT_EQ(one.entries.size(), 1u);
  EXPECT_EQ(one.entries[0].address, second);

  // The IR interface: its two channels, each with its learnt list entries.
  const DeviceRecord ir(test::demoRecord(test::demo::kIr));
  const TargetMenu w = targetMenu(ir.text());
  EXPECT_EQ(w.typeEntry, kEntryIr);
  ASSERT_EQ(w.entries.size(), 2u);
  int learnt = 0;
  // The submenu has a header plus one line per list entry whose sub-field '2' is not blank.
  for (int e = 1; e <= ir.layout().listEntries; ++e)
    if (ir.irSubField(e, '2').find_first_not_of(' ') != std::string::npos) ++learnt;
  ASSERT_GT(learnt, 0);
  const auto& sub = w.entries[0].submenu;
  ASSERT_EQ(static_cast<int>(sub.size()), learnt + 1);
  EXPECT_EQ(sub[0].text, "Param.   Name");
  // The headers follow the language, in the modules' code page.
  setLanguageOffset(kCzech);
  // The language offset is global, so it returns to English right after this call for the rest of
  // the test.
  const TargetMenu czech = targetMenu(ir.text());
  setLanguageOffset(kEnglish);
  EXPECT_EQ(czech.header, "Kan\xe1l     N\xe1zev");
  EXPECT_EQ(czech.entries[0].submenu[0].text, "Param.   N\xe1zev");
  EXPECT_EQ(w.header, "Channel   Name");
  EXPECT_EQ(sub[1].text, zeroFilled(sub[1].irEntry, 2) + "  " + ir.irDescription(sub[1].irEntry));
  EXPECT_EQ(sub[1].address, ir.address(1).value);

  // A control unit: its unit address, one entry per key by its own firmware.
  const DeviceRecord unit(test::demoRecord(test::demo::kUnit));
  const TargetMenu e = targetMenu(unit.text());
  EXPECT_EQ(e.typeEntry, kEntryScene);
  EXPECT_EQ(e.unitAddress, unit.unitAddress());
  ASSERT_EQ(e.entries.size(), 24u);
  EXPECT_EQ(e.entries[0].key, 1);
  // Keys count from 1; each line is the two-digit key, six spaces and the name aligned to 21.
  EXPECT_EQ(e.entries[0].text, "01      " + ZAROVNEJ(unit.keyName(1), 21));

  // The DALI gateway's groups by its own layout.
  const DeviceRecord dali(test::demoRecord(test::demo::kDali));
  const TargetMenu d = targetMenu(dali.text());
  EXPECT_EQ(d.bank, 3);
  ASSERT_FALSE(d.entries.empty());
  EXPECT_EQ(d.entries[0].address, dali.address(1).value);

  // An unrecognised or empty record offers nothing to pick.
  EXPECT_FALSE(targetMenu("12345QVX999").pickable);
  EXPECT_FALSE(targetMenu("").pickable);
}

}  // namespace
}  // namespace orv
