// orv-cli's bus commands on the in-process bus and the virtual clock: what they print, and what
// they check before they spend time on the bus.
#include "BusCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "PolicyPrompt.h"
#include "SimBus.h"
#include "SimTransport.h"
#include "VirtualClock.h"
#include "link/ControlText.h"
#include "support/CliBus.h"
#include "support/DemoRecords.h"
#include "text/Cp1250.h"

namespace orv::cli {
namespace {

namespace fs = std::filesystem;

class BusCommandsTest : public ::testing::Test, protected test::CliBus {
 protected:
};

// Every byte can be told back from what is printed: the UTF-8 of the code page, or control text.
TEST(Printable, TellsEveryByteBack) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string printed = printable(all);
  EXPECT_EQ(fromControlText(utf8ToCp1250(printed)), all);
  EXPECT_EQ(printable("Kuchy\xf2 <STX>"), "Kuchyň <x3C>STX>");
  EXPECT_EQ(printable(std::string("a") + '\x02' + '\x81'), "a<STX><x81>");
}

// scan prints the model and serial number as read prints the record: names in UTF-8, the rest
// as control text.
TEST_F(BusCommandsTest, ScanAndReadPrintTheSameBytesTheSameWay) {
  const std::string serial = "1\xe1<3\x8a";
  std::string record = test::demoRecord(test::demo::kDimmer);
  record.replace(0, 5, serial);
  bus.setModules({record});
  ASSERT_EQ(runScan(link, prompt, {}, out, err), 0) << err.str();
  EXPECT_EQ(out.str(), "QVD174 1á<x3C>3Š\n");
  out.str("");
  ASSERT_EQ(runRead(link, prompt, {serial}, out, err), 0) << err.str();
  EXPECT_EQ(out.str(), printable(record) + "\n");
  EXPECT_EQ(out.str().substr(0, 17), "1á<x3C>3ŠQVD174");
}

// A backup whose file cannot be written says so before anything is sent on the bus.
TEST_F(BusCommandsTest, BackupChecksItsTargetBeforeReading) {
  bus.setModules(test::demoRecordList());
  const fs::path dir = fs::temp_directory_path() / "orv-backup-target";
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const fs::path& target : {dir / "missing" / "house.zar", dir}) {
    err.str("");
    EXPECT_EQ(runBackup(link, prompt, {target.string()}, out, err), 1) << target;
    EXPECT_NE(err.str().find("cannot write " + target.string()), std::string::npos) << err.str();
    EXPECT_TRUE(bus.received().empty()) << target;
    EXPECT_EQ(clock.nowMs(), 0) << target;
  }
  EXPECT_EQ(out.str(), "");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace orv::cli
