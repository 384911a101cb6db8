#include "platform/SerialTransport.h"

#include <QSerialPort>
#include <algorithm>
#include <climits>

#include "link/Frame.h"
#include "link/SerialEvents.h"
#include "platform/SerialLine.h"

namespace orv {

namespace {

// How long a frame may take to leave the port: far more than its time on the line at 19200
// baud (about 0.6 ms a character), so only a stuck port runs into it.
constexpr int kWriteBaseMs = 1000;
constexpr int kWritePerByteMs = 2;

// When Qt's wait fails for a reason other than its time-out, wait this long before asking
// again, so a port in trouble cannot make the wait spin.
constexpr std::int64_t kRetryAfterFailureMs = 20;

// Errors that belong to opening or to calls on a closed port (reported to the caller, not as
// line events), and the time-out of a wait, which is how an empty line looks.
bool isLineEvent(QSerialPort::SerialPortError error) {
  switch (error) {
    case QSerialPort::NoError:
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::PermissionError:
    case QSerialPort::OpenError:
    case QSerialPort::NotOpenError:
    case QSerialPort::TimeoutError:
      return false;
    default:
      return true;
  }
}

}  // namespace

SerialTransport::SerialTransport(Clock& clock) : clock_(clock), port_(new QSerialPort) {
  QObject::connect(port_.get(), &QSerialPort::errorOccurred, port_.get(),
                   [this](QSerialPort::SerialPortError error) { onPortError(error); });
  QObject::connect(port_.get(), &QSerialPort::readyRead, port_.get(), [this] {
    if (dataHandler_) dataHandler_();
  });
  // Qt rewrites the terminal's input flags whenever a line setting changes; put the parity
  // marking back each time.
  const auto remark = [this] { enableParityMarking(); };
  QObject::connect(port_.get(), &QSerialPort::baudRateChanged, port_.get(), remark);
  QObject::connect(port_.get(), &QSerialPort::dataBitsChanged, port_.get(), remark);
  QObject::connect(port_.get(), &QSerialPort::parityChanged, port_.get(), remark);
  QObject::connect(port_.get(), &QSerialPort::stopBitsChanged, port_.get(), remark);
  QObject::connect(port_.get(), &QSerialPort::flowControlChanged, port_.get(), remark);
}

SerialTransport::~SerialTransport() {
  close();
}

bool SerialTransport::open(const QString& device) {
  close();
  errorText_.clear();
  errorNumber_ = 0;
  device_ = device;
  port_->setPortName(device);
  applyLineSettings();
  if (!port_->open(QIODevice::ReadWrite)) {
    errorText_ = port_->errorString();
    errorNumber_ = static_cast<int>(port_->error());
    return false;
  }
  // Qt applies the stored settings while opening, clearing the marking again.
  enableParityMarking();
  requestLowLatency();
  return true;
}

void SerialTransport::close() {
  if (port_->isOpen()) port_->close();
  decoder_.reset();
  received_.clear();
  lost_ = false;
}

bool SerialTransport::isOpen() const {
  return port_->isOpen();
}

void SerialTransport::setParityCheck(bool on) {
  parityCheck_ = on;
  serialline::parityCheckChanged(*port_, on);
}

void SerialTransport::applyLineSettings() {
  port_->setBaudRate(kBaudRate);
  port_->setDataBits(QSerialPort::Data8);
  port_->setParity(QSerialPort::EvenParity);
  port_->setStopBits(QSerialPort::OneStop);
  port_->setFlowControl(QSerialPort::NoFlowControl);
}

// Without it a damaged character would vanish without a trace (see SerialLine.h).
void SerialTransport::enableParityMarking() {
  serialline::markDamagedCharacters(*port_, parityCheck_);
}

void SerialTransport::requestLowLatency() {
  serialline::requestLowLatency(*port_);
}

void SerialTransport::onPortError(int error) {
  const auto e = static_cast<QSerialPort::SerialPortError>(error);
  if (!isLineEvent(e)) return;
  // A vanished device keeps signalling; the port is closed as soon as Qt's call returns, and
  // later calls report a closed port.
  if (e == QSerialPort::ResourceError || (e == QSerialPort::ReadError && hungUp())) lost_ = true;
  report(serialEventText(SerialEvent::Other, error));
}

bool SerialTransport::hungUp() const {
  return serialline::hungUp(*port_);
}

void SerialTransport::report(const std::string& eventText) {
  if (lineEvent_) lineEvent_(eventText);
}

void SerialTransport::requireOpen() const {
  if (!port_->isOpen()) throwPortError(kNotOpenErrorNumber, QSerialPort::tr("Device is not open"));
}

void SerialTransport::throwPortError(int number, const QString& description) const {
  throw TransportError(number, description.toStdString());  // UTF-8, as the prompt shows it
}

void SerialTransport::closeIfLost() {
  if (lost_) close();
}

void SerialTransport::send(const std::string& bytes) {
  requireOpen();
  if (bytes.empty()) return;
  const auto size = static_cast<qint64>(bytes.size());
  if (port_->write(bytes.data(), size) != size) {
    const int number = port_->error();
    const QString text = port_->errorString();
    closeIfLost();
    throwPortError(number, text);
  }
  // Qt queues the bytes; push them out now, since the answer's time starts when they are sent.
  const int boundMs = kWriteBaseMs + kWritePerByteMs * static_cast<int>(bytes.size());
  while (port_->isOpen() && port_->bytesToWrite() > 0) {
    if (!port_->waitForBytesWritten(boundMs)) {
      const int number = port_->error();
      const QString text = port_->errorString();
      closeIfLost();
      throwPortError(number, text);
    }
  }
  closeIfLost();
}

// Takes what the system has received without waiting and decodes the parity marks.
void SerialTransport::pull() {
  // Qt only moves received bytes into its buffer from the event loop or a wait call.
  while (port_->isOpen() && port_->waitForReadyRead(0)) {
  }
  const QByteArray raw = port_->readAll();
  closeIfLost();
  if (raw.isEmpty()) return;
  const serialline::Received result = serialline::decodeReceived(decoder_, raw, parityCheck_);
  received_ += result.bytes;
  if (result.damaged > 0) report(serialEventText(SerialEvent::Parity));
}

std::string SerialTransport::read() {
  requireOpen();
  pull();
  std::string out;
  out.swap(received_);
  return out;
}

bool SerialTransport::waitForData(std::int64_t deadlineMs) {
  requireOpen();
  pull();
  while (received_.empty() && port_->isOpen()) {
    const std::int64_t left = deadlineMs - clock_.nowMs();
    if (left <= 0) return false;
    const int waitMs = static_cast<int>(std::min<std::int64_t>(left, INT_MAX));
    port_->clearError();
    if (port_->waitForReadyRead(waitMs)) {
      pull();  // what arrived may be only the start of a mark: then wait on
      continue;
    }
    closeIfLost();
    if (port_->isOpen() && port_->error() != QSerialPort::TimeoutError)
      clock_.sleepMs(std::min(kRetryAfterFailureMs, deadlineMs - clock_.nowMs()));
  }
  return !received_.empty();
}

bool SerialTransport::probe(const QString& device) {
  QSerialPort port;
  port.setPortName(device);
  if (!port.open(QIODevice::ReadWrite)) return false;
  port.close();
  return true;
}

}  // namespace orv
