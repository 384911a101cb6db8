#pragma once

#include <QElapsedTimer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "link/Clock.h"
#include "link/RelayMessages.h"
#include "link/Transport.h"

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace orv {

// The serving end of the HTTP relay: it fetches the pending request from the relay (through the
// waiting script "iw.php", which holds the fetch until a request comes; on relays without it
// "it.php", which hands out only a request whose client still waits, or "i.txt" on relays
// without that), answers it (a tag request from the records it holds, anything else by writing
// it to the bus and collecting the bus's answer) and posts the answer through "o.php". A relay
// that holds requests is asked again as soon as a fetch ends; one that does not is polled every
// 100 ms while requests come, every 1100 ms within 30 s of the last answer, every 5100 ms after
// that. Which it is, is found once per start by a first fetch that waits a millisecond. A request
// that is not whole never reaches the bus. A relay that refuses the access key ends the serving,
// reported once. Everything is driven by the event loop: no processor time while it waits.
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
    // Once per start, when the relay first answered: how the server takes turns with it
    // (relayPaceText says it in words).
    std::function<void(RelayPace, PollReason)> pace{};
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
  RelayPace pace() const { return pace_; }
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
  // Where the pending request is fetched from: iw.php, it.php or i.txt, each until the relay
  // shows it lacks it.
  enum class Source { Waiting, Fresh, File };
  Source source_ = Source::Waiting;
  bool probed_ = false;    // the first fetch of this start was answered
  bool waited_ = false;    // the last fetch was held by the relay
  QElapsedTimer fetchTime_;  // since the last fetch was sent
  int askedWaitMs_ = 0;      // the wait it asked for
  // The next fetch's wait: short right after a post (kRelayFirstWaitMs), else the full one.
  int nextWaitMs_ = kRelayWaitMs;
  RelayPace pace_ = RelayPace::Unknown;
  PollReason pollReason_ = PollReason::None;  // why the relay is polled, once it is
  void notePace(RelayPace pace);
  std::string lastError_;           // an error is logged once until the relay works again
  std::int64_t lastAnswerMs_ = -1;  // -1: never answered
  Observer observer_;
};

}  // namespace orv
