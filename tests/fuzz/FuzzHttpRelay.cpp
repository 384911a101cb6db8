// HTTP relay texts: any reply of i.txt or xi.php decodes to at most half its length, hex of any
// bytes decodes back to the same bytes (upper or lower case), a posted text is its path's hex,
// a tag request is taken only in its one form and its pieces put the record together again,
// and a script's address keeps the relay URL's folder and token.
#include <algorithm>
#include <cctype>

#include "FuzzCheck.h"
#include "link/Frame.h"
#include "link/RelayMessages.h"

namespace orv::fuzz {

namespace {

constexpr const char* kName = "HTTP relay";

bool isUpperHex(const std::string& s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

void hexRoundTrips(const std::string& input) {
  const std::string hex = hexText(input);
  check(hex.size() == 2 * input.size() && isUpperHex(hex), kName,
        "hex not two upper-case digits a byte");
  check(fromHexText(hex) == input, kName, "hex does not decode back");
  std::string lower = hex;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return static_cast<char>(std::tolower(c)); });
  check(fromHexText(lower) == input, kName, "lower-case hex does not decode back");
  check(decodeRelayReply("_" + hex) == input, kName, "a reply does not decode to its text");
  check(decodeRelayReply(input.substr(0, 1) + hex) == input, kName,
        "a reply's first character taken as text");

