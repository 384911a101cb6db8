#pragma once

#include <cstdint>
#include <optional>
#include <string>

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
// At most this many characters of a fetched request are taken.
inline constexpr std::size_t kMaxRequestReply = 1000;
// The serving program collects the bus's answer in steps of kCollectStepMs, at most
// kCollectSteps of them, until it ends with ETB ETX.
inline constexpr int kCollectStepMs = 2;
inline constexpr int kCollectSteps = 200;

// The pause before the serving program's next poll, msSinceAnswer after its last answer
// (negative: it never answered).
int serverPollDelayMs(std::int64_t msSinceAnswer);

// "name?i=_" + hex: the request a text is posted with.
std::string postPath(const char* script, const std::string& text);

// The address of a script under the relay's URL. The URL may carry a secret folder and a query
// (a token): "https://host/k3y/?t=abc" and "i.php?i=_41" give "https://host/k3y/i.php?i=_41&t=abc".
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

}  // namespace orv
