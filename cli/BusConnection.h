#pragma once

#include <functional>
#include <memory>
#include <string>

#include "CliOptions.h"
#include "link/Clock.h"
#include "link/Link.h"
#include "link/Transport.h"

namespace orv::cli {

// An open way to the bus: a serial port, the in-process simulated bus or a relay client, with
// its clock.
class BusConnection {
 public:
  virtual ~BusConnection() = default;
  virtual Clock& clock() = 0;
  virtual Transport& transport() = 0;
  // Line events of a serial port, for the monitor; the simulated bus has none.
  virtual void onLineEvent(std::function<void(const std::string&)>) {}
  // Called from the event loop when received bytes are waiting; false when the bus has no such
  // notification (the caller then looks for bytes on a timer).
  virtual bool onData(std::function<void()>) { return false; }
  // The link's transport mode for this connection.
  virtual TransportMode mode() const { return TransportMode::Serial; }
};

// Opens the connection the options name; nothing (and the reason in `error`) on failure.
std::unique_ptr<BusConnection> openBus(const Connection& connection, std::string& error);

}  // namespace orv::cli
