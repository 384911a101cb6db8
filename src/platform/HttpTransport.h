#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "link/Clock.h"
#include "link/RelayMessages.h"
#include "link/Transport.h"
#include "platform/HttpGetter.h"

namespace orv {

// The client end of the HTTP relay: a text is posted hex-encoded to the relay's "i.php", and
// the serving program's answer is fetched from "xi.php" while the link waits for it: a fetch
// the relay holds until the answer is there (a waiting request), or, on a relay that does not
// hold requests, one every kAnswerPollMs. The relay URL may carry a secret folder and a query token (the access key),
// which no error text shows. A request whose answer the client no longer waits for is withdrawn
// when the transport ends, so it never runs later.
class HttpTransport : public Transport {
 public:
  struct Observer {
    std::function<void(const std::string&)> sent{};
    std::function<void(const std::string&)> received{};
    std::function<void(const std::string&)> error{};
    // Once per connection, when it is found out: how the client takes turns with the relay
    // (relayPaceText says it in words).
    std::function<void(RelayPace, PollReason)> pace{};
  };
  // How long one request to the relay may take.
  static constexpr int kRequestTimeoutMs = 5000;
  // A withdrawal (often as the program ends) waits less: the relay drops the request on its own
  // once its client's wait has passed.
  static constexpr int kWithdrawTimeoutMs = 2000;

  // The error number of a text the relay cannot carry whole (HTTP's "content too large").
  static constexpr int kTooLongError = 413;

  explicit HttpTransport(Clock& clock);
  ~HttpTransport() override;
  HttpTransport(const HttpTransport&) = delete;
  HttpTransport& operator=(const HttpTransport&) = delete;

  // RelayBaseUrl: the URL of the folder that holds the relay's scripts.
  void setRelayUrl(const std::string& url);
  const std::string& relayUrl() const { return url_; }
  void setObserver(Observer observer) { observer_ = std::move(observer); }

  // Posts the text; the answer is fetched by waitForData. A request that nobody waited for yet
  // (a write that is not waited for) is waited for first, so requests reach the serving
  // program in order; one whose wait ended unanswered is replaced. A text longer than
  // kMaxRelayText is refused (TransportError kTooLongError) and nothing is posted; a relay that
  // refuses the post (the access key, a status of 400 or above) ends the exchange at once.
  void send(const std::string& bytes) override;
  std::string read() override;
  std::string identity() const override { return "http relay " + url_; }
  // Polls the relay for the answer until one comes or the deadline passes.
  // An answer that is empty ends the wait at once: the serving program had nothing to say.
  bool waitForData(std::int64_t deadlineMs) override;
  // The relay handed out the answer to the last send: the serving program collected it whole.
  // A refused post is complete too: nothing will come for it.
  bool exchangeComplete() const override { return answered_ || refused_; }
  // The relay holds the fetch until the answer is there: no pause is needed before asking.
  bool answersWhenReady() const override { return pace_ == RelayPace::Waiting; }
  RelayPace pace() const { return pace_; }

  // Asks the relay for the answer once, now; true when it handed one out (it is then waiting
  // for read()).
  bool fetchAnswer();

  // Takes the pending request off the relay when it was waited for and its answer has not come:
  // the client gave up on it. Done by the destructor and on a change of the URL as well.
  void withdraw();

  // Asks the relay once whether it takes this client (a fetch of the answer that waits a
  // millisecond, which also finds out whether the relay holds requests): false with a clear
  // error when it cannot be reached or refuses (a wrong access key).
  bool checkRelay(std::string& error);

 private:
  HttpGetter::Reply request(const std::string& scriptAndQuery, int timeoutMs);
  void poll(std::int64_t deadlineMs);
  // Notes what a fetch that asked to wait showed about the relay.
  void notePace(const HttpGetter::Reply& r);
  std::string nextSequence();
  // The text of a request the relay answered with a status of 400 or above.
  std::string refusal(const HttpGetter::Reply& r) const;

  Clock& clock_;
  HttpGetter getter_;
  std::string url_;
  std::string received_;
  std::int64_t nextPollMs_ = 0;
  bool answered_ = false;  // the answer to the last send was handed out
  bool emptyAnswer_ = false;
  bool inFlight_ = false;  // a request was posted
  bool waited_ = false;    // the link waited for the answer to the last request
  bool refused_ = false;   // the last post was refused: nothing will come for it
  RelayPace pace_ = RelayPace::Unknown;  // found out once per relay URL
  bool firstFetch_ = false;  // the next fetch is the first after a post (kRelayFirstWaitMs)
  // Each request's sequence text: this transport's own random part and a count, so that a
  // repeat of one GET is told from a new request with the same text, also after a restart.
  std::string sequenceBase_;
  unsigned sequence_ = 0;
  Observer observer_;
};

}  // namespace orv
