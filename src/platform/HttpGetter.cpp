/*
 * Runs HTTP GET requests on a thread of their own, which owns a context object and the network
 * manager. get() posts the request to that thread and blocks on a condition variable until the
 * reply's finished slot fills a Shared record or the wait runs out. Because the record is held by
 * a shared pointer, a reply that finishes after the caller gave up still writes into live memory.
 */
#include "platform/HttpGetter.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QUrl>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "link/RelayMessages.h"

namespace orv {

// One request's outcome, shared by the waiting caller and the network thread: whichever lets go
// last frees it, so an abandoned request can still finish safely.
struct HttpGetter::Shared {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  bool abandoned = false;
  Reply reply;
};

HttpGetter::HttpGetter() : thread_(new QThread) {
  thread_->setObjectName(QStringLiteral("relay http"));
  context_ = new QObject;
  context_->moveToThread(thread_.get());
  thread_->start();
  // The manager must be made on the thread that uses it.
  std::mutex m;
  std::condition_variable made;
  bool ready = false;
  // The constructor blocks until this runs, so get() never sees a null manager.
  QMetaObject::invokeMethod(context_, [&] {
    manager_ = new QNetworkAccessManager(context_);
    // Disables the manager's own transfer timeout; each request sets its own.
    manager_->setTransferTimeout(0);
    std::lock_guard lock(m);
    ready = true;
    made.notify_one();
  });
  std::unique_lock lock(m);
  made.wait(lock, [&] { return ready; });
}

HttpGetter::~HttpGetter() {
  QObject* context = context_;
  // The context is deleted on its own thread, taking its child manager with it, before that
  // thread's event loop is stopped.
  QMetaObject::invokeMethod(
      context, [context] { delete context; }, Qt::BlockingQueuedConnection);
  thread_->quit();
  thread_->wait();
}

HttpGetter::Reply HttpGetter::get(const QString& url, int timeoutMs, qsizetype maxBody) {
  auto shared = std::make_shared<Shared>();
  QNetworkAccessManager* manager = manager_;
  // Shared is captured by value, so the network thread keeps it alive after a timed-out get() has
  // returned.
  QMetaObject::invokeMethod(context_, [manager, shared, url, timeoutMs, maxBody] {
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(timeoutMs);
    // A request on a reused connection that the server closed is sent again by Qt; an answer
    // posted twice would reach the client twice.
    request.setRawHeader("Connection", "close");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = manager->get(request);
    auto tooLong = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, maxBody, tooLong](qint64 received, qint64) {
                       // Aborts once, as soon as the received count passes maxBody; the abort ends
                       // in the finished slot.
                       if (received <= maxBody || *tooLong) return;
                       *tooLong = true;
                       reply->abort();
                     });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, shared, maxBody, tooLong] {
      Reply r;
      const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
      r.status = status;
      r.relayWaited = reply->hasRawHeader(kRelayWaitHeader);
      const QByteArray body = *tooLong ? QByteArray() : reply->readAll();
      r.body.assign(body.constData(), static_cast<std::size_t>(body.size()));
      // A body over maxBody fails even when no progress signal caught it: with maxBody 65536, a
      // 70000-byte body gives an empty body and UnknownContentError.
      if (*tooLong || body.size() > maxBody) {
        r.body.clear();
        r.error = "the reply is longer than " + std::to_string(maxBody) + " bytes";
        r.errorNumber = static_cast<int>(QNetworkReply::UnknownContentError);
      } else if (reply->error() != QNetworkReply::NoError) {
        // The error text can hold the URL, so its access key is masked.
        r.error = maskedRelayKey(reply->errorString().toStdString());
        r.errorNumber = static_cast<int>(reply->error());
      } else if (status >= 400) {
        r.error = "HTTP status " + std::to_string(status);
        r.errorNumber = status;
      } else {
        r.ok = true;
      }
      reply->deleteLater();
      std::lock_guard lock(shared->mutex);
      shared->reply = std::move(r);
      shared->finished = true;
      shared->done.notify_one();
    });
  });
  std::unique_lock lock(shared->mutex);
  // Waits 500 ms beyond timeoutMs, so Qt's transfer timeout has a head start to report its own
  // error: timeoutMs 3000 gives a wait of 3500 ms.
  if (!shared->done.wait_for(lock, std::chrono::milliseconds(timeoutMs + 500),
                             [&] { return shared->finished; })) {
    shared->abandoned = true;
    Reply r;
    r.error = "no reply from the relay";
    r.errorNumber = static_cast<int>(QNetworkReply::TimeoutError);
    return r;
  }
  // Copied out while the lock is still held.
  return shared->reply;
}

}  // namespace orv
