// The simulated bus in this process keeps the contract of every transport, on the virtual
// clock.
#include "SimBus.h"
#include "SimTransport.h"
#include "VirtualClock.h"
#include "support/TransportContract.h"

namespace orv::test {
namespace {

// The far end is the bus itself, with no module on it to answer; the clock starts far from
// zero so that deadlines are seen to be times of the clock, not spans.
class SimBusEnds : public TransportEnds {
 public:
  bool ok() const override { return true; }
  Transport& transport() override { return transport_; }
  Clock& clock() override { return clock_; }
  void deliver(const std::string& bytes, std::int64_t afterMs) override {
    bus_.sendToHost(bytes, (clock_.nowMs() + afterMs) * 1000);
  }
  void settle() override {}
  std::string farEndReceived(std::size_t) override {
    std::string bytes = bus_.receivedBytes();
    bus_.clearReceived();
    return bytes;
  }
  std::int64_t slackMs() const override { return 0; }

 private:
  sim::VirtualClock clock_{3'600'000};
  sim::SimBus bus_;
  sim::SimTransport transport_{bus_, clock_};
};

INSTANTIATE_TYPED_TEST_SUITE_P(SimulatedBus, TransportContract, SimBusEnds);

}  // namespace
}  // namespace orv::test
