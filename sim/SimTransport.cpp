#include "SimTransport.h"

#include <algorithm>

namespace orv::sim {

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
