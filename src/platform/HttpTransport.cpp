#include "platform/HttpTransport.h"

#include <algorithm>
#include <random>

#include "link/RelayMessages.h"

namespace orv {

HttpTransport::HttpTransport(Clock& clock) : clock_(clock) {
  std::random_device random;
  sequenceBase_ = hexText(std::string{static_cast<char>(random()), static_cast<char>(random()),
                                      static_cast<char>(random()), static_cast<char>(random())});
}

HttpGetter::Reply HttpTransport::request(const std::string& scriptAndQuery, int timeoutMs) {
  const std::string address = relayAddress(url_, scriptAndQuery);
  HttpGetter::Reply r = getter_.get(QString::fromStdString(address), timeoutMs);
  if (!r.ok && observer_.error)
    observer_.error("ERROR " + escapedNetworkText(r.error) + " (" + std::to_string(r.errorNumber) +
                    ")");
  return r;
}

void HttpTransport::send(const std::string& bytes) {
  if (url_.empty()) throw TransportError(13, "No relay URL is set.");
  // The relay holds one request: a request whose answer has not come yet (a write that is not
  // waited for) would be replaced by this one before the serving program took it.
  if (inFlight_ && !answered_)
    waitForData(clock_.nowMs() + std::int64_t{kAnswerPolls} * kAnswerPollMs);
  const std::string sequence = sequenceBase_ + "-" + std::to_string(++sequence_);
  const HttpGetter::Reply r = request(requestPath(bytes, sequence), kRequestTimeoutMs);
  if (!r.ok) throw TransportError(r.errorNumber, r.error);
  if (observer_.sent) observer_.sent(escapedNetworkText(bytes));
  // The answer cannot be there before the serving program's next poll.
  nextPollMs_ = clock_.nowMs() + kAnswerPollMs;
  answered_ = false;
  inFlight_ = true;
}

void HttpTransport::poll(std::int64_t deadlineMs) {
  const int timeout = static_cast<int>(
      std::clamp<std::int64_t>(deadlineMs - clock_.nowMs(), kAnswerPollMs, kRequestTimeoutMs));
  const std::string sequence = sequenceBase_ + "-" + std::to_string(++sequence_);
  const HttpGetter::Reply r = request(fetchPath(sequence), timeout);
  nextPollMs_ = clock_.nowMs() + kAnswerPollMs;
  if (!r.ok || r.body.empty()) return;
  const std::string answer = decodeRelayReply(r.body);
  if (observer_.received) observer_.received(escapedNetworkText(answer));
  received_ += answer;
  answered_ = true;
  emptyAnswer_ = answer.empty();
}

bool HttpTransport::fetchAnswer() {
  const bool before = answered_;
  answered_ = false;
  poll(clock_.nowMs() + kRequestTimeoutMs);
  const bool got = answered_;
  answered_ = answered_ || before;
  return got;
}

std::string HttpTransport::read() {
  std::string out;
  out.swap(received_);
  return out;
}

bool HttpTransport::waitForData(std::int64_t deadlineMs) {
  if (url_.empty()) throw TransportError(13, "No relay URL is set.");
  emptyAnswer_ = false;
  while (received_.empty() && !emptyAnswer_) {
    const std::int64_t now = clock_.nowMs();
    if (now >= deadlineMs) return false;
    if (now < nextPollMs_) {
      clock_.sleepMs(std::min(nextPollMs_, deadlineMs) - now);
      continue;
    }
    poll(deadlineMs);
  }
  return !received_.empty();
}

}  // namespace orv
