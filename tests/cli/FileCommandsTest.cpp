// orv-cli's restore and compare on the in-process bus and the virtual clock.
#include "FileCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "PolicyPrompt.h"
#include "SimBus.h"
#include "SimTransport.h"
#include "VirtualClock.h"
#include "records/RecordText.h"
#include "records/ZarFile.h"
#include "support/CliBus.h"
#include "support/DemoRecords.h"

namespace orv::cli {
namespace {

namespace fs = std::filesystem;
namespace demo = test::demo;

class FileCommandsTest : public ::testing::Test,
                         protected test::CliBus,
                         protected test::TestFolder {
 protected:
  std::string file(const std::vector<std::string>& records) { return zar(records); }
};

// A module under the file's serial number but of another model is not written.
TEST_F(FileCommandsTest, RestoreWritesNoModuleOfAnotherModel) {
  const std::string relay = test::demoRecord(demo::kRelay);
  std::string dimmer = test::demoRecord(demo::kDimmer);
  setField(dimmer, 1, demo::kRelay);
  const std::string ir = test::demoRecord(demo::kIr);
  bus.setModules({dimmer, ir});
  EXPECT_EQ(runRestore(link, prompt, {file({relay, ir})}, out, err), 1) << err.str();
  EXPECT_EQ(out.str(), demo::kRelay + " QVR637 failed: the module on the bus is a QVD174\n" +
                           demo::kIr + " QVW281 written\n");
  EXPECT_EQ(bus.module(demo::kRelay)->record(), dimmer);
}

TEST_F(FileCommandsTest, ArgumentsAndUnreadableFiles) {
  bus.setModules({test::demoRecord(demo::kDimmer)});
  const std::string missing = (folder / "none.zar").string();
  EXPECT_EQ(runRestore(link, prompt, {}, out, err), 2);
  EXPECT_EQ(runRestore(link, prompt, {missing}, out, err), 1);
  EXPECT_EQ(runCompare(link, prompt, {missing}, out, err), 2);
  EXPECT_EQ(runCompare(link, prompt, {}, out, err), 2);
  EXPECT_EQ(out.str(), "");
  EXPECT_TRUE(bus.received().empty());
}

TEST_F(FileCommandsTest, CompareTellsModulesOnOneSideOnly) {
  const std::string dimmer = test::demoRecord(demo::kDimmer);
  std::string changed = dimmer;
  setField(changed, kBankPos, "9");
  bus.setModules({changed, test::demoRecord(demo::kClimate)});
  EXPECT_EQ(runCompare(link, prompt, {file({dimmer, test::demoRecord(demo::kRelay)})}, out, err), 1)
      << err.str();
  EXPECT_EQ(out.str(), demo::kDimmer + " QVD174 differs: bank file=" + dimmer.substr(12, 1) +
                           " bus=9\n" + demo::kRelay + " QVR637 only in the file\n" +
                           demo::kClimate + " QVM147 only on the bus\n");
}

}  // namespace
}  // namespace orv::cli