  const std::string path = postPath(kPostAnswerScript, input);
  const std::string head = std::string(kPostAnswerScript) + "?i=_";
  check(path.rfind(head, 0) == 0 && path.substr(head.size()) == hex, kName,
        "posted text is not its hex");
}

// A reply as it came from the web server: never more text than half its digits, and decoding
// the decoded text's hex changes nothing.
void replyDecodes(const std::string& reply) {
  const std::string taken = reply.substr(0, kMaxRequestReply);
  const std::string text = decodeRelayReply(taken);
  check(text.size() <= taken.size() / 2, kName, "decoded more characters than digit pairs");
  check(taken.size() > 1 || text.empty(), kName, "a reply without digits decoded to text");
  if (!taken.empty() && isUpperHex(taken.substr(1)) && taken.size() % 2 == 1)
    check(hexText(text) == taken.substr(1), kName, "clean hex does not decode whole");
  check(fromHexText(hexText(text)) == text, kName, "decoded text does not round-trip");
}

// A fetched request is taken whole or not at all: what is taken is exactly the reply's hex, never
// longer than the relay carries, and a reply of clean hex within the limit is always taken.
void requestTakenWhole(const std::string& reply) {
  const auto request = relayRequestOf(reply);
  std::string trimmed = reply;
  while (!trimmed.empty() && (trimmed.back() == '\n' || trimmed.back() == '\r')) trimmed.pop_back();
  const std::string hex = trimmed.size() > 1 ? trimmed.substr(1) : std::string();
  if (request) {
    check(request->size() <= kMaxRelayText, kName, "took a request longer than the relay carries");
    check(trimmed.size() <= 1 || hexText(*request).size() == hex.size(), kName,
          "a request taken in part");
  }
  if (trimmed.size() <= kMaxRequestReply && hex.size() % 2 == 0 &&
      std::all_of(hex.begin(), hex.end(),
                  [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
    check(request && *request == fromHexText(hex), kName, "a whole request refused");
}

// No key survives the mask, and masking twice changes nothing more.
void keyIsMasked(const std::string& input) {
  const std::string masked = maskedRelayKey(input);
  check(maskedRelayKey(masked) == masked, kName, "masking is not stable");
  const std::string value = hexText(input);
  const std::string url = "https://h/r/?key=" + value + "&n=1";
  check(maskedRelayKey(url) == "https://h/r/?key=***&n=1", kName, "a key shown");
  check(maskedRelayKey(input + " " + url).find("key=" + value + "&") == std::string::npos ||
            value.empty(),
        kName, "a key in a text shown");
}

void tagRequestIsStrict(const std::string& request) {
  const auto tag = parseTagRequest(request);
  if (tag) {
    check(request.size() >= 7 && request.rfind(kTagPrefix, 0) == 0 && request[5] == ',', kName,
          "a tag request taken in another form");
    check(std::isdigit(static_cast<unsigned char>(request[3])) &&
              std::isdigit(static_cast<unsigned char>(request[4])),
          kName, "a piece number that is not two digits");
    check(tag->piece == (request[3] - '0') * 10 + (request[4] - '0'), kName,
          "piece number misread");
    check(tag->serial == request.substr(6), kName, "serial number not from character 7");
  } else if (request.size() >= 7 && request.rfind(kTagPrefix, 0) == 0 && request[5] == ',') {
    check(!std::isdigit(static_cast<unsigned char>(request[3])) ||
              !std::isdigit(static_cast<unsigned char>(request[4])),
          kName, "a well-formed tag request refused");
  }
}

// The serving end answers piece after piece; the client stops at the first short one. The
// pieces together are the record.
void tagPiecesMakeTheRecord(const std::string& record) {
  std::string joined;
  for (int piece = 0; piece < 100; ++piece) {
    const std::string request = std::string(kTagPrefix) + static_cast<char>('0' + piece / 10) +
                                static_cast<char>('0' + piece % 10) + ",10231";
    const auto tag = parseTagRequest(request);
    check(tag && tag->piece == piece && tag->serial == "10231", kName,
          "a tag request of ours refused");
    const std::string answer = tagAnswer(record, piece);
    check(answer.rfind(kTagPrefix, 0) == 0, kName, "a tag answer without TAG");
    const std::string part = answer.substr(3);
    check(part.size() <= kTagPieceLength, kName, "a piece longer than 1000 characters");
    joined += part;
    if (part.size() < kTagPieceLength) break;
  }
  check(joined == record.substr(0, 100 * kTagPieceLength), kName, "pieces do not make the record");
}

// The relay URL from the input's first line, a script and query from its second.
void addressKeepsUrl(const std::string& input) {
  const auto nl = input.find('\n');
  const std::string url = input.substr(0, nl);
  const std::string script = nl == std::string::npos ? "xi.php" : input.substr(nl + 1);
  const std::string address = relayAddress(url, script);
  const std::string base = url.substr(0, url.find('?'));
  std::string token = url.find('?') == std::string::npos ? "" : url.substr(url.find('?') + 1);
  if (!token.empty() && token.back() == '/') token.pop_back();  // RelayBaseUrl's own "/"
  check(address.rfind(base, 0) == 0, kName, "address lost the relay's folder");
  const std::size_t at = base.empty() || base.back() != '/' ? base.size() + 1 : base.size();
  check(at <= address.size() && address[at - 1] == '/', kName, "script not after a slash");
  check(address.compare(at, script.size(), script) == 0, kName, "script not after the folder");
  if (token.empty()) {
    check(address.size() == at + script.size(), kName, "address grew without a token");
  } else {
    const char joiner = script.find('?') == std::string::npos ? '?' : '&';
    check(address.size() == at + script.size() + 1 + token.size() &&
              address[at + script.size()] == joiner &&
              address.compare(address.size() - token.size(), token.size(), token) == 0,
          kName, "token not kept at the end");
  }
}

void timingAndModes(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return;
  std::int64_t ms = 0;
  for (std::size_t i = 0; i < 8; ++i)
    ms = static_cast<std::int64_t>(static_cast<std::uint64_t>(ms) << 8 | data[i]);
  const int delay = serverPollDelayMs(ms);
  check(delay == kServerPollBusyMs || delay == kServerPollRecentMs || delay == kServerPollIdleMs,
        kName, "a poll pause of no kind");
  if (ms < 0) check(delay == kServerPollIdleMs, kName, "never answered, but polled quickly");
  if (ms >= 0 && ms < INT64_MAX)
    check(serverPollDelayMs(ms + 1) >= delay, kName, "polls quicker after a longer quiet");

  const int value = static_cast<int>(static_cast<std::uint32_t>(ms));
  for (const TransportMode current :
       {TransportMode::Serial, TransportMode::Datagram, TransportMode::Http}) {
    const TransportMode m = klientaMode(value, current);
    if (value >= 0 && value <= 2)
      check(static_cast<int>(m) == value, kName, "KLIENTA did not set the mode");
    else
      check(m == current, kName, "KLIENTA changed the mode for a value of 3 or more");
  }
}

}  // namespace

int httpRelayOne(const std::uint8_t* data, std::size_t size) {
  const std::string input = bytes(data, size);
  hexRoundTrips(input);
  replyDecodes(input);
  requestTakenWhole(input);
  keyIsMasked(input);
  tagRequestIsStrict(input);
  tagRequestIsStrict(decodeRelayReply(input));  // as the serving end takes it from i.txt
  tagPiecesMakeTheRecord(input);
  addressKeepsUrl(input);
  timingAndModes(data, size);
  const bool ends = endsAnswer(input);
  check(ends == (size >= 2 && input[size - 2] == ETB && input[size - 1] == ETX), kName,
        "end of an answer misjudged");
  return 0;
}

}  // namespace orv::fuzz

ORV_FUZZ_ENTRY(httpRelayOne)
