// Datagram relay messages: whatever datagram arrives, the serving end either takes it as a test
// message whose fields read back from a rebuilt message, or forwards exactly the bytes after its
// first character to the bus; the client takes the marker's payload, the end marker or a test
// answer. The test message the client builds from any ports and addresses reads back as its
// fields, and a port box always settles on a port of 1 to 4000. Any sequence of senders and
// times keeps the bus with its client: a test message from elsewhere than the named peer is
// never taken, another sender only once the client was silent for the link watch, bus traffic
// only from the client or the peer; the drops' log gives at most one line a second and counts
// every drop once.
#include <algorithm>
#include <optional>

#include "FuzzCheck.h"
#include "link/ControlText.h"
#include "link/RelayMessages.h"

namespace orv::fuzz {

namespace {

constexpr const char* kName = "datagram relay";

bool blankAtEnds(const std::string& s) {
  return !s.empty() && (s.front() == ' ' || s.back() == ' ');
}

std::string trimmedBlanks(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

bool isPortText(const std::string& s) {
  if (s.empty() || s.size() > 4 || s.front() == '0') return false;
  for (const char c : s)
    if (c < '0' || c > '9') return false;
  const int n = std::stoi(s);
  return n >= 1 && n <= kHighestRelayPort;
}

// What the serving end does with a received datagram.
void serverTakes(const std::string& datagram) {
  if (const auto m = parseTestMessage(datagram)) {
    check(datagram.rfind(kTestOut, 0) == 0, kName, "a test message without TESTOUT");
    check(
        m->outputPort >= 0 && m->outputPort <= 99999 && m->inputPort >= 0 && m->inputPort <= 99999,
        kName, "a port wider than its five characters");
    check(m->localAddress.size() <= 20, kName, "a local address wider than its 20 characters");
    check(!blankAtEnds(m->localAddress) && !blankAtEnds(m->remoteAddress), kName,
          "an address with blanks around it");
    check(datagram.find(m->localAddress) != std::string::npos &&
              datagram.find(m->remoteAddress) != std::string::npos,
          kName, "an address that was not sent");
    // The same fields sent again read back as they are.
    const auto again = parseTestMessage(
        testMessage(m->outputPort, m->inputPort, m->localAddress, m->remoteAddress));
    check(again && again->outputPort == m->outputPort && again->inputPort == m->inputPort &&
              again->localAddress == m->localAddress && again->remoteAddress == m->remoteAddress,
          kName, "a test message that does not read back");
    return;
  }
  // Bus traffic: everything after the first character goes to the serial port, nothing else.
  const std::string forwarded = payloadOf(datagram);
  check(forwarded.size() == (datagram.empty() ? 0 : datagram.size() - 1), kName,
        "forwarded a payload of another length");
  if (!datagram.empty()) {
    check(datagram.compare(1, std::string::npos, forwarded) == 0, kName,
          "forwarded other bytes than were sent");
    if (datagram.front() == kDatagramMarker)
      check(datagramOf(forwarded) == datagram, kName, "payload does not make the same datagram");
  }
  for (const char c : escapedNetworkText(datagram))
    check(c >= 32 && c <= 126, kName, "logged a byte unescaped");
}

// What the client does with a received datagram: bus text after the marker, the marker alone
// ends a silent exchange, anything else is the answer to its test message.
void clientTakes(const std::string& datagram) {
  const bool marked = !datagram.empty() && datagram.front() == kDatagramMarker;
  if (!marked) return;
  const std::string payload = payloadOf(datagram);
  check(datagramOf(payload) == datagram, kName, "client payload does not make the datagram");
  check(payload.empty() == (datagram.size() == 1), kName, "an end marker with a payload");
}

// The test message the client sends, from fields drawn out of the input.
void clientBuilds(const std::string& input) {
  if (input.size() < 5) return;
  const auto u = [&input](std::size_t i) { return static_cast<unsigned char>(input[i]); };
  const int out = (u(0) << 8 | u(1)) % 65536;
  const int in = (u(2) << 8 | u(3)) % 65536;
  const std::string rest = input.substr(5);
  const std::size_t cut = std::min<std::size_t>(u(4), rest.size());
  const std::string local = rest.substr(0, cut);
  const std::string remote = rest.substr(cut);

  const std::string sent = testMessage(out, in, local, remote);
  check(sent.size() == 37 + remote.size(), kName, "a test message of a wrong length");
  check(sent.compare(7, 5, (std::to_string(out) + "     ").substr(0, 5)) == 0 &&
            sent.compare(12, 5, (std::to_string(in) + "     ").substr(0, 5)) == 0,
        kName, "ports not at characters 8 and 13");
  check(sent.compare(37, std::string::npos, remote) == 0, kName,
        "remote address not from character 38");
  const auto m = parseTestMessage(sent);
  check(m.has_value(), kName, "a built test message not taken as one");
  if (!m) return;
  check(m->outputPort == out && m->inputPort == in, kName, "ports do not read back");
  check(m->localAddress == trimmedBlanks(local.substr(0, 20)), kName,
        "local address does not read back");
  check(m->remoteAddress == trimmedBlanks(remote), kName, "remote address does not read back");
}

void portBoxSettles(const std::string& typed) {
  const std::string kept = normalisedPortText(typed);
  check(isPortText(kept), kName, "a port box kept no port of 1 to 4000");
  check(normalisedPortText(kept) == kept, kName, "a kept port changes again");
  const std::string t = trimmedBlanks(typed);
  if (isPortText(t)) check(kept == t, kName, "a good port replaced");
}

// Datagrams from four senders (two ports on each of two hosts), one per pair of input bytes:
// the sender, test message or traffic, and the time since the one before.
void guardKeepsTheClient(const std::string& input) {
  const RelaySender senders[] = {
      {"10.0.0.1", 1001}, {"10.0.0.1", 1002}, {"10.0.0.2", 1001}, {"10.0.0.2", 1002}};
  const bool peerNamed = !input.empty() && (static_cast<unsigned char>(input[0]) & 1);
  RelayClientGuard guard(peerNamed ? "10.0.0.2" : "");
  DroppedDatagramLog log;
  std::int64_t now = 0;
  std::int64_t lastHeard = 0;
  std::optional<std::int64_t> lastLine;
  std::int64_t logged = 0;
  for (std::size_t i = 1; i + 1 < input.size(); i += 2) {
    const auto a = static_cast<unsigned char>(input[i]);
    const auto b = static_cast<unsigned char>(input[i + 1]);
    const RelaySender& from = senders[a & 3];
    const bool test = a & 4;
    now += static_cast<std::int64_t>(b) * 40;  // up to 10 s between two datagrams
    const bool hadClient = guard.hasClient();
    const RelaySender client = hadClient ? guard.client() : RelaySender{};
    const bool taken = test ? guard.takeTest(from, now) : guard.takeTraffic(from, now);
    const bool fromPeer = peerNamed && from.host == "10.0.0.2";
    const bool fromClient = hadClient && client == from;
    if (test && taken) {
      check(!peerNamed || fromPeer, kName, "a test message taken from another host than the peer");
      check(peerNamed || !hadClient || fromClient || now - lastHeard >= kLinkWatchMs, kName,
            "the bus taken from a client that was not silent");
      check(guard.hasClient() && guard.client() == from, kName, "a taken sender is not the client");
    }
    if (!test) check(taken == (fromClient || fromPeer), kName, "bus traffic taken from a stranger");
    if (taken && (test || fromClient)) lastHeard = now;
    if (!taken) {
      if (const auto line = log.dropped(senderText(from), now)) {
        check(!lastLine || now - *lastLine >= kDropLogSpacingMs, kName,
              "two drop lines within a second");
        lastLine = now;
        const auto cut = line->find(" datagrams dropped from ");
        logged += cut == std::string::npos ? 1 : std::stoll(line->substr(0, cut));
      }
    }
  }
  if (const auto rest = log.flush(now)) {
    const auto cut = rest->find(" datagrams dropped from ");
    logged += cut == std::string::npos ? 1 : std::stoll(rest->substr(0, cut));
  }
  check(logged == log.total(), kName, "the drop lines do not add up to the drops");
}

}  // namespace

int datagramRelayOne(const std::uint8_t* data, std::size_t size) {
  const std::string input = bytes(data, size);
  serverTakes(input);
  clientTakes(input);
  clientBuilds(input);
  portBoxSettles(input.substr(0, 12));
  guardKeepsTheClient(input);
  return 0;
}

}  // namespace orv::fuzz

ORV_FUZZ_ENTRY(datagramRelayOne)
