#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "link/Clock.h"
#include "link/ParityMarks.h"
#include "link/Transport.h"

class QSerialPort;

namespace orv {

// The module bus over a serial port: 19200 baud, 8 data bits, even parity, 1 stop bit, no flow
// control. Characters damaged on the line reach the link as ENQ while the parity check is on
// (the terminal marks them; the marks are decoded here), or as received while it is off.
// Waiting blocks in the operating system, so the program uses no processor time while it waits
// for an answer.
class SerialTransport : public Transport {
 public:
  // Receives the monitor texts of line events (damaged characters, port faults).
  using LineEventHandler = std::function<void(const std::string& eventText)>;

  static constexpr std::int32_t kBaudRate = 19200;
  // The fault number of an operation on a port that is not open ("Error13" in the message).
  static constexpr int kNotOpenErrorNumber = 13;

  // Deadlines given to waitForData are milliseconds of `clock`.
  explicit SerialTransport(Clock& clock);
  ~SerialTransport() override;
  SerialTransport(const SerialTransport&) = delete;
  SerialTransport& operator=(const SerialTransport&) = delete;

  // Opens a device path ("/dev/ttyUSB0") or a port name ("ttyUSB0", "COM3") with the bus's line
  // settings, closing any port open before. On failure returns false and errorText() says why.
  bool open(const QString& device);
  void close();
  bool isOpen() const;
  // The reason of the last failed open, in Qt's words.
  QString errorText() const { return errorText_; }
  // Qt's error number of the last failed open (QSerialPort::SerialPortError).
  int errorNumber() const { return errorNumber_; }
  QString device() const { return device_; }

  // On (the default): damaged characters become ENQ. Off: they are passed as received.
  void setParityCheck(bool on);
  bool parityCheck() const { return parityCheck_; }

  void setLineEventHandler(LineEventHandler handler) { lineEvent_ = std::move(handler); }
  // Called from the event loop when received bytes are waiting (a relay server forwards them).
  // The handler may be called again from inside read(); it must not nest its own reads.
  void setDataHandler(std::function<void()> handler) { dataHandler_ = std::move(handler); }

  void send(const std::string& bytes) override;
  std::string read() override;
  std::string identity() const override { return "serial " + device_.toStdString(); }
  bool waitForData(std::int64_t deadlineMs) override;

  // True when the device can be opened (it is opened and closed again at once).
  static bool probe(const QString& device);

 private:
  void applyLineSettings();
  void enableParityMarking();
  void requestLowLatency();
  void onPortError(int error);
  bool hungUp() const;
  void pull();
  void closeIfLost();
  void requireOpen() const;
  [[noreturn]] void throwPortError(int number, const QString& description) const;
  void report(const std::string& eventText);

  Clock& clock_;
  std::unique_ptr<QSerialPort> port_;
  ParityMarkDecoder decoder_;
  std::string received_;  // decoded bytes not handed out yet
  bool parityCheck_ = true;
  bool lost_ = false;  // the device went away; closed once Qt's call has returned
  QString errorText_;
  int errorNumber_ = 0;
  QString device_;
  LineEventHandler lineEvent_;
  std::function<void()> dataHandler_;
};

}  // namespace orv
