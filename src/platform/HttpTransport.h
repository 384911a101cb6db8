#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "link/Clock.h"
#include "link/Transport.h"
#include "platform/HttpGetter.h"

namespace orv {

// The client end of the HTTP relay: a text is posted hex-encoded to the relay's "i.php", and
// the serving program's answer is fetched from "xi.php" every kAnswerPollMs while the link
// waits for it. The relay URL may carry a secret folder and a query token.
class HttpTransport : public Transport {
 public:
  struct Observer {
    std::function<void(const std::string&)> sent{};
    std::function<void(const std::string&)> received{};
    std::function<void(const std::string&)> error{};
  };
  // How long one request to the relay may take.
  static constexpr int kRequestTimeoutMs = 5000;

  explicit HttpTransport(Clock& clock);

  // RelayBaseUrl: the URL of the folder that holds the relay's scripts.
  void setRelayUrl(const std::string& url) { url_ = url; }
  const std::string& relayUrl() const { return url_; }
  void setObserver(Observer observer) { observer_ = std::move(observer); }

  // Posts the text; the answer is fetched by waitForData. A request still unanswered is waited
  // for first, so requests reach the serving program in order.
  void send(const std::string& bytes) override;
  std::string read() override;
  // Polls the relay for the answer until one comes or the deadline passes.
  // An answer that is empty ends the wait at once: the serving program had nothing to say.
  bool waitForData(std::int64_t deadlineMs) override;
  // The relay handed out the answer to the last send: the serving program collected it whole.
  bool exchangeComplete() const override { return answered_; }

  // Asks the relay for the answer once, now; true when it handed one out (it is then waiting
  // for read()).
  bool fetchAnswer();

 private:
  HttpGetter::Reply request(const std::string& scriptAndQuery, int timeoutMs);
  void poll(std::int64_t deadlineMs);

  Clock& clock_;
  HttpGetter getter_;
  std::string url_;
  std::string received_;
  std::int64_t nextPollMs_ = 0;
  bool answered_ = false;  // the answer to the last send was handed out
  bool emptyAnswer_ = false;
  bool inFlight_ = false;  // a request was posted
  // Each request's sequence text: this transport's own random part and a count, so that a
  // repeat of one GET is told from a new request with the same text, also after a restart.
  std::string sequenceBase_;
  unsigned sequence_ = 0;
  Observer observer_;
};

}  // namespace orv
