#pragma once

#include <cstdint>

#include "link/Clock.h"

namespace orv::sim {

// A clock that moves only when somebody waits on it: a 2000 ms time-out costs nothing and
// every wait is exact.
class VirtualClock : public Clock {
 public:
  explicit VirtualClock(std::int64_t startMs = 0) : nowMs_(startMs) {}

  std::int64_t nowMs() override { return nowMs_; }
  void sleepMs(std::int64_t ms) override {
    if (ms > 0) nowMs_ += ms;
  }
  void processEvents() override {}

  void advanceMs(std::int64_t ms) { sleepMs(ms); }

 private:
  std::int64_t nowMs_;
};

}  // namespace orv::sim
