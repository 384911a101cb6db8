// Node tags are built and read in one place; what they look like is what the tree, the files
// and the tests have always stored.
#include <gtest/gtest.h>

#include <string>

#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "support/DemoRecords.h"
#include "tree/NodeKind.h"

namespace orv {
namespace {

// The kinds with a non-empty marker, each checked below for a round trip through its own tag.
const NodeKind kEveryKind[] = {
    NodeKind::BusRoot,
    NodeKind::OnLineFileRoot,
    NodeKind::BusModule,
    NodeKind::OnLineRecordWithoutModule,
    NodeKind::OnLineRecordWithModule,
    NodeKind::ModuleOutsideOnLineFile,
    NodeKind::AddedModelGroup,
    NodeKind::ArchiveRoot,
    NodeKind::ArchiveFile,
    NodeKind::FileModelGroup,
    NodeKind::FileRecord,
};

TEST(NodeTag, EachKindReadsBackFromItsTag) {
  const std::string record = test::demoRecord(test::demo::kRelay);
  for (const NodeKind kind : kEveryKind) {
    const std::string tag = NodeTag::of(kind, record);
    // Only the three-character marker is printed on failure, not the whole record.
    EXPECT_EQ(nodeKindOf(tag), kind) << tag.substr(0, 3);
    EXPECT_EQ(NodeTag::markerOf(tag), markerOf(kind));
    EXPECT_EQ(NodeTag::recordOf(tag), record);
    // The serial is read from the record part at the same position and width the record layout
    // uses.
    EXPECT_EQ(NodeTag::serialOf(tag), field(record, kSerialPos, kSerialWidth));
    // withKind swaps the marker of an on-line tag and keeps the record, giving the same tag that
    // of() builds.
    EXPECT_EQ(NodeTag::withKind(NodeTag::online(record), kind), tag);
  }
  // A bus model group has no marker: its tag is empty.
  EXPECT_EQ(NodeTag::of(NodeKind::BusModelGroup), "");
}

TEST(NodeTag, TagsAreTheStoredBytes) {
  const std::string record = test::demoRecord(test::demo::kDimmer);
  // A tag is the three-character marker followed by the record, or by a decimal count for the
  // counted kinds.
  EXPECT_EQ(NodeTag::online(), "ONL");
  EXPECT_EQ(NodeTag::online(record), "ONL" + record);
  EXPECT_EQ(NodeTag::fileRecord(record), "SOU" + record);
  EXPECT_EQ(NodeTag::counted(NodeKind::BusRoot, 12), "ORV12");
  EXPECT_EQ(NodeTag::counted(NodeKind::OnLineFileRoot, 0), "QVO0");
  EXPECT_EQ(NodeTag::counted(NodeKind::ArchiveFile, 7), "DSL7");
  EXPECT_EQ(NodeTag::of(NodeKind::ArchiveRoot), "OFF");
  EXPECT_EQ(NodeTag::of(NodeKind::FileModelGroup), "SLO");
  EXPECT_EQ(NodeTag::of(NodeKind::AddedModelGroup), "SLN");
  EXPECT_EQ(NodeTag::withKind("ONL" + record, NodeKind::ModuleOutsideOnLineFile), "ON3" + record);
}

TEST(NodeTag, CountsReadAsTheyWereWritten) {
  const struct {
    std::string tag;
    int count;
  } cases[] = {{"ORV12", 12}, {"QVO0", 0}, {"DSL3", 3}, {"DSL", 0},
               {"OFF", 0},    {"", 0},     {"ORVx", 0}};
  // countOf reads the number after the marker; no digits, letters in their place or an empty tag
  // all give 0.
  for (const auto& c : cases) EXPECT_EQ(NodeTag::countOf(c.tag), c.count) << c.tag;
  // Several digits read back whole, as 4711 shows.
  for (const int n : {0, 1, 9, 10, 4711})
    EXPECT_EQ(NodeTag::countOf(NodeTag::counted(NodeKind::BusRoot, n)), n);
}

TEST(NodeTag, NewSerialKeepsTheRestOfTheRecord) {
  const std::string record = test::demoRecord(test::demo::kRelay);
  // The expected tags show that the serial fills the record's first kSerialWidth characters, and
  // withSerial replaces exactly those.
  const std::string rest = record.substr(kSerialWidth);
  const std::string tag = NodeTag::of(NodeKind::ModuleOutsideOnLineFile, record);
  EXPECT_EQ(NodeTag::withSerial(tag, "55555"),
            "ON3"
            "55555" +
                rest);
  // The overload with a kind also replaces the marker, here ON3 with ON2.
  EXPECT_EQ(NodeTag::withSerial(tag, NodeKind::OnLineRecordWithModule, "55555"),
            "ON2"
            "55555" +
                rest);
  EXPECT_EQ(NodeTag::serialOf(NodeTag::withSerial(tag, "55555")), "55555");
  // A tag that ends within the serial number keeps only its marker.
  EXPECT_EQ(NodeTag::withSerial("ON112", "55555"), "ON155555");
  // A bare marker gains the serial after the new marker.
  EXPECT_EQ(NodeTag::withSerial("SOU", NodeKind::OnLineRecordWithModule, "55555"), "ON255555");
}

TEST(NodeTag, ShortTagsReadAsEmpty) {
  for (const std::string tag : {"", "O", "ON", "ONL"}) {
    EXPECT_EQ(NodeTag::recordOf(tag), "") << tag;
    EXPECT_EQ(NodeTag::serialOf(tag), "") << tag;
    // A tag of three characters or fewer is all marker, so its record and serial read as empty.
    EXPECT_EQ(NodeTag::markerOf(tag), tag) << tag;
  }
  // A tag that ends inside the serial yields the part of the serial that is there.
  EXPECT_EQ(NodeTag::serialOf("ONL102"), "102");
}

}  // namespace
}  // namespace orv
