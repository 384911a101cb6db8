#pragma once

#include <functional>
#include <memory>
#include <string>

#include "CliOptions.h"
#include "link/Clock.h"
#include "link/Transport.h"

namespace orv::cli {

// An open way to the bus: a serial port or the in-process simulated bus, with its clock.
class BusConnection {
 public:
  virtual ~BusConnection() = default;
  virtual Clock& clock() = 0;
  virtual Transport& transport() = 0;
  // Line events of a serial port, for the monitor; the simulated bus has none.
  virtual void onLineEvent(std::function<void(const std::string&)>) {}
};

// Opens the connection the options name; nothing (and the reason in `error`) on failure.
std::unique_ptr<BusConnection> openBus(const Connection& connection, std::string& error);

}  // namespace orv::cli
