/*
 * The client end of a datagram relay: frames go to the server's host and output port from a
 * locally bound socket, and every read or wait goes through pull(). pull() keeps only datagrams
 * from the server's host and sorts each into one of three places: the payload buffer that read()
 * hands out, the flag for a silent bus, or the last test answer that the handshake looks for.
 * open() must succeed first, because requireOpen() makes every send and read throw error 13 on a
 * closed socket.
 */
#include "platform/DatagramTransport.h"

#include <QHostInfo>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <algorithm>
#include <climits>

#include "link/RelayMessages.h"

namespace orv {

// An address text is taken as it is, without a lookup; a name is looked up, blocking, and its
// first IPv4 address is preferred over the first address of any other family.
QHostAddress resolveHost(const QString& host) {
  QHostAddress address;
  if (address.setAddress(host)) return address;
  const QHostInfo info = QHostInfo::fromName(host);
  for (const QHostAddress& a : info.addresses())
    if (a.protocol() == QAbstractSocket::IPv4Protocol) return a;
  return info.addresses().isEmpty() ? QHostAddress() : info.addresses().first();
}

namespace {

// The same host, whether the socket reports it as IPv4 or as IPv4 mapped into IPv6.
bool sameHost(const QHostAddress& a, const QHostAddress& b) {
  // TolerantConversion treats an IPv4 address as equal to the same address mapped into IPv6.
  return a.isEqual(b, QHostAddress::TolerantConversion);
}

}  // namespace

DatagramTransport::DatagramTransport(Clock& clock) : clock_(clock), socket_(new QUdpSocket) {}

DatagramTransport::~DatagramTransport() {
  close();
}

bool DatagramTransport::open(const QString& host, quint16 outputPort, quint16 inputPort) {
  close();
  errorText_.clear();
  server_ = resolveHost(host);
  if (server_.isNull()) {
    errorText_ = QStringLiteral("unknown host %1").arg(host);
    return false;
  }
  outputPort_ = outputPort;
  // A loopback server is answered only through the loopback interface, so the socket is bound
  // there instead of on every IPv4 interface.
  const QHostAddress local = server_.isLoopback() ? QHostAddress(QHostAddress::LocalHost)
                                                  : QHostAddress(QHostAddress::AnyIPv4);
  if (!socket_->bind(local, inputPort)) {
    errorText_ = socket_->errorString();
    return false;
  }
  return true;
}

void DatagramTransport::close() {
  // The server and output port are kept; the buffers and the drop count start over for the next
  // open().
  if (socket_->state() != QAbstractSocket::UnconnectedState) socket_->close();
  received_.clear();
  testAnswer_.clear();
  dropped_ = 0;
}

bool DatagramTransport::isOpen() const {
  return socket_->state() == QAbstractSocket::BoundState;
}

quint16 DatagramTransport::localPort() const {
  return socket_->localPort();
}

void DatagramTransport::requireOpen() const {
  if (!isOpen()) throw TransportError(13, "The relay socket is not open.");
}

// Never returns: the observer sees the error line first, then the exception carries it to the
// caller.
void DatagramTransport::fail(const QString& description, int number) {
  const std::string text =
      "ERROR " + description.toStdString() + " (" + std::to_string(number) + ")";
  if (observer_.error) observer_.error(text);
  throw TransportError(number, description.toStdString());
}

void DatagramTransport::sendRaw(const std::string& datagram) {
  requireOpen();
  const QByteArray bytes(datagram.data(), static_cast<qsizetype>(datagram.size()));
  // A short write or a failed one (-1) both fail; the number adds the socket error to the base, so
  // socket error 1 gives 1001.
  if (socket_->writeDatagram(bytes, server_, outputPort_) != bytes.size())
    fail(socket_->errorString(), kSocketErrorBase + static_cast<int>(socket_->error()));
}

void DatagramTransport::send(const std::string& bytes) {
  // Clears the silent-end flag left by the previous exchange before this frame goes out.
  silentEnd_ = false;
  sendRaw(datagramOf(bytes));
  if (observer_.sent) observer_.sent(escapedNetworkText(bytes));
}

bool DatagramTransport::pull() {
  bool any = false;
  while (socket_->hasPendingDatagrams()) {
    const QNetworkDatagram d = socket_->receiveDatagram();
    if (!sameHost(d.senderAddress(), server_)) {
      ++dropped_;
      continue;
    }
    const QByteArray data = d.data();
    const std::string bytes(data.constData(), static_cast<std::size_t>(data.size()));
    if (observer_.received) observer_.received(escapedNetworkText(bytes));
    if (observer_.alive) observer_.alive();
    // A marker alone (1 byte) ends the exchange; a marker followed by bytes adds a payload;
    // anything else, an empty datagram included, replaces the test answer.
    if (bytes.size() == 1 && bytes.front() == kDatagramMarker) {
      silentEnd_ = true;
    } else if (!bytes.empty() && bytes.front() == kDatagramMarker) {
      received_ += payloadOf(bytes);
      any = true;
    } else {
      testAnswer_ = bytes;  // test messages travel without the marker
    }
  }
  return any;
}

std::string DatagramTransport::read() {
  requireOpen();
  pull();
  // Reports life on every read, even one that found nothing.
  if (observer_.alive) observer_.alive();
  std::string out;
  // The swap hands out the buffer and leaves it empty in one step.
  out.swap(received_);
  return out;
}

bool DatagramTransport::waitForData(std::int64_t deadlineMs) {
  requireOpen();
  pull();
  // Returns false on a silent end with no payload; the wait is capped at INT_MAX, and each wake
  // recomputes what is left of the deadline.
  while (received_.empty() && !silentEnd_) {
    const std::int64_t left = deadlineMs - clock_.nowMs();
    if (left <= 0) return false;
    if (socket_->waitForReadyRead(static_cast<int>(std::min<std::int64_t>(left, INT_MAX)))) pull();
  }
  return !received_.empty();
}

void DatagramTransport::sendTestMessage(const std::string& message) {
  sendRaw(message);
  if (observer_.sent) observer_.sent(escapedNetworkText(message));
}

bool DatagramTransport::takeTestAnswer() {
  requireOpen();
  pull();
  // Only the exact test answer counts; any other text stays until a later pull overwrites it.
  if (testAnswer_ != kTestIn) return false;
  testAnswer_.clear();
  received_.clear();  // nothing before the handshake belongs to an exchange
  return true;
}

bool DatagramTransport::handshake(const std::string& localName, const std::string& remoteName,
                                  std::int64_t deadlineMs) {
  requireOpen();
  testAnswer_.clear();
  // In the message the ports are the sender's: its output port and its input port.
  const std::string message = testMessage(outputPort_, localPort(), localName, remoteName);
  for (;;) {
    sendRaw(message);
    if (observer_.sent) observer_.sent(escapedNetworkText(message));
    // Each round waits up to the spacing, but never past the deadline; with a deadline 2.5
    // spacings away, messages go out at 0, 1 and 2 spacings, and the last round ends at the
    // deadline.
    const std::int64_t next = std::min(clock_.nowMs() + kHandshakeSpacingMs, deadlineMs);
    while (testAnswer_ != kTestIn) {
      const std::int64_t left = next - clock_.nowMs();
      if (left <= 0) break;
      if (socket_->waitForReadyRead(static_cast<int>(left))) pull();
    }
    if (testAnswer_ == kTestIn) {
      received_.clear();  // nothing before the handshake belongs to an exchange
      return true;
    }
    if (clock_.nowMs() >= deadlineMs) return false;
  }
}

}  // namespace orv
