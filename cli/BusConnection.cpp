#include "BusConnection.h"

#include "platform/QtClock.h"
#include "platform/SerialPortNames.h"
#include "platform/SerialTransport.h"

namespace orv::cli {
namespace {

class SerialConnection : public BusConnection {
 public:
  SerialConnection() : transport_(clock_) {}
  bool open(const QString& device, std::string& error) {
    if (transport_.open(device)) return true;
    error = "cannot open " + device.toStdString() + ": " + transport_.errorText().toStdString();
    return false;
  }
  Clock& clock() override { return clock_; }
  Transport& transport() override { return transport_; }
  void onLineEvent(std::function<void(const std::string&)> handler) override {
    transport_.setLineEventHandler(std::move(handler));
  }

 private:
  QtClock clock_;
  SerialTransport transport_;
};

}  // namespace

std::unique_ptr<BusConnection> openSimulatedBus(const std::string& installation,
                                                std::string& error);

std::unique_ptr<BusConnection> openBus(const Connection& connection, std::string& error) {
  switch (connection.kind) {
    case Connection::Kind::Device:
    case Connection::Kind::Port: {
      QString device = QString::fromStdString(connection.device);
      if (connection.kind == Connection::Kind::Port) {
        device = serialPortDevice(connection.port);
        if (device.isEmpty()) {
          error = "there is no serial port " + std::to_string(connection.port);
          return nullptr;
        }
      }
      auto bus = std::make_unique<SerialConnection>();
      if (!bus->open(device, error)) return nullptr;
      return bus;
    }
    case Connection::Kind::Simulate:
      return openSimulatedBus(connection.installation, error);
    case Connection::Kind::None:
      break;
  }
  error = "no connection";
  return nullptr;
}

}  // namespace orv::cli
