#pragma once

#include <cstdint>

namespace orv {

// The millisecond clock of the link. The program uses the real steady clock; tests use a
// virtual clock on which a 2000 ms time-out costs nothing.
class Clock {
 public:
  virtual ~Clock() = default;

  virtual std::int64_t nowMs() = 0;

  // Waits the given time without letting other events run.
  virtual void sleepMs(std::int64_t ms) = 0;

  // Lets pending events of the host run (the ui processes its event queue; tests do nothing).
  virtual void processEvents() {}
};

}  // namespace orv
