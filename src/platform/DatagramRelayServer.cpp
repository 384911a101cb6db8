#include "platform/DatagramRelayServer.h"

#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>
#include <algorithm>

#include "link/Link.h"
#include "link/RelayMessages.h"
#include "platform/DatagramTransport.h"

namespace orv {

namespace {

// The host as the guard compares it: IPv4 in dotted form also when the socket reports it
// mapped into IPv6, without an interface scope.
std::string hostText(const QHostAddress& address) {
  bool ok = false;
  const quint32 v4 = address.toIPv4Address(&ok);
  if (ok) return QHostAddress(v4).toString().toStdString();
  QHostAddress a = address;
  a.setScopeId(QString());
  return a.toString().toStdString();
}

}  // namespace

DatagramRelayServer::DatagramRelayServer(Transport& bus, Clock& clock)
    : bus_(bus),
      clock_(clock),
      socket_(new QUdpSocket),
      silence_(new QTimer),
      dropSummary_(new QTimer) {
  silence_->setSingleShot(true);
  dropSummary_->setSingleShot(true);
  QObject::connect(dropSummary_.get(), &QTimer::timeout, dropSummary_.get(),
                   [this] { logWaitingDrops(); });
  QObject::connect(silence_.get(), &QTimer::timeout, silence_.get(), [this] {
    if (replyTo_.isNull()) return;
    socket_->writeDatagram(QByteArray(1, kDatagramMarker), replyTo_, replyPort_);
  });
  QObject::connect(socket_.get(), &QUdpSocket::readyRead, socket_.get(), [this] { onDatagrams(); });
}

// The observer may be gone already (it is often declared after the server): the drops still
// waiting are logged only by an explicit stop().
DatagramRelayServer::~DatagramRelayServer() {
  observer_ = {};
  stop();
}

bool DatagramRelayServer::start(quint16 inputPort, quint16 outputPort, const QString& allowedPeer,
                                std::string& error) {
  stop();
  replyTo_ = QHostAddress();
  replyPort_ = outputPort;
  if (!setAllowedPeer(allowedPeer, error)) return false;
  if (!socket_->bind(QHostAddress::AnyIPv4, inputPort)) {
    error = "cannot listen on port " + std::to_string(inputPort) + ": " +
            socket_->errorString().toStdString();
    return false;
  }
  return true;
}

void DatagramRelayServer::stop() {
  if (socket_->state() != QAbstractSocket::UnconnectedState) socket_->close();
  guard_.forgetClient();
  logWaitingDrops();
}

bool DatagramRelayServer::setAllowedPeer(const QString& allowedPeer, std::string& error) {
  allowed_ = QHostAddress();
  refusing_ = false;
  if (allowedPeer.trimmed().isEmpty()) {
    guard_.setPeer({});
    if (!guard_.hasClient()) replyTo_ = QHostAddress();
    return true;
  }
  allowed_ = resolveHost(allowedPeer.trimmed());
  if (allowed_.isNull()) {
    error = "unknown peer " + allowedPeer.toStdString();
    guard_.forgetClient();
    refusing_ = true;  // a peer was meant: nobody else may take the bus meanwhile
    return false;
  }
  guard_.setPeer(hostText(allowed_));
  if (!guard_.hasClient()) replyTo_ = allowed_;
  return true;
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

void DatagramRelayServer::drop(const RelaySender& from) {
  ++dropped_;
  const std::int64_t now = clock_.nowMs();
  if (const auto line = dropLog_.dropped(senderText(from), now)) log(*line);
  if (const auto due = dropLog_.dueInMs(now); due && !dropSummary_->isActive())
    dropSummary_->start(static_cast<int>(std::min<std::int64_t>(*due, kDropLogSpacingMs)));
  if (observer_.droppedChanged) observer_.droppedChanged(dropped_);
}

void DatagramRelayServer::logWaitingDrops() {
  dropSummary_->stop();
  if (const auto line = dropLog_.flush(clock_.nowMs())) log(*line);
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
  const RelaySender sender{hostText(from), fromPort};
  const std::int64_t now = clock_.nowMs();
  if (parseTestMessage(bytes)) {
    // A test message hands the bus to its sender: a stranger's is dropped unanswered and
    // changes neither the client nor the ports.
    if (refusing_ || !guard_.takeTest(sender, now)) {
      drop(sender);
      return;
    }
    if (observer_.received) observer_.received(bytes);
    answerTest(from, fromPort, bytes);
    return;
  }
  if (refusing_ || !guard_.takeTraffic(sender, now)) {
    drop(sender);
    return;
  }
  if (!guard_.hasClient()) replyTo_ = from;  // the allowed peer, before any handshake
  if (observer_.received) observer_.received(bytes);
  logExchange();  // the exchange before had no complete answer
  request_ = payloadOf(bytes);
  silence_->start(kQueryTimeoutSerialMs);
  try {
    bus_.send(request_);
  } catch (const TransportError& e) {
    log("ERROR " + escapedNetworkText(e.what()) + " (" + std::to_string(e.number()) + ")");
    // Nothing reached the bus, so no answer will come: the client is told at once that the
    // exchange is over instead of after the silence time-out.
    silence_->stop();
    if (!replyTo_.isNull())
      socket_->writeDatagram(QByteArray(1, kDatagramMarker), replyTo_, replyPort_);
  }
}

// A taken test message made its sender the client: its address and source port are the only
// ones whose bus traffic is taken from now on (besides the peer's), and answers go to the
// input port it names.
void DatagramRelayServer::answerTest(const QHostAddress& from, quint16 fromPort,
                                     const std::string& bytes) {
  const TestMessage m = *parseTestMessage(bytes);
  replyTo_ = from;
  if (m.inputPort > 0 && m.inputPort <= kHighestRelayPort)
    replyPort_ = static_cast<quint16>(m.inputPort);
  else
    replyPort_ = fromPort;
  const std::int64_t started = clock_.nowMs();
  socket_->writeDatagram(QByteArray(kTestIn), replyTo_, replyPort_);
  if (observer_.sent) observer_.sent(kTestIn);
  log("test from " + senderText({hostText(from), fromPort}) + " (" +
      escapedNetworkText(m.localAddress) + "), answering to port " + std::to_string(replyPort_));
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
  } else if (answer_.size() > kMaxRelayText) {
    // A bus that goes on talking without ending an answer: what came so far is logged, not
    // kept until the client's next frame.
    logExchange();
  }
}

}  // namespace orv
