/*
 * Opens the simulated bus for the command-line tool. A SimConnection owns a steady clock, the
 * simulated bus and a transport built over both, and it prints the bus's notices on standard
 * error. openSimulatedBus builds one, loads the installation and returns nothing, with the error
 * set, when the load fails.
 */
#include "BusConnection.h"

#include <iostream>

#include "BusCommands.h"
#include "SimBus.h"
#include "SimTransport.h"
#include "link/SteadyClock.h"
#include "scan/DataFolders.h"

namespace orv::cli {
namespace {

// The simulated bus in this process, on the real clock.
class SimConnection : public BusConnection {
 public:
  // The members are declared clock_, bus_, transport_, so both already exist when the transport is
  // built from them.
  SimConnection() : transport_(bus_, clock_) {
    bus_.setNoticeSink(
        [](const std::string& notice) { std::cerr << "orv-cli: " << printable(notice) << "\n"; });
  }
  bool load(const std::string& installation, std::string& error) {
    const std::string path = installation.empty() ? orv::demoInstallationPath() : installation;
    if (bus_.load(path, &error)) return true;
    // The reason names the file already.
    error = "cannot load " + (error.empty() ? path : error);
    return false;
  }
  Clock& clock() override { return clock_; }
  Transport& transport() override { return transport_; }

 private:
  SteadyClock clock_;
  sim::SimBus bus_;
  sim::SimTransport transport_;
};

}  // namespace

std::unique_ptr<BusConnection> openSimulatedBus(const std::string& installation,
                                                std::string& error) {
  auto bus = std::make_unique<SimConnection>();
  if (!bus->load(installation, error)) return nullptr;
  return bus;
}

}  // namespace orv::cli
