#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "link/Clock.h"
#include "link/Transport.h"

namespace orv {
class SerialTransport;
namespace sim {
class SimBus;
class SimTransport;
}  // namespace sim

// The ports the program can talk through: serial ports 1 to 8 and, as one more entry, the
// built-in simulated bus. One of them is open at a time.
class BusPorts {
 public:
  static constexpr int kSimulatedPort = 9;

  explicit BusPorts(Clock& clock);
  ~BusPorts();

  // The installation the simulated bus loads (empty: the demo installation).
  void setSimulatedInstallation(const QString& file) { installation_ = file; }
  // Replaces how serial ports are probed (tests).
  void setSerialProbe(std::function<bool(int)> probe) { probe_ = std::move(probe); }

  // Can port n be opened? (It is opened and closed again at once.)
  bool probe(int n);

  struct OpenError {
    int number = 0;
    std::string description;
  };
  // Opens port n, closing the open one first. Nothing on success.
  std::optional<OpenError> open(int n);
  void close();
  bool isOpen() const { return current_ != 0; }
  int current() const { return current_; }
  Transport* transport();
  // The simulated bus while it is the open port.
  sim::SimBus* simulatedBus() { return current_ == kSimulatedPort ? simBus_.get() : nullptr; }

  void setParityCheck(bool on);
  void setLineEventHandler(std::function<void(const std::string&)> handler);

 private:
  Clock& clock_;
  QString installation_;
  std::function<bool(int)> probe_;
  std::unique_ptr<SerialTransport> serial_;
  std::unique_ptr<sim::SimBus> simBus_;
  std::string simFile_;  // the installation the simulated bus was loaded from
  std::unique_ptr<sim::SimTransport> simTransport_;
  int current_ = 0;
  bool parityCheck_ = true;
  std::function<void(const std::string&)> lineEvent_;
};

}  // namespace orv
