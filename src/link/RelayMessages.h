#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "link/Link.h"

namespace orv {

// Rules of the two remote relays over plain bytes: datagram layouts, the test handshake, the
// hex texts of the HTTP relay, its request names and the tag requests the serving program
// answers from its tree.

// ---- Datagram relay ----

// Every datagram of bus traffic starts with this marker; the receiver drops it.
inline constexpr char kDatagramMarker = '\xFF';
inline constexpr const char* kTestOut = "TESTOUT";
inline constexpr const char* kTestIn = "TESTIN";
// Port boxes take 1 to this; anything else becomes kDefaultRelayPort.
inline constexpr int kHighestRelayPort = 4000;
inline constexpr int kDefaultRelayPort = 1001;
// A test message or its answer that took longer marks the remote host box.
inline constexpr int kSlowTestMs = 4000;
// The client's handshake sends a test message this often until the answer comes.
inline constexpr int kHandshakeSpacingMs = 100;
// The relay window's link watch: "(Active)" in its caption until this long without traffic.
inline constexpr int kLinkWatchMs = 5000;
// The relay window closes this long after "Disconnect".
inline constexpr int kClosingDelayMs = 1000;

// The payload with the marker in front.
std::string datagramOf(const std::string& payload);
// The payload of a received datagram: without its first character (whatever it is).
std::string payloadOf(const std::string& datagram);

// The test message: "TESTOUT", the sender's output and input ports left-aligned in 5
// characters each, its own address or name in 20, then the remote address or name as typed.
std::string testMessage(int outputPort, int inputPort, const std::string& localAddress,
                        const std::string& remoteAddress);

struct TestMessage {
  int outputPort = 0;  // the sender's output port: where the receiver now listens
  int inputPort = 0;   // the sender's input port: where the receiver now sends
  std::string localAddress;
  std::string remoteAddress;
};
// The fields of a test message (each without surrounding blanks); nothing for any other text.
std::optional<TestMessage> parseTestMessage(const std::string& text);

// The value a port box keeps after an edit: the number itself when it is 1 to 4000, else
// "1001" (0, a text that is not a number, or a port above 4000).
std::string normalisedPortText(const std::string& typed);

// ---- Whom the serving end takes datagrams from ----

// A datagram's sender as the serving end sees it: its host as a comparable text (an IPv4
// address in dotted form) and its source port.
struct RelaySender {
  std::string host;
  int port = 0;
  bool operator==(const RelaySender&) const = default;
};
// "host:port", as logged.
std::string senderText(const RelaySender& sender);

// What the serving end knows when a test message comes.
struct TestMessageSituation {
  bool peerNamed = false;           // an allowed client is configured
  bool fromPeer = false;            // the sender is on the allowed client's host
  bool clientKnown = false;         // a sender completed the handshake before
  bool fromClient = false;          // the same host and port as that client
  std::int64_t clientSilentMs = 0;  // since the client's last datagram
};
// True when the test message makes its sender the client (and is answered); otherwise it is
// dropped like any stranger's datagram. A test message hands over the bus, so a named peer's
// host is the only one that may send it; without one, the first sender may, the client itself
// may again (to move the server to other ports), and anyone else only once the client has been
// silent for the link watch (a client that went away and came back on another port).
bool takesTestMessage(const TestMessageSituation& situation);

// The serving end's memory of its client, with the rule above: test messages and bus traffic
// are taken or dropped here, so every serving program decides alike.
class RelayClientGuard {
 public:
  explicit RelayClientGuard(std::string peerHost = {}) : peer_(std::move(peerHost)) {}
  // A new allowed client's host (empty: none); a client on another host is forgotten.
  void setPeer(std::string host);
  const std::string& peer() const { return peer_; }
  // A test message from `from` at nowMs: true when it made `from` the client.
  bool takeTest(const RelaySender& from, std::int64_t nowMs);
  // Any other datagram: true when it may go to the bus (from the client, or from any port of
  // the allowed client's host).
  bool takeTraffic(const RelaySender& from, std::int64_t nowMs);
  bool hasClient() const { return client_.has_value(); }
  // The client; only while hasClient().
  const RelaySender& client() const { return *client_; }
  void forgetClient() { client_.reset(); }

