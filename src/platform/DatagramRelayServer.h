#pragma once

#include <QHostAddress>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "link/Clock.h"
#include "link/RelayMessages.h"
#include "link/Transport.h"

class QTimer;
class QUdpSocket;

namespace orv {

// The serving end of the datagram relay: frames that come as datagrams are written to the bus,
// and whatever the bus sends back goes to the client as datagrams. Bus traffic is taken only
// from the client that completed the test handshake (its address and port) or from the allowed
// peer; the handshake itself is taken as RelayClientGuard says (only from the peer's host when
// one is named; otherwise from another sender only once the client has been silent for the
// link watch). Every other datagram is dropped and counted, so a stranger on the network can
// neither reach the modules nor take the bus from the client; the drops are logged at most
// once a second. When the bus does not finish an answer within the serial time-out, or at
// once when the bus refuses the frame (its port closed), the client gets a datagram of the
// marker alone: the exchange is over.
class DatagramRelayServer {
 public:
  struct Observer {
    // One line per forwarded exchange and per handshake; dropped datagrams at most one line a
    // second.
    std::function<void(const std::string&)> log{};
    std::function<void(int dropped)> droppedChanged{};
    // Every datagram taken from the client (the test messages it was answered for too) and
    // every text sent to it, as they travel (the window shows them escaped).
    std::function<void(const std::string&)> received{};
    std::function<void(const std::string&)> sent{};
  };

  DatagramRelayServer(Transport& bus, Clock& clock);
  ~DatagramRelayServer();
  DatagramRelayServer(const DatagramRelayServer&) = delete;
  DatagramRelayServer& operator=(const DatagramRelayServer&) = delete;

  // Listens on inputPort (0: any free port) and answers to outputPort. allowedPeer, when not
  // empty, is the only host whose test messages are answered, and its datagrams are taken
  // without a handshake. False and `error` when the port cannot be bound or the peer is unknown.
  bool start(quint16 inputPort, quint16 outputPort, const QString& allowedPeer, std::string& error);
  // Logs the drops not logged yet and stops listening.
  void stop();
  // Another allowed peer (empty: none) while running; a client on another host is forgotten.
  // False and `error` when the peer is unknown: then nobody is taken until a peer is set that
  // is known.
  bool setAllowedPeer(const QString& allowedPeer, std::string& error);
  // Listens on another port, keeping the client that completed the handshake (a test message
  // that names other ports moves the server there). False and `error` when it cannot bind.
  bool listenOn(quint16 inputPort, std::string& error);
  quint16 localPort() const;

  // Sends what the bus has received to the client. Call it when the bus has data (the serial
  // port's notification); it returns at once when nothing came.
  void forwardBus();

  void setObserver(Observer observer) { observer_ = std::move(observer); }
  int droppedDatagrams() const { return dropped_; }
  bool handshakeDone() const { return guard_.hasClient(); }

 private:
  void onDatagrams();
  void takeDatagram(const QHostAddress& from, quint16 fromPort, const std::string& bytes);
  void answerTest(const QHostAddress& from, quint16 fromPort, const std::string& bytes);
  void drop(const RelaySender& from);
  void logWaitingDrops();
  void log(const std::string& line);
  void logExchange();

  Transport& bus_;
  Clock& clock_;
  std::unique_ptr<QUdpSocket> socket_;
  // Fires when the bus stayed silent after a frame for the serial time-out: the client is
  // told with a datagram that holds the marker alone, so it need not wait out its own longer
  // time-out.
  std::unique_ptr<QTimer> silence_;
  // Gives the summary of drops that waited for their second when no further drop comes.
  std::unique_ptr<QTimer> dropSummary_;
  QHostAddress allowed_;
  RelayClientGuard guard_;
  DroppedDatagramLog dropLog_;
  QHostAddress replyTo_;  // where bus traffic goes
  quint16 replyPort_ = 0;
  int dropped_ = 0;
  bool refusing_ = false;  // the allowed peer is unknown: nothing is taken
  bool forwarding_ = false;
  std::string request_;  // the frame of the exchange running, for the log
  std::string answer_;
  Observer observer_;
};

}  // namespace orv
