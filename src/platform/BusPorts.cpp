/*
 * Owns whichever port is open (a numbered serial port, the named device or the simulated bus) and
 * gives the link one Line transport that forwards to it. When an operation throws TransportError,
 * Line asks openPortGone whether the port vanished. If it did, loseOpenPort closes the port,
 * records it in lost_, and the error is rethrown with the port's name added. Numbered ports get
 * their devices from a list read on first use and renumbered by refreshDevices. The simulated bus
 * survives closes and is rebuilt only when its installation file changes.
 */
#include "platform/BusPorts.h"

#include <QCoreApplication>
#include <QDir>

#include "platform/ProgramFiles.h"
#include "platform/SerialTransport.h"

namespace orv {

// The link's side of the ports: the open port's transport, or a silent line.
class BusPorts::Line : public Transport {
 public:
  Line(BusPorts& ports, Clock& clock) : ports_(ports), clock_(clock) {}

  void send(const std::string& bytes) override {
    run([&](Transport& t) { t.send(bytes); });
  }

  std::string read() override {
    std::string out;
    run([&](Transport& t) { out = t.read(); });
    return out;
  }

  bool waitForData(std::int64_t deadlineMs) override {
    bool got = false;
    // run is false only with no port open, and then got stays false.
    if (!run([&](Transport& t) { got = t.waitForData(deadlineMs); })) {
      // Nothing can come on a silent line: the wait lasts until its deadline.
      if (const std::int64_t left = deadlineMs - clock_.nowMs(); left > 0) clock_.sleepMs(left);
    }
    return got;
  }

  std::string identity() const override {
    Transport* port = ports_.openTransport();
    return port ? port->identity() : std::string();
  }

 private:
  // Runs the operation on the open port; false when no port is open.
  template <typename Operation>
  bool run(Operation operation) {
    Transport* port = ports_.openTransport();
    if (!port) return false;
    try {
      operation(*port);
    } catch (const TransportError& e) {
      // A refusal from a port that is still open passes through unchanged. Only a vanished port is
      // closed, so the loss fails this one operation and later calls meet a silent line.
      if (!ports_.openPortGone()) throw;
      throw TransportError(e.number(), ports_.loseOpenPort(e.what()));
    }
    return true;
  }

