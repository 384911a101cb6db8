/*
 * Checks how SimTransport times answers: on the virtual clock an answer becomes readable exactly
 * kReplyLatencyUs after its frame, a wait jumps the clock to the next byte or to its deadline, and
 * with pacing every character costs kCharTimeUs in both directions. The last test repeats the wait
 * on a SteadyClock, where it really sleeps.
 */
#include <gtest/gtest.h>

#include "link/Frame.h"
#include "link/SteadyClock.h"
#include "support/DemoRecords.h"
#include "support/SimLinkFixture.h"

namespace orv::sim {
namespace {

using test::SimLinkFixture;
using namespace test::demo;

class Timing : public SimLinkFixture {
 protected:
  const std::string frame = frameModuleBody(std::string("0") + kRelay + STX);
  const std::string answer = frameModuleBody(std::string("0") + kRelay + STX + ";025");
  static constexpr std::int64_t kLatencyMs = kReplyLatencyUs / 1000;
};

TEST_F(Timing, ReplyIsReadableExactlyAtItsLatency) {
  clock.advanceMs(1000);
  const std::int64_t t0 = clock.nowMs();
  transport.send(frame);
  // One millisecond short of the latency nothing is readable; at the latency the whole answer is.
  clock.advanceMs(kLatencyMs - 1);
  EXPECT_EQ(transport.read(), "");
  clock.advanceMs(1);
  EXPECT_EQ(transport.read(), answer);
  EXPECT_EQ(clock.nowMs(), t0 + kLatencyMs);
}

TEST_F(Timing, WaitingAdvancesTheVirtualClockToTheNextByte) {
  const std::int64_t t0 = clock.nowMs();
  transport.send(frame);
  EXPECT_TRUE(transport.waitForData(t0 + 2000));
  // The wait ends at the first byte's time, not at its deadline.
  EXPECT_EQ(clock.nowMs(), t0 + kLatencyMs);
  // Bytes already waiting: no time passes.
  EXPECT_TRUE(transport.waitForData(t0 + 2000));
  EXPECT_EQ(clock.nowMs(), t0 + kLatencyMs);
  EXPECT_EQ(transport.read(), answer);
}

TEST_F(Timing, WaitingOnASilentLineEndsAtTheDeadline) {
  const std::int64_t t0 = clock.nowMs();
  EXPECT_FALSE(transport.waitForData(t0 + 2000));
  EXPECT_EQ(clock.nowMs(), t0 + 2000);
}

TEST_F(Timing, PacedLineTakesItsCharacterTimeBothWays) {
  bus.setPacing(true);
  const std::int64_t t0 = clock.nowMs();
  transport.send(frame);
  // Worked example: with a 10-byte frame, a 14-byte answer, kCharTimeUs 1000 and a latency of
  // 20000 µs, the last byte is due at 44000 µs and the first at 31000 µs, so at 31 ms.
  const std::int64_t fullUs =
      static_cast<std::int64_t>(frame.size() + answer.size()) * kCharTimeUs + kReplyLatencyUs;
  const std::int64_t firstByteUs =
      static_cast<std::int64_t>(frame.size() + 1) * kCharTimeUs + kReplyLatencyUs;

  EXPECT_TRUE(transport.waitForData(t0 + 2000));
  // Microseconds round up to the next whole millisecond.
  EXPECT_EQ(clock.nowMs(), t0 + (firstByteUs + 999) / 1000);
  std::string got = transport.read();
  // Sleeps to one millisecond before the last byte is due, so the answer is still short.
  clock.sleepMs(t0 + (fullUs + 999) / 1000 - 1 - clock.nowMs());
  got += transport.read();
  EXPECT_LT(got.size(), answer.size());
  clock.advanceMs(1);
  got += transport.read();
  EXPECT_EQ(got, answer);
}

TEST_F(Timing, PacedAnswersShareTheLine) {
  bus.setPacing(true);
  // Two frames back to back: both answers come in order on the one line.
  transport.send(frame + frame);
  clock.advanceMs(1000);
  EXPECT_EQ(transport.read(), answer + answer);
}

TEST(TimingOnARealClock, WaitSleepsUntilTheAnswer) {
  SimBus bus;
  ASSERT_TRUE(bus.load(test::demoFile()));
  SteadyClock clock;
  SimTransport transport(bus, clock);
  const std::int64_t t0 = clock.nowMs();
  transport.send(frameModuleBody(std::string("0") + kRelay + STX));
  EXPECT_TRUE(transport.waitForData(t0 + 2000));
  const std::int64_t waited = clock.nowMs() - t0;
  // Real time passes, at least the latency but well under a second.
  EXPECT_GE(waited, kReplyLatencyUs / 1000);
  EXPECT_LT(waited, 1000);
  EXPECT_FALSE(transport.read().empty());
}

}  // namespace
}  // namespace orv::sim
