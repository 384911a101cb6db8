#pragma once

#include <QHostAddress>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "link/Clock.h"
#include "link/Transport.h"

class QUdpSocket;

namespace orv {

// The client end of the datagram relay: frames go to the serving program as datagrams with the
// marker 255 in front, and what the server read from its bus comes back the same way. Only
// datagrams from the server's address count; others are dropped and counted. Waiting blocks in
// the operating system, without using the processor.
class DatagramTransport : public Transport {
 public:
  // Texts of the remote window: what went out, what came in (escaped), each error.
  struct Observer {
    std::function<void(const std::string&)> sent{};
    std::function<void(const std::string&)> received{};
    std::function<void(const std::string&)> error{};
    // Every read of the link, also one that found nothing, and every datagram (the link watch).
    std::function<void()> alive{};
  };

  static constexpr int kSocketErrorBase = 1000;

  explicit DatagramTransport(Clock& clock);
  ~DatagramTransport() override;
  DatagramTransport(const DatagramTransport&) = delete;
  DatagramTransport& operator=(const DatagramTransport&) = delete;

  // Binds the local input port (0: any free port) and sets the server's host and output port.
  // False and errorText() on failure.
  bool open(const QString& host, quint16 outputPort, quint16 inputPort);
  void close();
  bool isOpen() const;
  QString errorText() const { return errorText_; }
  quint16 localPort() const;
  // The server's port the datagrams go to; the port sweep changes it.
  void setOutputPort(quint16 port) { outputPort_ = port; }
  quint16 outputPort() const { return outputPort_; }

  // Sends the test message until "TESTIN" comes back or the clock reaches deadlineMs, one
  // every kHandshakeSpacingMs. localName is this end's address or name as the server should
  // send to it, remoteName the server as typed.
  bool handshake(const std::string& localName, const std::string& remoteName,
                 std::int64_t deadlineMs);

  // The event-driven form of the handshake, one step per timer tick: sends a test message
  // (made by testMessage, without the marker) ...
  void sendTestMessage(const std::string& message);
  // ... and takes the datagrams waiting: true when "TESTIN" came since the last call.
  bool takeTestAnswer();

  void setObserver(Observer observer) { observer_ = std::move(observer); }
  // Datagrams from other addresses than the server's, dropped since opening.
  int droppedDatagrams() const { return dropped_; }

  void send(const std::string& bytes) override;
  std::string read() override;
  std::string identity() const override {
    return "datagram relay " + server_.toString().toStdString() + ":" + std::to_string(outputPort_);
  }
  // A datagram of the marker alone ends the wait: the server's bus stayed silent.
  bool waitForData(std::int64_t deadlineMs) override;
  // The server reported that the bus stayed silent after the last send.
  bool exchangeComplete() const override { return silentEnd_; }

 private:
  void sendRaw(const std::string& datagram);
  // Takes every waiting datagram from the server; false when none was there.
  bool pull();
  void requireOpen() const;
  void fail(const QString& description, int number);

  Clock& clock_;
  std::unique_ptr<QUdpSocket> socket_;
  QHostAddress server_;
  quint16 outputPort_ = 0;
  std::string received_;    // payloads not handed out yet
  std::string testAnswer_;  // the last payload that came without a marker (the test answer)
  int dropped_ = 0;
  bool silentEnd_ = false;
  QString errorText_;
  Observer observer_;
};

// The first address of a host name or an address text; a null address when none.
QHostAddress resolveHost(const QString& host);

}  // namespace orv