  BusPorts& ports_;
  Clock& clock_;
};

// Line keeps references to this object and to the clock.
BusPorts::BusPorts(Clock& clock) : clock_(clock), line_(std::make_unique<Line>(*this, clock)) {}
BusPorts::~BusPorts() = default;

void BusPorts::refreshDevices() {
  // A test list replaces the system's. The paths and the setting lookup decide which device each
  // numbered port gets.
  systemDevices_ = deviceList_ ? deviceList_() : systemSerialPorts();
  QStringList paths;
  for (const SerialDevice& d : systemDevices_) paths << d.path;
  portDevices_ = serialPortDevices(paths, settingLookup_);
  devicesKnown_ = true;
}

void BusPorts::ensureDevices() {
  if (!devicesKnown_) refreshDevices();
}

QString BusPorts::devicePath(int n) {
  if (n == kDevicePort) return device_;
  if (n < 1 || n > kSerialPortCount) return {};
  ensureDevices();
  // Port 3 reads entry 2. value() gives an empty string when fewer devices were numbered.
  return portDevices_.value(n - 1);
}

QString BusPorts::menuText(int n) {
  if (n == kSimulatedPort) return QStringLiteral("Simulated bus");
  const QString path = devicePath(n);
  QString description;
  for (const SerialDevice& d : systemDevices_) {
    // Windows reports "\\.\COM3" for the port named COM3.
    if (d.path == path || d.path.endsWith(u'\\' + path)) description = d.description;
  }
  if (n == kDevicePort) return serialDeviceMenuName(path, description);
  // A numbered port without a device shows as "Com4" and the like. The device port's entry above
  // has no accelerator number.
  if (path.isEmpty()) return QStringLiteral("Com%1").arg(n);
  return QStringLiteral("&%1  ").arg(n) + serialDeviceMenuName(path, description);
}

bool BusPorts::probe(int n) {
  if (n == kSimulatedPort) return static_cast<bool>(simFactory_);
  // The test probe covers numbered ports only. The device port always tries its real device.
  if (probe_ && n != kDevicePort) return probe_(n);
  const QString device = devicePath(n);
  return !device.isEmpty() && SerialTransport::probe(device);
}

std::optional<BusPorts::OpenError> BusPorts::open(int n) {
  close();
  // Opening always closes the current port and forgets any lost one, even when this open then
  // fails.
  lost_ = 0;
  if (n == kSimulatedPort) {
    if (!simFactory_) return OpenError{2, "There is no simulated bus."};
    // The demo installation lies beside the program or in its installation's data folder; a
    // program without one has no demo.
    QString folder = programFolder_;
    if (folder.isEmpty() && QCoreApplication::instance())
      folder = QCoreApplication::applicationDirPath();
    const std::string file = installation_.isEmpty()
                                 ? programDataFile(folder, kDemoInstallation).toStdString()
                                 : installation_.toStdString();
    // The simulated modules keep what was written to them while the program runs, also when
    // the port is closed and opened again (a reload, another port and back).
    if (!simBus_ || simFile_ != file) {
      std::string error;
      std::unique_ptr<InProcessBus> bus = simFactory_(file, &error);
      // A failed load keeps the previous bus and simFile_, but the port is already closed.
      if (!bus) return OpenError{53, file + ": " + error};
      simBus_ = std::move(bus);
      simFile_ = file;
    }
    // Each open makes a new connection to the kept bus.
    simTransport_ = simBus_->connect(clock_);
    current_ = n;
    return std::nullopt;
  }
  const QString device = devicePath(n);
  if (device.isEmpty()) {
    if (n == kDevicePort) return OpenError{2, "No serial device was named."};
    return OpenError{2, "There is no serial port " + std::to_string(n) + "."};
  }
  auto port = std::make_unique<SerialTransport>(clock_);
  // The stored parity setting and handler are applied before the port opens.
  port->setParityCheck(parityCheck_);
  if (lineEvent_) port->setLineEventHandler(lineEvent_);
  // On failure the new port is dropped, and current_ stays 0 from close().
  if (!port->open(device))
    return OpenError{port->errorNumber(),
                     port->errorText().toStdString() + " (" + device.toStdString() + ")"};
  serial_ = std::move(port);
  current_ = n;
  return std::nullopt;
}

void BusPorts::close() {
  if (serial_) serial_->close();
  serial_.reset();
  simTransport_.reset();
  // current_ 0 makes isOpen false. lost_ is untouched here, so loseOpenPort can set it after
  // closing.
  current_ = 0;
}

Transport* BusPorts::transport() {
  return line_.get();
}

Transport* BusPorts::openTransport() {
  if (serial_) return serial_.get();
  return simTransport_.get();
}

bool BusPorts::openPortGone() const {
  // A serial port counts as gone once it reports itself not open. The simulated one counts as gone
  // when its bus says its port was closed.
  if (serial_) return !serial_->isOpen();
  return simTransport_ && simBus_ && simBus_->portClosed();
}

std::string BusPorts::loseOpenPort(const std::string& description) {
  const int port = current_;
  // The name is taken before close(), while current_ still names the port. For example, "&2  name"
  // becomes "2 name".
  const std::string name = menuText(port).remove(u'&').simplified().toStdString();
  close();
  lost_ = port;
  return description + " (" + name + ")";
}

void BusPorts::setParityCheck(bool on) {
  parityCheck_ = on;
  // Kept for ports opened later and passed to the open serial port now. The simulated bus is not
  // given it.
  if (serial_) serial_->setParityCheck(on);
}

void BusPorts::setLineEventHandler(std::function<void(const std::string&)> handler) {
  lineEvent_ = std::move(handler);
  if (serial_) serial_->setLineEventHandler(lineEvent_);
}

}  // namespace orv