 private:
  std::string peer_;
  std::optional<RelaySender> client_;
  std::int64_t lastHeardMs_ = 0;
};

// Dropped datagrams are logged at most once a second: a flood must not flood the log.
inline constexpr int kDropLogSpacingMs = 1000;

// The log of dropped datagrams: the first drop after a quiet second gives its line at once
// ("dropped a datagram from HOST:PORT (N dropped)"); later ones within the second are gathered
// into one summary ("K datagrams dropped from HOST:PORT[ and other senders] (N dropped)") that
// the next drop gives once the second is over, or the caller by flush() (a timer at
// dueInMs(), and when it stops). N is the total since the start.
class DroppedDatagramLog {
 public:
  // A datagram from `sender` was dropped at nowMs: the line to log now, if one is due.
  std::optional<std::string> dropped(const std::string& sender, std::int64_t nowMs);
  // The summary of the drops not logged yet, counted as logged at nowMs; nothing when none
  // wait.
  std::optional<std::string> flush(std::int64_t nowMs);
  // How long from nowMs until the waiting drops' summary is due; nothing when none wait.
  std::optional<std::int64_t> dueInMs(std::int64_t nowMs) const;
  std::int64_t total() const { return total_; }

 private:
  std::string line() const;

  std::int64_t total_ = 0;
  std::int64_t waiting_ = 0;
  std::string firstSender_;  // of the waiting drops
  bool otherSenders_ = false;
  std::optional<std::int64_t> lastLineMs_;
};

// ---- HTTP relay ----

// Texts travel as two upper-case hexadecimal digits per character.
std::string hexText(const std::string& bytes);
// The reverse; a trailing odd digit and pairs that are not hex digits are skipped.
std::string fromHexText(const std::string& hex);
// A relay reply: one leading character, then the text in hex. Empty for an empty reply.
std::string decodeRelayReply(const std::string& reply);

inline constexpr const char* kPostRequestScript = "i.php";
inline constexpr const char* kFetchAnswerScript = "xi.php";
inline constexpr const char* kPendingRequestFile = "i.txt";
inline constexpr const char* kPostAnswerScript = "o.php";

// The client polls for the answer this often, at most kAnswerPolls times after a request.
inline constexpr int kAnswerPollMs = 100;
inline constexpr int kAnswerPolls = 100;
// The first piece of a record needs the serving program to read the module first.
inline constexpr int kFirstTagPieceDelayMs = 2000;
// The serving program's pause between polls, by the time since it last answered.
inline constexpr int kServerPollBusyMs = 100;
inline constexpr int kServerPollRecentMs = 1100;
inline constexpr int kServerPollIdleMs = 5100;
inline constexpr int kServerBusyWindowMs = 10000;
inline constexpr int kServerRecentWindowMs = 30000;
// The longest text one request (or answer) over the HTTP relay carries: its hex, twice as long,
// travels in the URL, and common web servers refuse URLs much over 8 KB. Far above any bus
// frame; the scripts refuse (400) a longer one, the client does not post it.
inline constexpr std::size_t kMaxRelayText = 3000;
// A fetched request is one character and the hex of at most kMaxRelayText characters.
inline constexpr std::size_t kMaxRequestReply = 1 + 2 * kMaxRelayText;
// The serving program fetches the pending request from this script, which hands it out only
// while its client still waits for the answer; relays without it are read through i.txt.
inline constexpr const char* kFreshRequestScript = "it.php";
// The serving program collects the bus's answer in steps of kCollectStepMs, at most
// kCollectSteps of them, until it ends with ETB ETX.
inline constexpr int kCollectStepMs = 2;
inline constexpr int kCollectSteps = 200;

// The pause before the serving program's next poll, msSinceAnswer after its last answer
// (negative: it never answered).
int serverPollDelayMs(std::int64_t msSinceAnswer);

// "name?i=_" + hex: the request a text is posted with.
std::string postPath(const char* script, const std::string& text);
// The client's post of a request: "i.php?i=_" + hex, and "&n=" + the request's sequence text
// when it has one. The relay takes a request whose sequence equals the last one it took as a
// repeat of the same GET (the network may send a GET twice) and drops it, so a bus frame never
// runs twice; relays that do not know "n" ignore it.
std::string requestPath(const std::string& text, const std::string& sequence);
// The client's fetch of the answer: "xi.php", and "?n=" + the fetch's own sequence text when it
// has one. The relay gives a fetch whose sequence equals the last one it served the same reply
// again and hands nothing new to it: a GET the network sent twice can no longer take the answer
// away from the client that asked (its first copy was already answered, empty).
std::string fetchPath(const std::string& sequence);

// ---- Waiting requests ----
// Scripts that know them hold a request with "wait=MS" until there is something to hand out or
// the wait is over, and say so in a reply header: the client's fetch of the answer (xi.php) and
// the serving program's fetch of the pending request (iw.php, a script of its own, so a relay
// folder without it answers 404). The programs then ask again at once instead of every 100 ms;
// on a relay without them (no header, or no iw.php) they poll as before. Which it is, is found
// once per connection by a first request that waits a millisecond.
inline constexpr const char* kWaitingRequestScript = "iw.php";
inline constexpr const char* kRelayWaitHeader = "X-Relay-Wait";
// What a program asks to wait: a few seconds, as shared hosts allow (the scripts cap it at 5 s).
inline constexpr int kRelayWaitMs = 4000;
// The first fetch after a program's own post asks less. The other program's post comes at that
// very moment, and a web server process that took both connections at once (PHP's built-in one
// does) runs one script after the other: the post then waits out the held fetch, and the fetch
// waits for the post. Kept short, such a meeting costs at most this; the fetches after it wait
// the full time.
inline constexpr int kRelayFirstWaitMs = 100;
// The wait of the first request of a connection, which only finds out whether the relay waits.
inline constexpr int kRelayProbeWaitMs = 1;
// A fetch with less time than this left before the link's deadline is an ordinary poll.
inline constexpr int kShortestRelayWaitMs = 50;

// The client's waiting fetch: fetchPath and "&wait=MS" ("?wait=MS" without a sequence).
std::string waitingFetchPath(const std::string& sequence, int waitMs);
// The serving program's waiting fetch of the pending request: "iw.php?wait=MS".
std::string waitingRequestPath(int waitMs);

// How a program takes turns with the relay on one connection.
enum class RelayPace {
  Unknown,  // not found out yet
  Waiting,  // the relay holds requests
  Polling,  // the relay answers at once: the program asks every 100 ms while it waits
};
// Why a relay is polled.
enum class PollReason {
  None,
  NotHeld,          // its scripts answer at once (PHP's own web server with one worker)
  NoWaitingScript,  // it has no iw.php (a relay folder of an earlier version)
  NoScripts,        // it has neither iw.php nor it.php: requests are taken from i.txt
};
// The pace as relay-server shows it: "waiting requests", or "polling every 100 ms: " and why.
std::string relayPaceText(RelayPace pace, PollReason reason);

// The client's withdrawal of its pending request when it gives up on the answer: an empty post
// with "w" (the scripts then empty i.txt; relays that do not know "w" take an empty request,
// which runs nothing) and its own sequence, so that a repeat cannot withdraw a later request.
std::string withdrawPath(const std::string& sequence);

// A fetched request whole: its text, empty when none is pending ("" or a lone first character),
// nothing when the reply is not one whole request (longer than kMaxRequestReply, an odd number
// of digits, a character that is not a hex digit): such a reply is never cut into a frame.
// Line breaks a host adds at the end do not count.
std::optional<std::string> relayRequestOf(const std::string& reply);

// The address of a script under the relay's URL. The URL may carry a secret folder and a query
// (a token): "https://host/k3y/?t=abc" and "i.php?i=_41" give "https://host/k3y/i.php?i=_41&t=abc".
// A "/" at the very end of a URL with a query (RelayBaseUrl adds one) is not the token's.
std::string relayAddress(const std::string& relayUrl, const std::string& scriptAndQuery);

// True for collected bus text that ends with ETB ETX (the serving program stops collecting).
bool endsAnswer(const std::string& text);

// ---- Tag requests ----

inline constexpr const char* kTagPrefix = "TAG";
inline constexpr std::size_t kTagPieceLength = 1000;

struct TagRequest {
  int piece = 0;
  std::string serial;  // from character 7 on
};
// "TAG", two digits, ",", serial number; nothing for any other request.
std::optional<TagRequest> parseTagRequest(const std::string& request);
// "TAG" and the piece's characters of the record: from 1 + 1000 x piece, at most 1000.
std::string tagAnswer(const std::string& record, int piece);

// ---- KLIENTA ----

// The transport mode after KLIENTA(value): the value itself below 4 (0, 1, 2), the mode as it
// was otherwise (9 only sets the URL).
TransportMode klientaMode(int value, TransportMode current);

// ---- Escaped network texts ----

// A text that came from the network, fit to show and log: control characters and bytes above
// 126 as the monitor writes them (<STX>, <xHH>), never interpreted.
std::string escapedNetworkText(const std::string& bytes);

// ---- The remote window's boxes ----

// The remote host box turns this colour (a light red, 0x00BBGGRR) when a test message or its
// answer took longer than kSlowTestMs; no test message goes out until the box is edited.
inline constexpr std::uint32_t kSlowHostColour = 9474303;

// The two stored ports, always in the serving program's view.
struct StoredPorts {
  std::string serverOutput;  // the server's output port: the client's input port
  std::string serverInput;   // the server's input port: the client's output port
};
// The port boxes' texts (output, input) as a role shows them: the client sees them swapped.
struct PortBoxes {
  std::string output;
  std::string input;
  bool operator==(const PortBoxes&) const = default;
};
PortBoxes portBoxesFor(const StoredPorts& stored, bool client);
// The stored ports after the boxes were set (each box's text normalised), swapped back for the
// client.
StoredPorts storedPortsFrom(const PortBoxes& boxes, bool client);

// What a test message writes into the serving program's boxes: its input port box takes the
// sender's output port (characters 8 to 12), its output port box the sender's input port
// (13 to 17), the remote host box the sender's address (18 to 37), its own address box the rest.
struct TestMessageBoxes {
  std::string output;
  std::string input;
  std::string remote;
  std::string local;
};
TestMessageBoxes boxesFromTestMessage(const TestMessage& message);

// The client's port sweep: output ports 0 to kHighestRelayPort in turn, one per step, while the
// user lets it run; the boxes noted at the start are put back at the end.
class PortSweep {
 public:
  explicit PortSweep(PortBoxes noted, int first = 0, int last = kHighestRelayPort)
      : noted_(std::move(noted)), port_(first), last_(last) {}
  // The next output port to try; nothing once every port was tried.
  std::optional<int> next();
  const PortBoxes& noted() const { return noted_; }
  // The ports the sweep's test messages carry: the noted ones.
  int notedOutput() const;
  int notedInput() const;

 private:
  PortBoxes noted_;
  int port_ = 0;
  int last_ = kHighestRelayPort;
};

// The window's link watch: "(Active)" while traffic was seen within kLinkWatchMs.
class LinkWatch {
 public:
  void seen(std::int64_t nowMs) {
    last_ = nowMs;
    active_ = true;
  }
  // True while active; ends the activity once kLinkWatchMs have passed since the last traffic.
  bool check(std::int64_t nowMs) {
    if (active_ && nowMs - last_ >= kLinkWatchMs) active_ = false;
    return active_;
  }
  // How long until check() can end the activity.
  std::int64_t remainingMs(std::int64_t nowMs) const {
    return active_ ? std::max<std::int64_t>(0, last_ + kLinkWatchMs - nowMs) : 0;
  }
  bool active() const { return active_; }

 private:
  std::int64_t last_ = 0;
  bool active_ = false;
};

// ---- Relay URLs shown ----

// The text with the value of every "key=" parameter of a URL in it replaced by "***": relay URLs
// and the errors that name them are shown and logged this way, so the access key never is.
std::string maskedRelayKey(const std::string& text);

}  // namespace orv
