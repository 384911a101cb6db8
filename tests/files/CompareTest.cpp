/*
 * Tests the record comparison on the demo records. recordFields must tile each layout from
 * position 1 with positive widths up to the layout's length. compareRecords must name exactly the
 * field that a one-spot edit changes, show values without trailing blanks, and report identity
 * fields, "length" and "rest" when model, firmware layout or size differ. compareInstallations
 * must list modules in file order, followed by those found only on the bus. Each case copies a
 * demo record as the bus side, edits it with setField and compares the file against it.
 */
#include "files/Compare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "support/DemoRecords.h"

namespace orv {
namespace {

using test::demoRecord;
using test::demoRecordList;
namespace demo = test::demo;

// Every position of each demo record's layout belongs to one field, in order.
TEST(RecordFields, CoverEveryModelsLayoutWithoutGapsOrOverlaps) {
  for (const std::string& record : demoRecordList()) {
    const std::vector<RecordField> fields = recordFields(record);
    // Positions are 1-based: the first field must start at 1 and each later one right after the
    // previous, so a gap or an overlap shows up as pos not matching next.
    int next = 1;
    for (const RecordField& f : fields) {
      ASSERT_EQ(f.pos, next) << f.name;
      ASSERT_GT(f.width, 0) << f.name;
      next += f.width;
    }
    // After the loop next is one past the last covered position; fields of widths 10 and 5 leave
    // next at 16, so 15 positions are covered and must equal the layout length. The first 11
    // characters label the failing record.
    EXPECT_EQ(next - 1, recordLayoutOf(record).length) << record.substr(0, 11);
  }
}

// One edit and its expected report. setField writes text at pos into a copy of the serial's demo
// record, and compareRecords must name field; fileValue is checked only when it is non-empty.
struct FieldCase {
  std::string serial;
  int pos;                // where the edit goes
  std::string text;       // what it writes there
  std::string field;      // the field reported
  std::string fileValue;  // its value in the file (trailing blanks removed)
};

// Layout of a demo record chosen by serial, used below for name, block, list entry and cue row
// positions.
RecordLayout layoutOf(const std::string& serial) {
  return recordLayoutOf(demoRecord(serial));
}

TEST(CompareRecords, NamesExactlyTheFieldThatDiffers) {
  const RecordLayout relay = layoutOf(demo::kRelay);
  const RecordLayout dali = layoutOf(demo::kDali);
  const RecordLayout ir = layoutOf(demo::kIr);
  const RecordLayout unit = layoutOf(demo::kUnit);
  // Positions mix layout helpers with fixed offsets; an empty fileValue leaves the file's value
  // unchecked, though it must still differ from the bus value.
  const FieldCase cases[] = {
      {demo::kRelay, kBankPos, "7", "bank", "0"},
      {demo::kRelay, relay.namePos(3), "Sklep", "channel 3 name", "Chodba"},
      {demo::kRelay, relay.blockPos(2) + 2, "5", "channel 2 function", "2"},
      {demo::kRelay, relay.blockPos(6) + 8, "2", "channel 6 time unit", ""},
      {demo::kDimmer2, layoutOf(demo::kDimmer2).blockPos(2) + 3, "11", "channel 2 levels", ""},
      {demo::kAmplifier, 16 + 14, "Z", "channel 1 room and input", ""},
      {demo::kDali, 17, "9", "inputs", "12"},
      {demo::kDali, dali.blockPos(15), "31", "group 15 address", ""},
      {demo::kIr, 40, "77", "IR channel 2 address", "04"},
      {demo::kIr, ir.listEntryPos(2) + 12, "5", "IR entry 2 repeat count", "1"},
      {demo::kIr, ir.listEntryPos(64) + 60, "X", "IR entry 64 code", ""},
      {demo::kUnit, 16, "9", "boot scene", "0"},
      {demo::kUnit, unit.blockPos(13) + 27, "o", "key 13 LEDs", ""},
      {demo::kUnit, unit.cueRowPos(1, 5), "04000099", "key 1 row 5", ""},
      {demo::kUnit, unit.cueRowPos(24, 99), "04000099", "key 24 row 99", ""},
  };
  for (const FieldCase& c : cases) {
    const std::string file = demoRecord(c.serial);
    std::string bus = file;
    setField(bus, c.pos, c.text);
    // The bus copy differs from the file only where setField wrote, so exactly one difference is
    // expected.
    const std::vector<FieldDifference> d = compareRecords(file, bus);
    ASSERT_EQ(d.size(), 1u) << c.field;
    EXPECT_EQ(d[0].field, c.field);
    if (!c.fileValue.empty()) {
      EXPECT_EQ(d[0].fileValue, c.fileValue) << c.field;
    }
    // Catches an edit that wrote what was already there: a reported difference must carry two
    // different values.
    EXPECT_NE(d[0].fileValue, d[0].busValue) << c.field;
    // A record compared with itself gives no differences.
    EXPECT_TRUE(compareRecords(file, file).empty());
  }
}

TEST(CompareRecords, ValuesAreShownWithoutTrailingBlanks) {
  const std::string file = demoRecord(demo::kRelay);
  std::string bus = file;
  const int name = layoutOf(demo::kRelay).namePos(1);
  // The name is written padded by ZAROVNEJ to the 22-character field, so only trimming makes the
  // bus value equal "Sklep".
  setField(bus, name, ZAROVNEJ("Sklep", 22));
  const std::vector<FieldDifference> d = compareRecords(file, bus);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].busValue, "Sklep");
  // The expected value is the 22-character field cut after its last non-blank; for an all-blank
  // field find_last_not_of gives npos, npos + 1 wraps to 0, and the result is empty.
  EXPECT_EQ(d[0].fileValue,
            field(file, name, 22).substr(0, field(file, name, 22).find_last_not_of(' ') + 1));
}

