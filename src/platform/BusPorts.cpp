#include "platform/BusPorts.h"

#include <QCoreApplication>

#include "SimBus.h"
#include "SimTransport.h"
#include "platform/SerialPortNames.h"
#include "platform/SerialTransport.h"

namespace orv {

namespace {

// The folder of the running program, where the demo installation lies beside it.
std::string programFolder() {
  return QCoreApplication::instance() ? QCoreApplication::applicationDirPath().toStdString()
                                      : std::string();
}

}  // namespace

BusPorts::BusPorts(Clock& clock) : clock_(clock) {}
BusPorts::~BusPorts() = default;

bool BusPorts::probe(int n) {
  if (n == kSimulatedPort) return true;
  if (probe_) return probe_(n);
  const QString device = serialPortDevice(n);
  return !device.isEmpty() && SerialTransport::probe(device);
}

std::optional<BusPorts::OpenError> BusPorts::open(int n) {
  close();
  if (n == kSimulatedPort) {
    const std::string file = installation_.isEmpty() ? sim::demoInstallationPath(programFolder())
                                                     : installation_.toStdString();
    // The simulated modules keep what was written to them while the program runs, also when
    // the port is closed and opened again (a reload, another port and back).
    if (!simBus_ || simFile_ != file) {
      auto bus = std::make_unique<sim::SimBus>();
      std::string error;
      if (!bus->load(file, &error)) return OpenError{53, file + ": " + error};
      simBus_ = std::move(bus);
      simFile_ = file;
    }
    simTransport_ = std::make_unique<sim::SimTransport>(*simBus_, clock_);
    current_ = n;
    return std::nullopt;
  }
  const QString device = serialPortDevice(n);
  if (device.isEmpty()) return OpenError{2, "There is no serial port " + std::to_string(n) + "."};
  auto port = std::make_unique<SerialTransport>(clock_);
  port->setParityCheck(parityCheck_);
  if (lineEvent_) port->setLineEventHandler(lineEvent_);
  if (!port->open(device)) return OpenError{port->errorNumber(), port->errorText().toStdString()};
  serial_ = std::move(port);
  current_ = n;
  return std::nullopt;
}

void BusPorts::close() {
  if (serial_) serial_->close();
  serial_.reset();
  simTransport_.reset();
  current_ = 0;
}

Transport* BusPorts::transport() {
  if (serial_) return serial_.get();
  return simTransport_.get();
}

void BusPorts::setParityCheck(bool on) {
  parityCheck_ = on;
  if (serial_) serial_->setParityCheck(on);
}

void BusPorts::setLineEventHandler(std::function<void(const std::string&)> handler) {
  lineEvent_ = std::move(handler);
  if (serial_) serial_->setLineEventHandler(lineEvent_);
}

}  // namespace orv
