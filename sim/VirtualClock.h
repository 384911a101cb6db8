#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "link/Clock.h"

namespace orv::sim {

// A clock that moves only when somebody waits on it: a 2000 ms time-out costs nothing and
// every wait is exact. It counts the times the host's events were let run and can stand in for
// the host there (a timer or a click arriving while the link waits).
class VirtualClock : public Clock {
 public:
  explicit VirtualClock(std::int64_t startMs = 0) : nowMs_(startMs) {}

  std::int64_t nowMs() override { return nowMs_; }
  void sleepMs(std::int64_t ms) override {
    if (ms > 0) nowMs_ += ms;
  }
  void processEvents() override {
    ++eventRuns_;
    if (onEvents_) onEvents_();
  }

  void advanceMs(std::int64_t ms) { sleepMs(ms); }
  // Moves the clock forward to timeMs; a time already passed leaves it where it is.
  void advanceTo(std::int64_t timeMs) { sleepMs(timeMs - nowMs_); }

  // How often pending events were let run.
  int eventRuns() const { return eventRuns_; }
  // Runs whenever pending events are let run.
  void onEvents(std::function<void()> events) { onEvents_ = std::move(events); }

 private:
  std::int64_t nowMs_;
  int eventRuns_ = 0;
  std::function<void()> onEvents_;
};

}  // namespace orv::sim