TEST(CompareRecords, OtherModelOrLayoutDiffersInItsIdentityOnly) {
  const std::string relay = demoRecord(demo::kRelay);
  std::string olderRelay = relay;
  // Changing only the firmware character makes recordLayoutOf pick another layout, and resizing to
  // its length gives a well-formed record of 195 characters.
  setField(olderRelay, kFirmwarePos, ":");  // 1.10: blocks of 30 characters
  olderRelay.resize(recordLayoutOf(olderRelay).length);
  const std::vector<FieldDifference> older = compareRecords(relay, olderRelay);
  // Only firmware and length are reported, in that order; no per-field differences appear once the
  // layouts differ.
  ASSERT_EQ(older.size(), 2u);
  EXPECT_EQ(older[0].field, "firmware");
  EXPECT_EQ(older[1].field, "length");
  EXPECT_EQ(older[1].busValue, "195");

  std::string dimmer = demoRecord(demo::kDimmer);
  // Giving the dimmer the relay's serial pairs the two records, so the comparison reaches the
  // model; model comes first and length last, with other entries possibly between.
  setField(dimmer, kSerialPos, demo::kRelay);
  const std::vector<FieldDifference> other = compareRecords(relay, dimmer);
  ASSERT_GE(other.size(), 2u);
  EXPECT_EQ(other[0].field, "model");
  EXPECT_EQ(other.back().field, "length");
}

TEST(CompareRecords, CharactersPastTheLayoutAreTheRest) {
  const std::string file = demoRecord(demo::kDimmer);
  // Two characters past the layout give a length entry and a "rest" entry holding exactly those
  // characters.
  const std::vector<FieldDifference> d = compareRecords(file, file + "XY");
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].field, "length");
  EXPECT_EQ(d[1].field, "rest");
  EXPECT_EQ(d[1].busValue, "XY");
}

TEST(CompareInstallations, FileOrderThenModulesOnlyOnTheBus) {
  const std::string relay = demoRecord(demo::kRelay);
  const std::string dimmer = demoRecord(demo::kDimmer);
  const std::string ir = demoRecord(demo::kIr);
  std::string changedRelay = relay;
  setField(changedRelay, layoutOf(demo::kRelay).namePos(1), ZAROVNEJ("Jinde", 22));
  // The file holds dimmer, relay and IR; the bus holds the changed relay, the unit and the dimmer.
  // The result follows file order (dimmer, relay, IR) and then adds the bus-only unit, so bus
  // order plays no part.
  const std::vector<ModuleComparison> c =
      compareInstallations({dimmer, relay, ir}, {changedRelay, demoRecord(demo::kUnit), dimmer});
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[0].serial, demo::kDimmer);
  EXPECT_EQ(c[0].state, ModuleState::Same);
  EXPECT_EQ(c[1].serial, demo::kRelay);
  EXPECT_EQ(c[1].state, ModuleState::Differs);
  ASSERT_EQ(c[1].differences.size(), 1u);
  EXPECT_EQ(c[1].differences[0].field, "channel 1 name");
  EXPECT_EQ(c[2].serial, demo::kIr);
  EXPECT_EQ(c[2].model, "QVW281");
  EXPECT_EQ(c[2].state, ModuleState::OnlyInFile);
  EXPECT_EQ(c[3].serial, demo::kUnit);
  EXPECT_EQ(c[3].model, "QVE154");
  EXPECT_EQ(c[3].state, ModuleState::OnlyOnBus);
}

}  // namespace
}  // namespace orv
