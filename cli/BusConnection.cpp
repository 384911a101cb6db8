/*
 * Builds the BusConnection that openBus hands out, choosing among a serial port, the simulated bus
 * and two relay clients by the connection's kind. Each connection class owns a QtClock and a
 * transport that receives that clock at construction, so the clock is declared first and is built
 * before the transport. open reports a failure through the error string, and openBus then returns
 * null and discards the half-opened object. The serial connection forwards line events and data
 * notifications; the datagram and HTTP connections keep the base defaults for those and report
 * their own transport mode.
 */
#include "BusConnection.h"

#include <QHostInfo>

#include "link/RelayMessages.h"
#include "platform/DatagramTransport.h"
#include "platform/HttpTransport.h"
#include "platform/QtClock.h"
#include "platform/SerialPortNames.h"
#include "platform/SerialTransport.h"

namespace orv::cli {
namespace {

class SerialConnection : public BusConnection {
 public:
  SerialConnection() : transport_(clock_) {}
  // The error names the device path and appends the transport's own error text, so the message
  // tells which device failed and why.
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
  // Returns true because the serial transport does signal received bytes, so the caller needs no
  // polling timer for this bus.
  bool onData(std::function<void()> handler) override {
    transport_.setDataHandler(std::move(handler));
    return true;
  }

 private:
  QtClock clock_;
  SerialTransport transport_;
};

// How long the client offers the test message before it gives up on the serving program. A
// serving program keeps its last client until that client has been silent for the link watch,
// so a command that follows another one (from a new port) is taken only after it.
constexpr int kHandshakeLimitMs = kLinkWatchMs + 3000;

class DatagramConnection : public BusConnection {
 public:
  DatagramConnection() : transport_(clock_) {}
  // Opens the local sockets first and only then offers the test message. A TransportError thrown
  // during the handshake becomes the error text; a handshake that runs out of time without an
  // answer gets the message naming the host and output port.
  bool open(const Connection& c, std::string& error) {
    const QString host = QString::fromStdString(c.host);
    if (!transport_.open(host, static_cast<quint16>(c.outputPort),
                         static_cast<quint16>(c.inputPort))) {
      error = "cannot open the datagram relay: " + transport_.errorText().toStdString();
      return false;
    }
    try {
      // The deadline is absolute: the clock's current time plus kHandshakeLimitMs, taken when the
      // handshake starts.
      if (transport_.handshake(QHostInfo::localHostName().toStdString(), c.host,
                               clock_.nowMs() + kHandshakeLimitMs))
        return true;
    } catch (const TransportError& e) {
      error = std::string("the datagram relay failed: ") + e.what();
      return false;
    }
    error = "the relay server at " + c.host + ":" + std::to_string(c.outputPort) +
            " did not answer the test message";
    return false;
  }
  Clock& clock() override { return clock_; }
  Transport& transport() override { return transport_; }
  TransportMode mode() const override { return TransportMode::Datagram; }

 private:
  QtClock clock_;
  DatagramTransport transport_;
};

class HttpConnection : public BusConnection {
 public:
  explicit HttpConnection(const std::string& url) : transport_(clock_) {
    transport_.setRelayUrl(url);
  }
  // A relay that cannot be reached or refuses the access key fails the command at once, with
  // one clear message, instead of every exchange failing in turn.
  bool open(std::string& error) { return transport_.checkRelay(error); }
  Clock& clock() override { return clock_; }
  Transport& transport() override { return transport_; }
  TransportMode mode() const override { return TransportMode::Http; }

 private:
  QtClock clock_;
  HttpTransport transport_;
};

}  // namespace

std::unique_ptr<BusConnection> openSimulatedBus(const std::string& installation,
                                                std::string& error);

// Device and Port share one path. A port number is first mapped to a device name, and an empty
// name means there is no such port: --port 7 then gives "there is no serial port 7".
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
    case Connection::Kind::Udp: {
      auto bus = std::make_unique<DatagramConnection>();
      if (!bus->open(connection, error)) return nullptr;
      return bus;
    }
    case Connection::Kind::Http: {
      auto bus = std::make_unique<HttpConnection>(connection.url);
      if (!bus->open(error)) return nullptr;
      return bus;
    }
    // Kind None reaches the "no connection" error after the switch.
    case Connection::Kind::None:
      break;
  }
  error = "no connection";
  return nullptr;
}

}  // namespace orv::cli
