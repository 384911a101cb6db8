// What the simulated bus keeps of what the host sent it: the newest frames and bytes, however
// long it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "SimBus.h"
#include "link/Frame.h"

namespace orv::sim {
namespace {

// A header query for serial number `n`: no module of an empty bus answers it.
std::string query(std::size_t n) {
  return headerQuery(std::to_string(10000 + n % 90000));
}

TEST(SimRecord, KeepsTheNewestFramesAndBytesOfALongRun) {
  SimBus bus;
  // Enough frames to pass both bounds, each frame a different one.
  const std::size_t frameSize = frameQuery(query(0)).size();
  const std::size_t sent = std::max(SimBus::kKeptFrames, 2 * SimBus::kKeptBytes / frameSize) + 7;
  const std::size_t firstKept = sent - SimBus::kKeptFrames;
  std::string last;
  for (std::size_t i = 0; i < sent; ++i) {
    last = frameQuery(query(i));
    bus.receive(last, static_cast<std::int64_t>(i) * 1000);
  }

  // The oldest frames went, the newest are all there in order.
  ASSERT_EQ(bus.received().size(), SimBus::kKeptFrames);
  EXPECT_EQ(bus.received().front().bytes, frameQuery(query(firstKept)));
  EXPECT_EQ(bus.received().front().atUs, static_cast<std::int64_t>(firstKept) * 1000);
  EXPECT_EQ(bus.received().back().bytes, last);
  EXPECT_EQ(bus.timesReceived(frameQuery(query(0))), 0);
  EXPECT_EQ(bus.timesReceived(last), 1);

  // The bytes keep at least the bound's worth, ending with the last frame, and never twice it.
  const std::string& kept = bus.receivedBytes();
  EXPECT_GE(kept.size(), SimBus::kKeptBytes);
  EXPECT_LE(kept.size(), 2 * SimBus::kKeptBytes);
  EXPECT_EQ(kept.substr(kept.size() - last.size()), last);
}

TEST(SimRecord, AShortRunKeepsEverything) {
  SimBus bus;
  std::string all;
  for (std::size_t i = 0; i < 100; ++i) {
    all += frameQuery(query(i));
    bus.receive(frameQuery(query(i)), 0);
  }
  EXPECT_EQ(bus.received().size(), 100u);
  EXPECT_EQ(bus.receivedBytes(), all);
}

}  // namespace
}  // namespace orv::sim
