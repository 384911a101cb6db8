#pragma once

#include <functional>
#include <memory>
#include <string>

#include "link/Clock.h"
#include "link/Transport.h"

namespace orv {

// A module bus that lives in this process (the simulated bus). The port list opens it like a
// device through a factory that whoever builds the session hands in, so the port list needs
// nothing of the bus but this.
class InProcessBus {
 public:
  virtual ~InProcessBus() = default;

  // A connection for one opening of the port, on the given clock. The bus outlives it and keeps
  // what was written to its modules.
  virtual std::unique_ptr<Transport> connect(Clock& clock) = 0;
  // Has a fault closed the port?
  virtual bool portClosed() const = 0;
};

// Makes the bus of the installation file; nullptr and the reason in *error when it cannot.
using InProcessBusFactory = std::function<std::unique_ptr<InProcessBus>(
    const std::string& installation, std::string* error)>;

}  // namespace orv
