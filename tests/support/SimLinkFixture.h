#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "SimBus.h"
#include "SimTransport.h"
#include "VirtualClock.h"
#include "link/Link.h"
#include "support/RecordingObserver.h"
#include "support/ScriptedPrompt.h"

namespace orv::test {

// The simulated bus in this process on the virtual clock, holding the demo installation, with
// a link talking to it through the bus's transport: a 2000 ms time-out costs nothing and every
// wait is exact. The helpers below talk to the bus directly, as the link would.
class SimLinkFixture : public ::testing::Test {
 protected:
  SimLinkFixture();

  // Sends the bytes and returns everything that arrives within the wait.
  std::string exchange(const std::string& bytes, std::int64_t waitMs = 100);
  // A module command framed as the link frames it; returns the answer.
  std::string command(const std::string& text);
  // The answer data of a module command (between STX and ETB ETX); "<no answer>" without one.
  std::string answerData(const std::string& text);

  sim::VirtualClock clock;
  sim::SimBus bus;
  sim::SimTransport transport{bus, clock};
  ScriptedPrompt prompt{&clock};
  RecordingObserver observer;
  Link link{clock, prompt, observer};
};

}  // namespace orv::test
