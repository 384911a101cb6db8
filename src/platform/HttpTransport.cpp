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

HttpTransport::~HttpTransport() {
  withdraw();
}

void HttpTransport::setRelayUrl(const std::string& url) {
  if (url == url_) return;
  withdraw();
  url_ = url;
  refused_ = false;
  pace_ = RelayPace::Unknown;
}

std::string HttpTransport::nextSequence() {
  return sequenceBase_ + "-" + std::to_string(++sequence_);
}

HttpGetter::Reply HttpTransport::request(const std::string& scriptAndQuery, int timeoutMs) {
  const std::string address = relayAddress(url_, scriptAndQuery);
  HttpGetter::Reply r = getter_.get(QString::fromStdString(address), timeoutMs);
  if (!r.ok && observer_.error)
    observer_.error("ERROR " + escapedNetworkText(r.error) + " (" + std::to_string(r.errorNumber) +
                    ")");
  return r;
}

std::string HttpTransport::refusal(const HttpGetter::Reply& r) const {
  const std::string relay = maskedRelayKey(url_);
  if (r.status == 401 || r.status == 403)
    return "The relay " + relay + " refused access (HTTP status " + std::to_string(r.status) +
           "): the access key is wrong or missing.";
  return "The relay " + relay + " refused the request (HTTP status " + std::to_string(r.status) +
         ").";
}

void HttpTransport::send(const std::string& bytes) {
  if (url_.empty()) throw TransportError(13, "No relay URL is set.");
  if (bytes.size() > kMaxRelayText) {
    refused_ = true;
    throw TransportError(kTooLongError, "The text of " + std::to_string(bytes.size()) +
                                            " characters is longer than the HTTP relay carries (" +
                                            std::to_string(kMaxRelayText) + ").");
  }
  // The relay holds one request: a request whose answer nobody waited for yet (a write that is
  // not waited for) would be replaced by this one before the serving program took it.
  if (inFlight_ && !answered_ && !waited_)
    waitForData(clock_.nowMs() + std::int64_t{kAnswerPolls} * kAnswerPollMs);
  const HttpGetter::Reply r = request(requestPath(bytes, nextSequence()), kRequestTimeoutMs);
  if (!r.ok) {
    if (r.status >= 400) {
      // The relay did not take it; an earlier request it may still hold is not waited for.
      refused_ = true;
      inFlight_ = false;
      throw TransportError(r.status, refusal(r));
    }
    throw TransportError(r.errorNumber, r.error);
  }
  if (observer_.sent) observer_.sent(escapedNetworkText(bytes));
  // A relay that holds the fetch is asked at once; otherwise the answer cannot be there before
  // the serving program's next poll.
  nextPollMs_ = clock_.nowMs() + (pace_ == RelayPace::Polling ? kAnswerPollMs : 0);
  answered_ = false;
  refused_ = false;
  waited_ = false;
  inFlight_ = true;
  firstFetch_ = true;
}

void HttpTransport::withdraw() {
  // A request nobody waited for yet (a write that is not waited for) is still wanted.
  if (!inFlight_ || answered_ || !waited_ || url_.empty()) return;
  inFlight_ = false;
  request(withdrawPath(nextSequence()), kWithdrawTimeoutMs);
}

bool HttpTransport::checkRelay(std::string& error) {
  if (url_.empty()) {
    error = "no relay URL is set";
    return false;
  }
  const HttpGetter::Reply r =
      request(waitingFetchPath(nextSequence(), kRelayProbeWaitMs), kRequestTimeoutMs);
  if (r.ok) {
    notePace(r);
    return true;
  }
  if (r.status >= 400) {
    refused_ = true;
    error = refusal(r);
  } else {
    error = "cannot reach the relay " + maskedRelayKey(url_) + ": " + r.error;
  }
  return false;
}

void HttpTransport::notePace(const HttpGetter::Reply& r) {
  if (pace_ != RelayPace::Unknown) return;
  pace_ = r.relayWaited ? RelayPace::Waiting : RelayPace::Polling;
  if (observer_.pace) observer_.pace(pace_, r.relayWaited ? PollReason::None : PollReason::NotHeld);
}

void HttpTransport::poll(std::int64_t deadlineMs) {
  const std::int64_t left = deadlineMs - clock_.nowMs();
  const bool wait = pace_ != RelayPace::Polling && left >= kShortestRelayWaitMs;
  HttpGetter::Reply r;
  bool held = false;
  if (wait) {
    const int most = firstFetch_ ? kRelayFirstWaitMs : kRelayWaitMs;
    const int waitMs = static_cast<int>(std::min<std::int64_t>(left, most));
    const std::int64_t asked = clock_.nowMs();
    r = request(waitingFetchPath(nextSequence(), waitMs), waitMs + kRequestTimeoutMs);
    if (r.ok) notePace(r);
    // An empty reply back in less than half the wait was not held, whatever the relay says.
    held = r.ok && r.relayWaited && (!r.body.empty() || clock_.nowMs() - asked >= waitMs / 2);
  } else {
    const int timeout =
        static_cast<int>(std::clamp<std::int64_t>(left, kAnswerPollMs, kRequestTimeoutMs));
    r = request(fetchPath(nextSequence()), timeout);
  }
  firstFetch_ = false;
  // A fetch the relay held may be followed at once; anything else waits for the next poll, so
  // a relay that stops holding requests is never asked in a tight loop.
  nextPollMs_ = clock_.nowMs() + (held ? 0 : kAnswerPollMs);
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
  if (inFlight_) waited_ = true;
  // A refused post has no answer to wait for.
  if (refused_ && received_.empty()) return false;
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
