#include "BusConnection.h"

namespace orv::cli {

// Filled in once the simulated bus library lands.
std::unique_ptr<BusConnection> openSimulatedBus(const std::string&, std::string& error) {
  error = "the simulated bus is not available yet";
  return nullptr;
}

}  // namespace orv::cli
