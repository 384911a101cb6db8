// Every demo module's record through the codecs: the rebuild of its decoded values gives the
// record back byte for byte, and its download and transfer writes are those recorded in
// data/module-writes.txt (recorded from the codecs before they moved into their subsystems).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ModuleWritesTable.h"
#include "records/ModuleValues.h"
#include "support/DemoRecords.h"

namespace orv {
namespace {

std::string recordedTable() {
  std::ifstream in(ORV_MODULE_WRITES_FILE, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ModuleWrites : public ::testing::TestWithParam<std::string> {};

TEST_P(ModuleWrites, AreTheRecordedOnes) {
  const std::string& record = GetParam();
  const auto recorded = test::moduleWritesBlocks(recordedTable());
  const auto it = recorded.find(record.substr(0, 5));
  ASSERT_NE(it, recorded.end()) << "no recorded writes for module " << record.substr(0, 5);
  const std::vector<std::string> now = test::moduleWritesLines(record);
  ASSERT_EQ(now.size(), it->second.size());
  for (std::size_t i = 0; i < now.size(); ++i) EXPECT_EQ(now[i], it->second[i]) << "line " << i;
}

TEST_P(ModuleWrites, RebuildGivesTheRecordBackByteForByte) {
  const std::string& record = GetParam();
  const RebuiltRecord rebuilt = rebuildRecord(decodeRecord(record), record);
  // Rebuilt or kept, what is stored is the record itself: loading a module changes nothing.
  EXPECT_EQ(rebuilt.record, record);
}

TEST(ModuleWritesTable, CoversEveryDemoModule) {
  const auto recorded = test::moduleWritesBlocks(recordedTable());
  EXPECT_EQ(recorded.size(), test::demoRecordList().size());
  for (const std::string& record : test::demoRecordList())
    EXPECT_TRUE(recorded.count(record.substr(0, 5))) << record.substr(0, 5);
}

INSTANTIATE_TEST_SUITE_P(DemoModules, ModuleWrites, ::testing::ValuesIn(test::demoRecordList()),
                         [](const auto& info) { return info.param.substr(0, 5); });

}  // namespace
}  // namespace orv
