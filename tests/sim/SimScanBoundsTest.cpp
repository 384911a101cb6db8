// The scan of a large simulated installation: each scan query goes on from the last module
// that answered, so a scan of all modules takes time in proportion to their number.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include "SimBus.h"
#include "link/Frame.h"
#include "records/RecordLayout.h"
#include "records/RecordText.h"
#include "support/DemoRecords.h"

namespace orv::sim {
namespace {

std::vector<std::string> relays(int n) {
  std::vector<std::string> records;
  std::string record = test::demoRecord(test::demo::kRelay);
  for (int i = 0; i < n; ++i) {
    setField(record, kSerialPos, zeroFilled(i, kSerialWidth));
    records.push_back(record);
  }
  return records;
}

// Scans the bus to its end; the number of modules that answered.
int scanAll(SimBus& bus) {
  std::int64_t now = 0;
  bus.receive(frameModuleBody(std::string("!") + STX), now);
  int answers = 0;
  for (;;) {
    bus.receive(frameModuleBody(std::string("\"") + STX), now);
    now += 1'000'000;
    if (bus.takeDue(now).empty()) return answers;
    ++answers;
  }
}

TEST(SimScanBounds, EveryModuleAnswersOnceAndTheScanTakesTimeInProportion) {
  const int sizes[2] = {2000, 8000};
  double seconds[2] = {};
  for (int i = 0; i < 2; ++i) {
    SimBus bus;
    bus.setModules(relays(sizes[i]));
    double best = 1e9;
    for (int run = 0; run < 2; ++run) {
      const std::clock_t start = std::clock();
      EXPECT_EQ(scanAll(bus), sizes[i]);
      best = std::min(best, static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
    }
    seconds[i] = std::max(best, 1e-4);
  }
  EXPECT_LT(seconds[1] / seconds[0], 8.0) << seconds[0] << " s, " << seconds[1] << " s";
}

TEST(SimScanBounds, ASerialNumberAnswersOnceAndANewScanStartsAgain) {
  std::vector<std::string> records = relays(3);
  records.push_back(records[1]);  // the same serial number again
  SimBus bus;
  bus.setModules(records);
  EXPECT_EQ(scanAll(bus), 3);
  EXPECT_EQ(scanAll(bus), 3);
  bus.addModule(relays(5).back());
  EXPECT_EQ(scanAll(bus), 4);
}

}  // namespace
}  // namespace orv::sim
