/*
 * Relay rules worked as plain text functions: datagram framing, the fixed-column test message and
 * its parsing, port-box normalisation, the HTTP relay's hex texts and script paths, tag pieces and
 * key masking. Two small state holders sit beside them. RelayClientGuard remembers the serving
 * end's client and when it was last heard, and judges each test message through takesTestMessage.
 * DroppedDatagramLog counts drops and spaces its lines by the time of the last one logged. Callers
 * pass the time in milliseconds; no function here reads a clock itself.
 */
#include "link/RelayMessages.h"

#include "link/ControlText.h"
#include "link/Frame.h"

namespace orv {

namespace {

// The text is cut to the width and then filled with blanks, so a field always fills its columns
// exactly: "1001" in 5 gives "1001 ", and a 25-character address loses its last 5.
std::string padded(const std::string& text, std::size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// Surrounding blanks are trimmed. Any other non-digit, a sign included, gives nothing. At most
// nine digits keeps n within int.
std::optional<int> portNumber(const std::string& text) {
  const std::string t = trimmed(text);
  if (t.empty() || t.size() > 9) return std::nullopt;
  int n = 0;
  for (const char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// 1-based positions of the test message's fields.
constexpr std::size_t kOutputPortPos = 8;
constexpr std::size_t kInputPortPos = 13;
constexpr std::size_t kLocalAddressPos = 18;
constexpr std::size_t kRemoteAddressPos = 38;
constexpr std::size_t kPortWidth = 5;
constexpr std::size_t kAddressWidth = 20;

}  // namespace

std::string datagramOf(const std::string& payload) {
  return kDatagramMarker + payload;
}

std::string payloadOf(const std::string& datagram) {
  return datagram.empty() ? std::string() : datagram.substr(1);
}

std::string testMessage(int outputPort, int inputPort, const std::string& localAddress,
                        const std::string& remoteAddress) {
  // testMessage(1001, 1002, "a", "b") gives "TESTOUT1001 1002 a", then 19 blanks, then "b".
  return kTestOut + padded(std::to_string(outputPort), kPortWidth) +
         padded(std::to_string(inputPort), kPortWidth) + padded(localAddress, kAddressWidth) +
         remoteAddress;
}

std::optional<TestMessage> parseTestMessage(const std::string& text) {
  // The text needs the TESTOUT prefix and at least 17 characters, the two port fields. A field
  // past the end comes out empty, and an unreadable port comes out as 0.
  if (text.rfind(kTestOut, 0) != 0 || text.size() < kLocalAddressPos - 1) return std::nullopt;
  const auto field = [&text](std::size_t pos, std::size_t width) {
    return pos - 1 < text.size() ? trimmed(text.substr(pos - 1, width)) : std::string();
  };
  TestMessage m;
  m.outputPort = portNumber(field(kOutputPortPos, kPortWidth)).value_or(0);
  m.inputPort = portNumber(field(kInputPortPos, kPortWidth)).value_or(0);
  m.localAddress = field(kLocalAddressPos, kAddressWidth);
  m.remoteAddress = field(kRemoteAddressPos, std::string::npos);
  return m;
}

std::string normalisedPortText(const std::string& typed) {
  const auto n = portNumber(typed);
  // "80" gives "80"; "0", "4001", "-5" and "abc" all give "1001".
  if (!n || *n == 0 || *n > kHighestRelayPort) return std::to_string(kDefaultRelayPort);
  return std::to_string(*n);
}

std::string senderText(const RelaySender& sender) {
  return sender.host + ":" + std::to_string(sender.port);
}

bool takesTestMessage(const TestMessageSituation& s) {
  // A named peer decides alone: its host is taken and every other host is refused, whatever the
  // client state. Without a peer, the first sender and the client itself are taken at once, and
  // anyone else once the client has been silent for kLinkWatchMs or more.
  if (s.peerNamed) return s.fromPeer;
  if (!s.clientKnown || s.fromClient) return true;
  return s.clientSilentMs >= kLinkWatchMs;
}

void RelayClientGuard::setPeer(std::string host) {
  peer_ = std::move(host);
  // An empty peer keeps the client. A new peer on another host drops it, so its traffic is no
  // longer taken.
  if (client_ && !peer_.empty() && client_->host != peer_) client_.reset();
}

bool RelayClientGuard::takeTest(const RelaySender& from, std::int64_t nowMs) {
  TestMessageSituation s;
  s.peerNamed = !peer_.empty();
  s.fromPeer = s.peerNamed && from.host == peer_;
  s.clientKnown = client_.has_value();
  s.fromClient = client_ && *client_ == from;
  // Before any client, lastHeardMs_ is 0, but takesTestMessage reads this value only when a client
  // is known.
  s.clientSilentMs = nowMs - lastHeardMs_;
  if (!takesTestMessage(s)) return false;
  // The client becomes the sender's exact host and port, and the silence count restarts.
  client_ = from;
  lastHeardMs_ = nowMs;
  return true;
}

bool RelayClientGuard::takeTraffic(const RelaySender& from, std::int64_t nowMs) {
  // Only the client's own traffic refreshes the silence time. Other ports on the peer's host pass
  // without touching it.
  if (client_ && *client_ == from) {
    lastHeardMs_ = nowMs;
    return true;
  }
  return !peer_.empty() && from.host == peer_;
}

std::optional<std::string> DroppedDatagramLog::dropped(const std::string& sender,
                                                       std::int64_t nowMs) {
  // waiting_ counts drops not yet logged. The first drop of a batch fixes the sender the line
  // names.
  ++total_;
  if (waiting_ == 0) {
    firstSender_ = sender;
    otherSenders_ = false;
  } else if (sender != firstSender_) {
    otherSenders_ = true;
  }
  ++waiting_;
  // A drop within the spacing of the last line only waits; the very first drop is logged at once.
  // For example: logged at 0, drops at 300 and 700 wait, and a drop at 1200 gives "3 datagrams
  // dropped from ... (4 dropped)".
  if (lastLineMs_ && nowMs - *lastLineMs_ < kDropLogSpacingMs) return std::nullopt;
  return flush(nowMs);
}

std::optional<std::string> DroppedDatagramLog::flush(std::int64_t nowMs) {
  if (waiting_ == 0) return std::nullopt;
  std::string out = line();
  // Logging empties the batch and starts the spacing again from nowMs.
  waiting_ = 0;
  lastLineMs_ = nowMs;
  return out;
}

std::optional<std::int64_t> DroppedDatagramLog::dueInMs(std::int64_t nowMs) const {
  if (waiting_ == 0) return std::nullopt;
  // With no line logged yet, the summary is due at once. Otherwise it is due at the end of the
  // spacing, and never at a negative time.
  if (!lastLineMs_) return 0;
  return std::max<std::int64_t>(0, *lastLineMs_ + kDropLogSpacingMs - nowMs);
}

std::string DroppedDatagramLog::line() const {
  const std::string total = " (" + std::to_string(total_) + " dropped)";
  if (waiting_ == 1) return "dropped a datagram from " + firstSender_ + total;
  return std::to_string(waiting_) + " datagrams dropped from " + firstSender_ +
         (otherSenders_ ? " and other senders" : "") + total;
}

std::string hexText(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // High nibble first, upper case: byte 0x0A gives "0A".
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
  return out;
}

std::string fromHexText(const std::string& hex) {
  std::string out;
  out.reserve(hex.size() / 2);
  // The loop steps in pairs, so an odd last digit is never read. An invalid pair is skipped whole:
  // "4G41" gives "A".
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    const int hi = hexDigit(hex[i]);
    const int lo = hexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) continue;
    out += static_cast<char>(hi * 16 + lo);
  }
  return out;
}

std::string decodeRelayReply(const std::string& reply) {
  // The leading character is dropped without being looked at.
  return reply.empty() ? std::string() : fromHexText(reply.substr(1));
}

int serverPollDelayMs(std::int64_t msSinceAnswer) {
  // A negative time (never answered) falls through to the idle pause. For example, 5000 gives 100,
  // 20000 gives 1100 and 60000 gives 5100.
  if (msSinceAnswer >= 0 && msSinceAnswer < kServerBusyWindowMs) return kServerPollBusyMs;
  if (msSinceAnswer >= 0 && msSinceAnswer < kServerRecentWindowMs) return kServerPollRecentMs;
  return kServerPollIdleMs;
}

std::string postPath(const char* script, const std::string& text) {
  // postPath(kPostRequestScript, "AB") gives "i.php?i=_4142", and an empty text gives "i.php?i=_".
  return std::string(script) + "?i=_" + hexText(text);
}

std::string requestPath(const std::string& text, const std::string& sequence) {
  std::string path = postPath(kPostRequestScript, text);
  if (!sequence.empty()) path += "&n=" + sequence;
  return path;
}

std::string fetchPath(const std::string& sequence) {
  std::string path = kFetchAnswerScript;
  if (!sequence.empty()) path += "?n=" + sequence;
  return path;
}

std::string waitingFetchPath(const std::string& sequence, int waitMs) {
  std::string path = fetchPath(sequence);
  // The wait uses "?" only when fetchPath added no query: sequence "7" and 100 ms give
  // "xi.php?n=7&wait=100".
  path += sequence.empty() ? "?wait=" : "&wait=";
  return path + std::to_string(waitMs);
}

std::string waitingRequestPath(int waitMs) {
  return std::string(kWaitingRequestScript) + "?wait=" + std::to_string(waitMs);
}

std::string relayPaceText(RelayPace pace, PollReason reason) {
  // Only Polling goes on to a reason; the reason None leaves the bare "polling every 100 ms".
  switch (pace) {
    case RelayPace::Waiting:
      return "waiting requests";
    case RelayPace::Polling:
      break;
    case RelayPace::Unknown:
      return "not connected yet";
  }
  std::string text = "polling every " + std::to_string(kAnswerPollMs) + " ms";
  switch (reason) {
    case PollReason::NotHeld:
      return text + ": the relay does not hold requests";
    case PollReason::NoWaitingScript:
      return text + ": the relay has no " + kWaitingRequestScript;
    case PollReason::NoScripts:
      return text + ": the relay has no " + kWaitingRequestScript + " and no " +
             kFreshRequestScript + ", requests are taken from " + kPendingRequestFile;
    case PollReason::None:
      break;
  }
  return text;
}

std::string withdrawPath(const std::string& sequence) {
  // Sequence "5" gives "i.php?i=_&w=1&n=5".
  std::string path = postPath(kPostRequestScript, "") + "&w=1";
  if (!sequence.empty()) path += "&n=" + sequence;
  return path;
}

std::optional<std::string> relayRequestOf(const std::string& reply) {
  std::size_t size = reply.size();
  while (size > 0 && (reply[size - 1] == '\n' || reply[size - 1] == '\r')) --size;
  if (size <= 1) return std::string();
  if (size > kMaxRequestReply || (size - 1) % 2 != 0) return std::nullopt;
  for (std::size_t i = 1; i < size; ++i)
    if (hexDigit(reply[i]) < 0) return std::nullopt;
  return fromHexText(reply.substr(1, size - 1));
}

std::string relayAddress(const std::string& relayUrl, const std::string& scriptAndQuery) {
  std::string base = relayUrl;
  std::string token;
  const auto q = base.find('?');
  if (q != std::string::npos) {
    token = base.substr(q + 1);
    base.resize(q);
    // RelayBaseUrl is the URL box's text and "/": after a query, that "/" is the folder's, not
    // part of the token (the key).
    if (!token.empty() && token.back() == '/') token.pop_back();
  }
  if (base.empty() || base.back() != '/') base += '/';
  std::string address = base + scriptAndQuery;
  if (!token.empty())
    address += (scriptAndQuery.find('?') == std::string::npos ? "?" : "&") + token;
  return address;
}

bool endsAnswer(const std::string& text) {
  // Two characters are the least that can hold ETB and ETX.
  return text.size() >= 2 && text[text.size() - 2] == ETB && text.back() == ETX;
}

std::optional<TagRequest> parseTagRequest(const std::string& request) {
  // "TAG", two digits, ",", then the serial number from character 7.
  if (request.size() < 7 || request.rfind(kTagPrefix, 0) != 0 || request[5] != ',')
    return std::nullopt;
  const auto piece = portNumber(request.substr(3, 2));
  // The blank checks are needed because portNumber trims blanks and would accept " 5".
  // "TAG05,12345" gives piece 5 and serial "12345"; the size check keeps the serial from being
  // empty.
  if (!piece || request[3] == ' ' || request[4] == ' ') return std::nullopt;
  return TagRequest{*piece, request.substr(6)};
}

std::string tagAnswer(const std::string& record, int piece) {
  // Piece 2 covers record characters 2000 to 2999 (0-based). A piece past the record's end gives
  // just "TAG".
  const std::size_t from = kTagPieceLength * static_cast<std::size_t>(piece);
  return kTagPrefix + (from < record.size() ? record.substr(from, kTagPieceLength) : std::string());
}

TransportMode klientaMode(int value, TransportMode current) {
  // The effective bound is Http's value, 2, so 3 and 9 keep the current mode, as does any negative
  // value.
  if (value >= 0 && value < 4 && value <= static_cast<int>(TransportMode::Http))
    return static_cast<TransportMode>(value);
  return current;
}

std::string escapedNetworkText(const std::string& bytes) {
  return toControlText(bytes);
}

PortBoxes portBoxesFor(const StoredPorts& stored, bool client) {
  // The client's output box shows the server's input port, and its input box the server's output
  // port.
  if (client) return {stored.serverInput, stored.serverOutput};
  return {stored.serverOutput, stored.serverInput};
}

StoredPorts storedPortsFrom(const PortBoxes& boxes, bool client) {
  const std::string output = normalisedPortText(boxes.output);
  const std::string input = normalisedPortText(boxes.input);
  // Each box is normalised, then the client's swap is undone so the stored pair stays in the
  // server's view.
  if (client) return {input, output};
  return {output, input};
}

TestMessageBoxes boxesFromTestMessage(const TestMessage& message) {
  // The crossing puts the sender's input port in the output box and its output port in the input
  // box, so each end sends where the other listens. A port read as 0 becomes "1001".
  return {normalisedPortText(std::to_string(message.inputPort)),
          normalisedPortText(std::to_string(message.outputPort)), message.localAddress,
          message.remoteAddress};
}

std::optional<int> PortSweep::next() {
  // port_ is returned and then advanced, so each port from first to last inclusive comes once:
  // 4001 ports by default.
  if (port_ > last_) return std::nullopt;
  return port_++;
}

int PortSweep::notedOutput() const {
  // normalisedPortText always gives a number text, so stoi always gets digits.
  return std::stoi(normalisedPortText(noted_.output));
}

int PortSweep::notedInput() const {
  return std::stoi(normalisedPortText(noted_.input));
}

std::string maskedRelayKey(const std::string& text) {
  static const std::string kKey = "key=";
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find(kKey, from);
    if (at == std::string::npos) break;
    // Only a "key=" right after "?" or "&" is a parameter; any other occurrence is copied and the
    // search goes on.
    const bool parameter = at > 0 && (text[at - 1] == '?' || text[at - 1] == '&');
    out.append(text, from, at + kKey.size() - from);
    from = at + kKey.size();
    if (!parameter) continue;
    // The value runs to the next parameter, fragment or the end of the URL.
    std::size_t end = from;
    // The value ends at "&", "#", a blank or a control byte, so "x?key=ab12&n=3 tail" gives
    // "x?key=***&n=3 tail".
    while (end < text.size() && text[end] != '&' && text[end] != '#' &&
           static_cast<unsigned char>(text[end]) > ' ')
      ++end;
    out += "***";
    from = end;
  }
  out.append(text, from, std::string::npos);
  return out;
}

}  // namespace orv
