#pragma once

#include "link/SteadyClock.h"

namespace orv {

// The program's clock: the steady millisecond clock, with the event hook wired to Qt's event
// queue so that the waits that are allowed to let events run keep the windows alive.
class QtClock : public SteadyClock {
 public:
  // Runs the pending events of the application; does nothing before the application object
  // exists (command-line tools and tests without one).
  void processEvents() override;
};

}  // namespace orv
