#pragma once

#include <gtest/gtest.h>

#include <string>

#include "SimBus.h"
#include "SimTransport.h"
#include "VirtualClock.h"
#include "link/Frame.h"

namespace orv::sim::test {

inline const std::string kDemoFile = demoInstallationPath();

// Serial numbers of the demo installation.
inline const std::string kRelay = "10231";    // QVR637 1.11, bank 0, addresses 1-6
inline const std::string kDimmer2 = "20533";  // QVD259, bank 1, addresses 2 and 3
inline const std::string kClimate = "60044";  // QVM147
inline const std::string kAmplifier = "70015";
inline const std::string kDali = "80310";  // QVF162, bank 3
inline const std::string kIr = "90120";    // QVW281
inline const std::string kUnit = "95001";  // QVE154 2.00

// The demo installation on a virtual clock, with helpers that talk to it as the link does.
class SimFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(bus.load(kDemoFile, &error)) << error;
  }

  // Sends the bytes and returns everything that arrives within the wait.
  std::string exchange(const std::string& bytes, std::int64_t waitMs = 100) {
    transport.send(bytes);
    const std::int64_t deadline = clock.nowMs() + waitMs;
    std::string got;
    while (transport.waitForData(deadline)) got += transport.read();
    return got;
  }
  // A module command framed as the link frames it; returns the answer.
  std::string command(const std::string& text) { return exchange(frameModuleBody(text)); }
  // The answer data of a module command (between STX and ETB ETX).
  std::string answerData(const std::string& text) {
    const std::string answer = command(text);
    const auto stx = answer.find(STX);
    if (stx == std::string::npos || answer.size() < stx + 3) return "<no answer>";
    return answer.substr(stx + 1, answer.size() - stx - 3);
  }

  VirtualClock clock;
  SimBus bus;
  SimTransport transport{bus, clock};
};

}  // namespace orv::sim::test
