/*
 * Checks the offsets that recordLayout derives from a model name and a firmware character: record
 * length, the start of each channel block and its name, the data width, the channel and cue
 * counts, and the list entry positions. recordLayoutOf does the same but reads the model and
 * firmware out of a record string. Most cases come from the two tables, which run through
 * parameterized tests; the others cover single layouts.
 */
#include <gtest/gtest.h>

#include "records/RecordLayout.h"

namespace orv {
namespace {

// One expected record length for a model and firmware pair.
struct LengthCase {
  const char* model;
  char firmware;
  int length;
};

// Record lengths by model and firmware: ':' is 1.10, ';' 1.11, '5' 1.05, '@' 2.00.
const LengthCase kLengths[] = {
    {"QVR637", ':', 195},  {"QVR637", ';', 201},   {"QVD174", '1', 51},  {"QVT186", '1', 51},
    {"QVT193", '1', 51},   {"QVM147", '1', 51},    {"QVD259", '1', 87},  {"QVA243", '1', 87},
    {"QVF278", '1', 87},   {"QVB135", '1', 52},    {"QVF162", ':', 557}, {"QVW281", '1', 4671},
    {"QVE154", '5', 4807}, {"QVE154", '@', 20731}, {"QVX999", '1', 15},
};

class RecordLength : public ::testing::TestWithParam<LengthCase> {};

// ValuesIn runs this once for each row of kLengths, and only length is compared.
TEST_P(RecordLength, MatchesTheModelAndFirmware) {
  const LengthCase c = GetParam();
  EXPECT_EQ(recordLayout(c.model, c.firmware).length, c.length);
}

INSTANTIATE_TEST_SUITE_P(AllModels, RecordLength, ::testing::ValuesIn(kLengths));

// Channel n counts from 1, and the positions are byte offsets into the record.
struct BlockCase {
  const char* model;
  char firmware;
  int n;
  int blockPos;
  int namePos;
  int dataWidth;
};

// Where channel (group, key) n and its name start, and how much a data query carries.
const BlockCase kBlocks[] = {
    {"QVR637", ':', 2, 46, 54, 8},
    {"QVR637", ';', 6, 171, 180, 9},
    {"QVD174", '1', 1, 16, 30, 14},
    {"QVD259", '1', 2, 52, 66, 14},
    {"QVM147", '1', 1, 16, 30, 14},
    {"QVB135", '1', 1, 16, 31, 15},
    {"QVF162", ':', 1, 18, 32, 14},
    {"QVF162", ':', 15, 522, 536, 14},
    {"QVW281", '1', 2, 40, 42, 2},
    {"QVE154", '5', 12, 20 + 11 * 399, 20 + 11 * 399, 0},
    {"QVE154", '@', 24, 20 + 23 * 863, 20 + 23 * 863, 0},
};

class BlockPosition : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BlockPosition, FollowsTheLayout) {
  const BlockCase c = GetParam();
  const RecordLayout layout = recordLayout(c.model, c.firmware);
  EXPECT_EQ(layout.blockPos(c.n), c.blockPos);
  EXPECT_EQ(layout.namePos(c.n), c.namePos);
  EXPECT_EQ(layout.dataWidth, c.dataWidth);
}

INSTANTIATE_TEST_SUITE_P(Models, BlockPosition, ::testing::ValuesIn(kBlocks));

TEST(RecordLayout, ControlUnitKeysFollowTheFirmware) {
  const RecordLayout old = recordLayout("QVE154", '?');  // 1.15: last of the 12-key units
  const RecordLayout current = recordLayout("QVE154", '@');
  EXPECT_EQ(old.channels, 12);
  EXPECT_EQ(old.cueRows, 42);
  EXPECT_EQ(current.channels, 24);
  EXPECT_EQ(current.cueRows, 100);
  // Row 0 of key 1 follows the two texts and the filler of the first area.
  EXPECT_EQ(current.cueRowPos(1, 0), 20 + 63);
  // Key 2's area starts one stride past key 1's, then skips the 63-byte lead, then three 8-byte
  // rows: 20 + 863 + 63 + 24 = 970.
  EXPECT_EQ(current.cueRowPos(2, 3), 20 + 863 + 63 + 3 * 8);
}

TEST(RecordLayout, IrListFollowsTheTwoChannels) {
  const RecordLayout ir = recordLayout("QVW281", '1');
  EXPECT_EQ(ir.listEntryPos(1), 64);
  // Entries are 72 bytes apart from 64, so entry 64 starts at 64 + 63 * 72 = 4600.
  EXPECT_EQ(ir.listEntryPos(64), 64 + 63 * 72);
  EXPECT_EQ(ir.listEntries, 64);
}

TEST(RecordLayout, RecordDeclaresItsLayout) {
  // The model sits at characters 5 to 10 and the firmware at character 11.
  const std::string relay110 = "12345QVR637:025";
  const std::string relay111 = "12345QVR637;025";
  EXPECT_EQ(recordLayoutOf(relay110).length, 195);
  EXPECT_EQ(recordLayoutOf(relay111).length, 201);
  // A record too short to name a model gives an unknown layout, but its length of 15 matches the
  // QVX999 row.
  EXPECT_FALSE(recordLayoutOf("12345").known());
  EXPECT_EQ(recordLayoutOf("12345").length, 15);
}

}  // namespace
}  // namespace orv
