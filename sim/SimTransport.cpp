/*
 * Connects SimBus to the link's Transport. connect hands out a SimTransport on the given clock.
 * The factory loads an installation into a new bus and gives null when loading fails. Each
 * transport call first refuses a closed port, then passes the clock's time in microseconds on to
 * the bus.
 */
#include "SimTransport.h"

#include <algorithm>

namespace orv::sim {

std::unique_ptr<Transport> SimBus::connect(Clock& clock) {
  return std::make_unique<SimTransport>(*this, clock);
}

InProcessBusFactory simulatedBusFactory() {
  return [](const std::string& installation, std::string* error) -> std::unique_ptr<InProcessBus> {
    auto bus = std::make_unique<SimBus>();
    if (!bus->load(installation, error)) return nullptr;
    return bus;
  };
}

void SimTransport::refuseWhenClosed() const {
  if (bus_.portClosed())
    throw TransportError(kPortClosedError, "Operation valid only when the port is open");
}

void SimTransport::send(const std::string& bytes) {
  refuseWhenClosed();
  bus_.receive(bytes, nowUs());
}

std::string SimTransport::read() {
  refuseWhenClosed();
  return bus_.takeDue(nowUs());
}

// Loops until a byte is due or the deadline passes. Each sleep lasts at least 1 ms, so a real
// clock never spins. For example, a next byte at 2500 µs wakes the loop at 3 ms.
bool SimTransport::waitForData(std::int64_t deadlineMs) {
  refuseWhenClosed();
  for (;;) {
    if (bus_.hasDue(nowUs())) return true;
    const std::int64_t now = clock_.nowMs();
    if (now >= deadlineMs) return false;
    std::int64_t wakeMs = deadlineMs;
    if (const auto next = bus_.nextByteUs()) {
      // The millisecond in which the next byte has arrived.
      wakeMs = std::min(wakeMs, (*next + 999) / 1000);
    }
    clock_.sleepMs(std::max<std::int64_t>(wakeMs - now, 1));
  }
}

int SimTransport::addFault(const Fault& fault) {
  return bus_.addFault(fault, nowUs());
}

}  // namespace orv::sim
