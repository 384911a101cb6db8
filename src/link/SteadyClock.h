#pragma once

#include "link/Clock.h"

namespace orv {

// The real millisecond clock (monotonic). Sleeping blocks the thread.
class SteadyClock : public Clock {
 public:
  std::int64_t nowMs() override;
  void sleepMs(std::int64_t ms) override;
};

}  // namespace orv
