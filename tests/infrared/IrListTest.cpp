/*
 * Tests for the IR list held in a module record: a block of kIrListEntries fixed-width entries of
 * 72 characters, each with a description, a one-character field and a code. irListText cuts the
 * block out of a record, irListEntry reads one entry by its 1-based number, and IRzmenTEXT writes
 * a field into one entry. irListRow, irEntryHoldsCode and irChangedRows derive a table row, the
 * has-a-code test and the per-row change marks from the text.
 */
#include <gtest/gtest.h>

#include <string>

#include "infrared/IrList.h"

namespace orv {
namespace {

// A 59-character code: protocol digit, 38 spaces, payload, 14 spaces. With the 12-character
// description and the one character after it, an entry is 12 + 1 + 59 = 72.
const std::string kCode = std::string("1") + std::string(38, ' ') + "0<56?0" + std::string(14, ' ');
// The list with every entry blank, which each test edits from.
const std::string kEmptyList(kIrListEntries* kIrListEntryWidth, ' ');

class IrListTest : public ::testing::Test {
 protected:
  std::string list = kEmptyList;
};

TEST_F(IrListTest, ListTextStartsAtRecordPosition64) {
  // 63 filler characters put the list's first character at record position 64. The text is always
  // 64 × 72 long, padded with spaces past the end of the record.
  const std::string record = std::string(63, 'h') + "Entry one   2" + kCode;
  const std::string text = irListText(record);
  EXPECT_EQ(text.size(), 64u * 72u);
  EXPECT_EQ(irListEntry(text, 1), "Entry one   2" + kCode);
  EXPECT_EQ(irListEntry(text, 2), std::string(72, ' '));
}

TEST_F(IrListTest, ZmenTextWritesPaddedOrCutIntoOneEntry) {
  // Positions are 1-based within the entry. The 14-character "Volume up long" is cut to the
  // description width, giving "Volume up lo", and the code lands right after the one-character
  // field.
  IRzmenTEXT(list, kCode, 17, kIrListCodePos, 59);
  IRzmenTEXT(list, "Volume up long", 17, kIrDescriptionPos, kIrDescriptionWidth);
  IRzmenTEXT(list, "3", 17, kIrRepeatPos, 1);
  EXPECT_EQ(irListEntry(list, 17), "Volume up lo3" + kCode);
  EXPECT_EQ(irListEntry(list, 16), std::string(72, ' '));
  EXPECT_EQ(irListEntry(list, 18), std::string(72, ' '));
  // A write that would spill into the next entry is refused.
  IRzmenTEXT(list, "x", 17, 72, 2);
  EXPECT_EQ(irListEntry(list, 18), std::string(72, ' '));
}

TEST_F(IrListTest, RowCellsAndLibraryName) {
  IRzmenTEXT(list, "TV on       1" + kCode, 3, 1, 72);
  std::string asked;
  // irListRow asks the callback with the protocol digit followed by the trimmed payload, and puts
  // its answer in the command cell. The description comes back without trailing spaces.
  const IrListRow row = irListRow(list, 3, [&](const std::string& key) {
    asked = key;
    return std::string("Sony/TV/Power");
  });
  EXPECT_EQ(row.number, "3");
  EXPECT_EQ(row.repeat, "1");
  EXPECT_EQ(row.description, "TV on");
  EXPECT_EQ(row.content, "0<56?0");
  EXPECT_EQ(asked, "10<56?0");
  EXPECT_EQ(row.command, "Sony/TV/Power");
  // For a blank entry the callback's answer is not shown: every cell is empty.
  const IrListRow empty = irListRow(list, 4, [](const std::string&) { return std::string("x"); });
  EXPECT_EQ(empty.description, "");
  EXPECT_EQ(empty.content, "");
  EXPECT_EQ(empty.command, "");
}

TEST_F(IrListTest, HoldsCodeOnlyWithAPayload) {
  EXPECT_TRUE(irEntryHoldsCode("Name        1" + kCode));
  // A code with a blank payload does not count, and neither does an empty entry.
  EXPECT_FALSE(irEntryHoldsCode("Name        1" + std::string(59, ' ')));
  EXPECT_FALSE(irEntryHoldsCode(""));
}

TEST_F(IrListTest, ChangedRowsAreTheEntriesThatDiffer) {
  std::string previous = list;
  IRzmenTEXT(previous, "TV on       1" + kCode, 5, 1, 72);
  std::string shown = previous;
  // Removing entry 5 and editing the description of entry 9 mark those two rows only.
  IRzmenTEXT(shown, std::string(72, ' '), 5, 1, 72);
  IRzmenTEXT(shown, "Radio", 9, 1, 12);
  const auto changed = irChangedRows(shown, previous);
  // changed is indexed from 0, so entry e is changed[e - 1].
  for (int e = 1; e <= kIrListEntries; ++e) EXPECT_EQ(changed[e - 1], e == 5 || e == 9) << e;
  EXPECT_EQ(irChangedRows(previous, previous), std::vector<bool>(kIrListEntries, false));
}

TEST(IrLibraryDescription, FirstThreeLettersOfCommandDeviceManufacturer) {
  EXPECT_EQ(irLibraryDescription("Power", "Television", "Sony"), "Pow Tel Son ");
  // Names shorter than three letters are kept whole, and the result is padded with spaces to 12.
  EXPECT_EQ(irLibraryDescription("On", "TV", "LG"), "On TV LG    ");
  EXPECT_EQ(irLibraryDescription("Power", "Television", "Sony").size(), 12u);
}

}  // namespace
}  // namespace orv
