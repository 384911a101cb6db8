#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "link/Clock.h"
#include "link/Transport.h"

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace orv {

// The serving end of the HTTP relay: it fetches the pending request from the relay's "it.php"
// (which hands out only a request whose client still waits; "i.txt" on relays without it),
// answers it (a tag request from the records it holds, anything else by writing it to the bus
// and collecting the bus's answer) and posts the answer through "o.php". It polls every 100 ms
// while requests come, every 1100 ms within 30 s of the last answer, every 5100 ms after that.
// A request that is not whole never reaches the bus. A relay that refuses the access key ends
// the serving, reported once. Everything is driven by the event loop: no processor time while
// it waits.
class HttpRelayServer {
 public:
  // The module's DeviceRecord for a tag request; reread: read the module again first. Empty
  // when the module is not known.
  using RecordSource = std::function<std::string(const std::string& serial, bool reread)>;
  struct Observer {
    std::function<void(const std::string&)> log{};  // one line per forwarded exchange
    // Each request taken from the relay and each answer posted, as they travel.
    std::function<void(const std::string&)> received{};
    std::function<void(const std::string&)> sent{};
    // The relay refused access (a wrong access key): the serving ended; the error, as logged.
    std::function<void(const std::string&)> refused{};
  };

  HttpRelayServer(Transport& bus, Clock& clock, RecordSource records);
  ~HttpRelayServer();
  HttpRelayServer(const HttpRelayServer&) = delete;
  HttpRelayServer& operator=(const HttpRelayServer&) = delete;

  void start(const std::string& relayUrl);
  void stop();
  bool running() const { return running_; }
  // The relay refused access; the serving ended.
  bool refused() const { return refused_; }
  void setObserver(Observer observer) { observer_ = std::move(observer); }

  // The answer to one request, as it is posted (tag answer or the bus's answer).
  std::string answer(const std::string& request);

 private:
  void fetch();
  void onFetched(QNetworkReply* reply);
  void post(const std::string& answerText);
  // False when the reply was a refusal or an error (it is reported; a refusal ends the serving).
  bool replyOk(QNetworkReply* reply);
  void logError(const std::string& line);
  void scheduleNext();
  std::string busExchange(const std::string& request);
  void log(const std::string& line);

  Transport& bus_;
  Clock& clock_;
  RecordSource records_;
  std::unique_ptr<QNetworkAccessManager> manager_;
  std::unique_ptr<QTimer> timer_;
  std::string url_;
  bool running_ = false;
  bool refused_ = false;
  bool freshScript_ = true;         // the relay has it.php (until it answers 404)
  std::string lastError_;           // an error is logged once until the relay works again
  std::int64_t lastAnswerMs_ = -1;  // -1: never answered
  Observer observer_;
};

}  // namespace orv
