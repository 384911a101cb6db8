/*
 * Checks the tree texts: recordChannelNames reads channel names from a module record at offsets
 * set by model and firmware, and nodeHoverText picks a device count, a name or those channel names
 * by the node's marker. Names go into demo records at known offsets, so the expected text is
 * exact.
 */
#include "scan/TreeTexts.h"

#include <gtest/gtest.h>

#include "records/RecordText.h"
#include "scan/BusScan.h"
#include "support/DemoRecords.h"

namespace orv {
namespace {

// A record of the model with every channel name set to "Name<n>".
std::string recordWithNames(const std::string& line, const std::vector<int>& namePositions,
                            int width) {
  std::string rec = line;
  for (std::size_t i = 0; i < namePositions.size(); ++i)
    setField(rec, namePositions[i], ZAROVNEJ("  Name" + std::to_string(i + 1), width));
  return rec;
}

std::string demoRecord(const std::string& model) {
  return test::demoRecordOfModel(model);
}

TEST(TreeTexts, ChannelNamesByModelType) {
  struct Case {
    const char* model;
    std::vector<int> positions;
    int width;
  };
  for (const Case& c :
       {Case{"QVR637", {25, 56, 87, 118, 149, 180}, 22}, Case{"QVD259", {30, 66}, 22},
        Case{"QVB135", {31}, 22}, Case{"QVW281", {18, 42}, 21}, Case{"QVF162", {}, 22}}) {
    const std::string base = demoRecord(c.model);
    ASSERT_FALSE(base.empty()) << c.model;
    if (c.positions.empty()) {
      // 15 groups after the two input assignments: names at 36i - 4.
      std::vector<int> groups;
      // For i = 1 the name sits at 32, for i = 15 at 536.
      for (int i = 1; i <= 15; ++i) groups.push_back(36 * i - 4);
      const std::string rec = recordWithNames(base, groups, 22);
      const std::string names = recordChannelNames(rec);
      EXPECT_EQ(names.substr(0, 11), "Name1   Nam") << c.model;
      EXPECT_NE(names.find("Name15   "), std::string::npos) << c.model;
      continue;
    }
    const std::string rec = recordWithNames(base, c.positions, c.width);
    std::string expected;
    // Extraction drops the leading spaces and ends every name with three spaces, so two names read
    // Name1   Name2   .
    for (std::size_t i = 0; i < c.positions.size(); ++i)
      expected += "Name" + std::to_string(i + 1) + "   ";
    EXPECT_EQ(recordChannelNames(rec), expected) << c.model;
  }
}

TEST(TreeTexts, RelayNamesFollowTheFirmwareLayout) {
  std::string rec = demoRecord("QVR637");
  rec[11] = ':';  // firmware 1.10: 30-character blocks
  // The record is cut to 195 characters, and each name sits one place earlier than in the default
  // layout: 24 against 25.
  rec = recordWithNames(rec.substr(0, 195), {24, 54, 84, 114, 144, 174}, 22);
  EXPECT_EQ(recordChannelNames(rec).substr(0, 8), "Name1   ");
}

TEST(TreeTexts, ControlUnitShowsTheFirstTwelveKeys) {
  const std::string unit = demoRecord("QVE154");  // firmware 2.00: areas of 863
  std::vector<int> keys;
  // Key 1 lands at 20 and key 12 at 863 * 12 - 843 = 10513.
  for (int i = 1; i <= 12; ++i) keys.push_back(863 * i - 843);
  const std::string names = recordChannelNames(recordWithNames(unit, keys, 21));
  EXPECT_NE(names.find("Name12   "), std::string::npos);
  EXPECT_EQ(names.find("Name13"), std::string::npos);
}

TEST(TreeTexts, DemoModulesShowTheirNamesWithoutRecordBytes) {
  struct Case {
    const char* model;
    const char* first;  // the first name as the module keeps it
  };
  for (const Case& c : {Case{"QVF162", "Kancel"}, Case{"QVB135", "Zesilova"}}) {
    const std::string names = recordChannelNames(demoRecord(c.model));
    // These records already hold names, so nothing is overwritten.
    EXPECT_EQ(names.substr(0, std::string(c.first).size()), c.first) << c.model << ": " << names;
  }
}

TEST(TreeTexts, HoverTextByMarker) {
  DeviceTree tree;
  // The fourth argument is the marker: ORV3 hovers as a count of 3, DSL2 as house: with a count of
  // 2, a node with no marker as a count of 1, and OFF as the node's own text.
  const int root = tree.add(0, "ORV", "ORV", "ORV3");
  const int group = tree.add(root, "QVR637", "QVR637");
  const int module = tree.add(group, "", "10231", "ONL");
  const int archive = tree.add(0, "DIS", "ARCHIVE", "OFF");
  const int file = tree.add(archive, "housefile", "house", "DSL2");
  EXPECT_EQ(nodeHoverText(tree, root), DeviceCountText(3));
  EXPECT_EQ(nodeHoverText(tree, group), DeviceCountText(1));
  EXPECT_EQ(nodeHoverText(tree, file), "house:" + DeviceCountText(2));
  EXPECT_EQ(nodeHoverText(tree, archive), "ARCHIVE");
  EXPECT_EQ(nodeHoverText(tree, 0), "");
  // A module whose marker ONL carries no record bytes counts as never read; appending a record
  // after ONL changes that, and its hover becomes the record's channel names.
  EXPECT_TRUE(nodeNeverRead(tree, module));
  tree.node(module).tag = "ONL" + demoRecord("QVR637");
  EXPECT_FALSE(nodeNeverRead(tree, module));
  EXPECT_EQ(nodeHoverText(tree, module), recordChannelNames(tree.node(module).record()));
  EXPECT_FALSE(nodeNeverRead(tree, root));
}

}  // namespace
}  // namespace orv
