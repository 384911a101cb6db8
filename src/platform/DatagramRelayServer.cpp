#include "platform/DatagramRelayServer.h"

#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

#include "link/Link.h"
#include "link/RelayMessages.h"
#include "platform/DatagramTransport.h"

namespace orv {

namespace {

bool sameHost(const QHostAddress& a, const QHostAddress& b) {
  return a.isEqual(b, QHostAddress::TolerantConversion);
}

std::string peerText(const QHostAddress& address, quint16 port) {
  QHostAddress a = address;
  bool ok = false;
  const quint32 v4 = a.toIPv4Address(&ok);
  if (ok) a = QHostAddress(v4);
  return a.toString().toStdString() + ":" + std::to_string(port);
}

}  // namespace

DatagramRelayServer::DatagramRelayServer(Transport& bus, Clock& clock)
    : bus_(bus), clock_(clock), socket_(new QUdpSocket), silence_(new QTimer) {
  silence_->setSingleShot(true);
  QObject::connect(silence_.get(), &QTimer::timeout, silence_.get(), [this] {
    if (replyTo_.isNull()) return;
    socket_->writeDatagram(QByteArray(1, kDatagramMarker), replyTo_, replyPort_);
  });
  QObject::connect(socket_.get(), &QUdpSocket::readyRead, socket_.get(), [this] { onDatagrams(); });
}

DatagramRelayServer::~DatagramRelayServer() {
  stop();
}

bool DatagramRelayServer::start(quint16 inputPort, quint16 outputPort, const QString& allowedPeer,
                                std::string& error) {
  stop();
  if (!allowedPeer.isEmpty()) {
    allowed_ = resolveHost(allowedPeer);
    if (allowed_.isNull()) {
      error = "unknown peer " + allowedPeer.toStdString();
      return false;
    }
    replyTo_ = allowed_;
    replyPort_ = outputPort;
  }
  replyPort_ = outputPort;
  if (!socket_->bind(QHostAddress::AnyIPv4, inputPort)) {
    error = "cannot listen on port " + std::to_string(inputPort) + ": " +
            socket_->errorString().toStdString();
    return false;
  }
  return true;
}

void DatagramRelayServer::stop() {
  if (socket_->state() != QAbstractSocket::UnconnectedState) socket_->close();
  client_ = QHostAddress();
  clientPort_ = 0;
}

bool DatagramRelayServer::listenOn(quint16 inputPort, std::string& error) {
  if (socket_->state() != QAbstractSocket::UnconnectedState) socket_->close();
  if (!socket_->bind(QHostAddress::AnyIPv4, inputPort)) {
    error = "cannot listen on port " + std::to_string(inputPort) + ": " +
            socket_->errorString().toStdString();
    return false;
  }
  return true;
}

quint16 DatagramRelayServer::localPort() const {
  return socket_->localPort();
}

void DatagramRelayServer::log(const std::string& line) {
  if (observer_.log) observer_.log(line);
}

void DatagramRelayServer::logExchange() {
  if (request_.empty() && answer_.empty()) return;
  log("> " + escapedNetworkText(request_) + "  < " + escapedNetworkText(answer_));
  request_.clear();
  answer_.clear();
}

bool DatagramRelayServer::accepted(const QHostAddress& from, quint16 fromPort) const {
  if (!client_.isNull() && sameHost(from, client_) && fromPort == clientPort_) return true;
  return !allowed_.isNull() && sameHost(from, allowed_);
}

void DatagramRelayServer::drop(const QHostAddress& from, quint16 fromPort) {
  ++dropped_;
  log("dropped a datagram from " + peerText(from, fromPort) + " (" + std::to_string(dropped_) +
      " dropped)");
  if (observer_.droppedChanged) observer_.droppedChanged(dropped_);
}

void DatagramRelayServer::onDatagrams() {
  while (socket_->hasPendingDatagrams()) {
    const QNetworkDatagram d = socket_->receiveDatagram();
    const QByteArray data = d.data();
    takeDatagram(d.senderAddress(), static_cast<quint16>(d.senderPort()),
                 std::string(data.constData(), static_cast<std::size_t>(data.size())));
  }
}

void DatagramRelayServer::takeDatagram(const QHostAddress& from, quint16 fromPort,
                                       const std::string& bytes) {
  if (parseTestMessage(bytes)) {
    if (observer_.received) observer_.received(bytes);
    answerTest(from, fromPort, bytes);
    return;
  }
  if (!accepted(from, fromPort)) {
    drop(from, fromPort);
    return;
  }
  if (sameHost(from, allowed_) && client_.isNull()) replyTo_ = from;
  if (observer_.received) observer_.received(bytes);
  logExchange();  // the exchange before had no complete answer
  request_ = payloadOf(bytes);
  silence_->start(kQueryTimeoutSerialMs);
  try {
    bus_.send(request_);
  } catch (const TransportError& e) {
    log("ERROR " + escapedNetworkText(e.what()) + " (" + std::to_string(e.number()) + ")");
  }
}

// A test message makes its sender the client: its address and source port are the only ones
// whose bus traffic is taken from now on, and answers go to the input port it names.
void DatagramRelayServer::answerTest(const QHostAddress& from, quint16 fromPort,
                                     const std::string& bytes) {
  const TestMessage m = *parseTestMessage(bytes);
  client_ = from;
  clientPort_ = fromPort;
  replyTo_ = from;
  if (m.inputPort > 0 && m.inputPort <= kHighestRelayPort)
    replyPort_ = static_cast<quint16>(m.inputPort);
  else
    replyPort_ = fromPort;
  const std::int64_t started = clock_.nowMs();
  socket_->writeDatagram(QByteArray(kTestIn), replyTo_, replyPort_);
  if (observer_.sent) observer_.sent(kTestIn);
  log("test from " + peerText(from, fromPort) + " (" + escapedNetworkText(m.localAddress) +
      "), answering to port " + std::to_string(replyPort_));
  if (clock_.nowMs() - started > kSlowTestMs) log("the test answer took longer than 4000 ms");
}

void DatagramRelayServer::forwardBus() {
  if (forwarding_) return;  // the serial port signals again from inside its own read
  forwarding_ = true;
  std::string text;
  try {
    text = bus_.read();
  } catch (const TransportError& e) {
    log("ERROR " + escapedNetworkText(e.what()) + " (" + std::to_string(e.number()) + ")");
  }
  forwarding_ = false;
  if (text.empty()) return;
  if (replyTo_.isNull()) {
    log("bus text with no client to send it to: " + escapedNetworkText(text));
    return;
  }
  const std::string d = datagramOf(text);
  socket_->writeDatagram(QByteArray(d.data(), static_cast<qsizetype>(d.size())), replyTo_,
                         replyPort_);
  if (observer_.sent) observer_.sent(text);
  answer_ += text;
  if (endsAnswer(answer_)) {
    silence_->stop();
    logExchange();
  }
}

}  // namespace orv
