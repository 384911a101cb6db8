// Datagram relay messages: whatever datagram arrives, the serving end either takes it as a test
// message whose fields read back from a rebuilt message, or forwards exactly the bytes after its
// first character to the bus; the client takes the marker's payload, the end marker or a test
// answer. The test message the client builds from any ports and addresses reads back as its
// fields, and a port box always settles on a port of 1 to 4000.
#include <algorithm>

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

}  // namespace

int datagramRelayOne(const std::uint8_t* data, std::size_t size) {
  const std::string input = bytes(data, size);
  serverTakes(input);
  clientTakes(input);
  clientBuilds(input);
  portBoxSettles(input.substr(0, 12));
  return 0;
}

}  // namespace orv::fuzz

ORV_FUZZ_ENTRY(datagramRelayOne)
