#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <string>

class QThread;
class QNetworkAccessManager;
class QObject;

namespace orv {

// HTTP GET requests (http and https) answered on a thread of their own, so that the caller can
// wait for a reply without letting its own events run: the link's waits must not let a click or
// a timer start another exchange.
class HttpGetter {
 public:
  HttpGetter();
  ~HttpGetter();
  HttpGetter(const HttpGetter&) = delete;
  HttpGetter& operator=(const HttpGetter&) = delete;

  struct Reply {
    bool ok = false;      // an HTTP answer with status below 400
    std::string body;     // the reply's bytes
    std::string error;    // why not, in Qt's words
    int errorNumber = 0;  // QNetworkReply::NetworkError, or the HTTP status
    int status = 0;       // the HTTP status; 0 when no answer came
    bool relayWaited = false;  // the reply carries the relay's wait header (kRelayWaitHeader)
  };
  // A reply body longer than this is not taken (the request fails): whatever answers, it cannot
  // fill the memory.
  static constexpr qsizetype kDefaultMaxBody = 64 * 1024;

  // Sends the request and waits (blocking the calling thread, without using the processor) at
  // most timeoutMs for its reply; a request that takes longer is abandoned. The error text
  // shows the URL with its access key masked.
  Reply get(const QString& url, int timeoutMs, qsizetype maxBody = kDefaultMaxBody);

 private:
  struct Shared;
  std::unique_ptr<QThread> thread_;
  QObject* context_ = nullptr;                // lives on thread_
  QNetworkAccessManager* manager_ = nullptr;  // lives on thread_
};

}  // namespace orv
