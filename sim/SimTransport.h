#pragma once

#include <cstdint>

#include "SimBus.h"
#include "link/Clock.h"
#include "link/Transport.h"

namespace orv::sim {

// The error number a closed simulated port reports (the serial control's "port not open").
inline constexpr int kPortClosedError = 8018;

// The simulated bus as the link's transport, in the same process, on any clock: with a
// virtual clock waits advance time exactly to the next byte; with a real one they sleep.
class SimTransport : public Transport {
 public:
  SimTransport(SimBus& bus, Clock& clock) : bus_(bus), clock_(clock) {}

  void send(const std::string& bytes) override;
  std::string read() override;
  bool waitForData(std::int64_t deadlineMs) override;
  std::string identity() const override { return "simulated bus"; }

  SimBus& bus() { return bus_; }
  // Adds a fault starting now on this transport's clock.
  int addFault(const Fault& fault);

 private:
  void refuseWhenClosed() const;
  std::int64_t nowUs() { return clock_.nowMs() * 1000; }

  SimBus& bus_;
  Clock& clock_;
};

}  // namespace orv::sim
