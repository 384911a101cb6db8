#pragma once

// What every transport must do, as one suite of tests instantiated once for each
// implementation. Include this header in one source file of a test executable and instantiate
// the suite with the ends of that transport's line:
//
//   INSTANTIATE_TYPED_TEST_SUITE_P(SimulatedBus, TransportContract, SimBusEnds);
//
// where SimBusEnds derives from TransportEnds and has a default constructor that opens the
// transport (a failed set-up is reported with ADD_FAILURE and ok() false).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "link/Clock.h"
#include "link/Transport.h"
#include "support/LinePayloads.h"

namespace orv::test {

// A transport under test and the far end of its line.
class TransportEnds {
 public:
  virtual ~TransportEnds() = default;

  // False when the transport could not be set up (the reason was reported).
  virtual bool ok() const = 0;
  // The transport, open.
  virtual Transport& transport() = 0;
  // The clock its deadlines are given on.
  virtual Clock& clock() = 0;
  // The far end sends the bytes; they arrive afterMs from now on the clock.
  virtual void deliver(const std::string& bytes, std::int64_t afterMs) = 0;
  // Waits until what the far end sent before has reached the transport's side of the line
  // (nothing to wait for where bytes arrive the moment they are due).
  virtual void settle() = 0;
  // What reached the far end since the last call, once `count` bytes came (or a generous
  // bound passed).
  virtual std::string farEndReceived(std::size_t count) = 0;
  // How late a wait may return on this clock: 0 on a virtual clock, scheduling slack on a
  // real one.
  virtual std::int64_t slackMs() const = 0;
};

namespace contract {

inline constexpr std::int64_t kArrivalMs = 120;
inline constexpr std::int64_t kWaitMs = 200;
// Far beyond any arrival in these tests: a wait that runs into it has missed the data.
inline constexpr std::int64_t kLongDeadlineMs = 3000;

}  // namespace contract

template <class Ends>
class TransportContract : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(ends.ok()); }

  Transport& transport() { return ends.transport(); }
  std::int64_t now() { return ends.clock().nowMs(); }

  // Everything the transport receives until `count` bytes came or the deadline passed.
  std::string receive(std::size_t count) {
    const std::int64_t deadline = now() + contract::kLongDeadlineMs;
    std::string got = transport().read();
    while (got.size() < count && transport().waitForData(deadline)) got += transport().read();
    return got;
  }

  Ends ends;
};

TYPED_TEST_SUITE_P(TransportContract);

TYPED_TEST_P(TransportContract, SentBytesReachTheFarEndUnchanged) {
  for (const Payload& p : kLinePayloads) {
    this->transport().send(p.bytes);
    EXPECT_EQ(this->ends.farEndReceived(p.bytes.size()), p.bytes) << p.what;
  }
}

TYPED_TEST_P(TransportContract, ReceivedBytesArriveUnchanged) {
  for (const Payload& p : kLinePayloads) {
    this->ends.deliver(p.bytes, 0);
    EXPECT_EQ(this->receive(p.bytes.size()), p.bytes) << p.what;
  }
}

TYPED_TEST_P(TransportContract, ReadGivesEverythingSinceTheLastReadThenNothing) {
  EXPECT_EQ(this->transport().read(), "");
  this->ends.deliver("first ", 0);
  this->ends.deliver("second", 0);
  this->ends.settle();
  EXPECT_EQ(this->transport().read(), "first second");
  EXPECT_EQ(this->transport().read(), "");
  this->ends.deliver("third", 0);
  this->ends.settle();
  EXPECT_EQ(this->transport().read(), "third");
  EXPECT_EQ(this->transport().read(), "");
}

TYPED_TEST_P(TransportContract, WaitReturnsAsSoonAsDataArrives) {
  const std::int64_t start = this->now();
  this->ends.deliver("ok", contract::kArrivalMs);
  EXPECT_TRUE(this->transport().waitForData(start + contract::kLongDeadlineMs));
  const std::int64_t elapsed = this->now() - start;
  EXPECT_GE(elapsed, contract::kArrivalMs);
  EXPECT_LE(elapsed, contract::kArrivalMs + this->ends.slackMs());
  EXPECT_EQ(this->receive(2), "ok");
}

TYPED_TEST_P(TransportContract, WaitReturnsAtItsDeadlineWhenNothingComes) {
  const std::int64_t start = this->now();
  EXPECT_FALSE(this->transport().waitForData(start + contract::kWaitMs));
  const std::int64_t elapsed = this->now() - start;
  EXPECT_GE(elapsed, contract::kWaitMs);
  EXPECT_LE(elapsed, contract::kWaitMs + this->ends.slackMs());
  EXPECT_EQ(this->transport().read(), "");
}

TYPED_TEST_P(TransportContract, DataAlreadyWaitingAnswersAtOnceEvenPastTheDeadline) {
  this->ends.deliver("x", 0);
  this->ends.settle();
  const std::int64_t start = this->now();
  EXPECT_TRUE(this->transport().waitForData(start - 1));
  EXPECT_LE(this->now() - start, this->ends.slackMs());
  EXPECT_EQ(this->transport().read(), "x");
  // Nothing left, and the deadline has passed: no wait at all.
  EXPECT_FALSE(this->transport().waitForData(this->now() - 1));
  EXPECT_LE(this->now() - start, this->ends.slackMs());
}

REGISTER_TYPED_TEST_SUITE_P(TransportContract, SentBytesReachTheFarEndUnchanged,
                            ReceivedBytesArriveUnchanged,
                            ReadGivesEverythingSinceTheLastReadThenNothing,
                            WaitReturnsAsSoonAsDataArrives,
                            WaitReturnsAtItsDeadlineWhenNothingComes,
                            DataAlreadyWaitingAnswersAtOnceEvenPastTheDeadline);

}  // namespace orv::test
