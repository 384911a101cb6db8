#include "platform/HttpRelayServer.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include "link/RelayMessages.h"

namespace orv {

namespace {

// A fetch the relay holds takes up to kRelayWaitMs more.
constexpr int kRequestTimeoutMs = 10000 + kRelayWaitMs;
// A fetched request may end in a line break the host adds.
constexpr qint64 kMaxFetchedBytes = static_cast<qint64>(kMaxRequestReply) + 2;
// What o.php says back (nothing, or an error page).
constexpr qint64 kMaxPostReplyBytes = 64 * 1024;
constexpr const char* kTooLongProperty = "orvTooLong";

QNetworkRequest requestFor(const std::string& url, const std::string& scriptAndQuery) {
  QNetworkRequest r{QUrl(QString::fromStdString(relayAddress(url, scriptAndQuery)))};
  r.setTransferTimeout(kRequestTimeoutMs);
  // A request on a reused connection that the server closed is sent again by Qt; an answer
  // posted twice would reach the client twice.
  r.setRawHeader("Connection", "close");
  r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  return r;
}

// A GET whose reply is given up (marked too long) once it passes maxBytes: whatever the web
// server hands out cannot fill the memory.
QNetworkReply* boundedGet(QNetworkAccessManager& manager, const QNetworkRequest& request,
                          qint64 maxBytes) {
  QNetworkReply* reply = manager.get(request);
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                   [reply, maxBytes](qint64 received, qint64) {
                     if (received <= maxBytes || reply->property(kTooLongProperty).toBool()) return;
                     reply->setProperty(kTooLongProperty, true);
                     reply->abort();
                   });
  return reply;
}

int statusOf(QNetworkReply* reply) {
  return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

}  // namespace

HttpRelayServer::HttpRelayServer(Transport& bus, Clock& clock, RecordSource records)
    : bus_(bus),
      clock_(clock),
      records_(std::move(records)),
      manager_(new QNetworkAccessManager),
      timer_(new QTimer) {
  timer_->setSingleShot(true);
  QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] { fetch(); });
}

HttpRelayServer::~HttpRelayServer() {
  stop();
}

void HttpRelayServer::start(const std::string& relayUrl) {
  url_ = relayUrl;
  running_ = true;
  refused_ = false;
  source_ = Source::Waiting;
  probed_ = false;
  waited_ = false;
  nextWaitMs_ = kRelayWaitMs;
  pace_ = RelayPace::Unknown;
  pollReason_ = PollReason::None;
  lastError_.clear();
  fetch();
}

void HttpRelayServer::stop() {
  running_ = false;
  timer_->stop();
}

void HttpRelayServer::log(const std::string& line) {
  if (observer_.log) observer_.log(line);
}

void HttpRelayServer::logError(const std::string& line) {
  if (line == lastError_) return;
  lastError_ = line;
  log(line);
}

void HttpRelayServer::fetch() {
  if (!running_) return;
  std::string path = kPendingRequestFile;
  if (source_ == Source::Waiting) {
    askedWaitMs_ = probed_ ? nextWaitMs_ : kRelayProbeWaitMs;
    path = waitingRequestPath(askedWaitMs_);
  }
  else if (source_ == Source::Fresh)
    path = kFreshRequestScript;
  fetchTime_.start();
  QNetworkReply* reply = boundedGet(*manager_, requestFor(url_, path), kMaxFetchedBytes);
  QObject::connect(reply, &QNetworkReply::finished, timer_.get(),
                   [this, reply] { onFetched(reply); });
}

void HttpRelayServer::notePace(RelayPace pace) {
  if (pace_ != RelayPace::Unknown) return;
  pace_ = pace;
  if (observer_.pace) observer_.pace(pace, pollReason_);
}

void HttpRelayServer::scheduleNext() {
  if (!running_) return;
  // A relay that held the fetch is asked again at once: its wait was the pause.
  if (waited_) {
    timer_->start(0);
    return;
  }
  const std::int64_t since = lastAnswerMs_ < 0 ? -1 : clock_.nowMs() - lastAnswerMs_;
  timer_->start(serverPollDelayMs(since));
}

bool HttpRelayServer::replyOk(QNetworkReply* reply) {
  const int status = statusOf(reply);
  if (status == 401 || status == 403) {
    // Asking again changes nothing: the key is wrong (or missing) until someone mends it.
    const std::string line = "ERROR The relay " + maskedRelayKey(url_) +
                             " refused access: the access key is wrong or missing (" +
                             std::to_string(status) + ")";
    log(line);
    stop();
    refused_ = true;
    if (observer_.refused) observer_.refused(line);
    return false;
  }
  if (reply->error() != QNetworkReply::NoError) {
    logError("ERROR " + escapedNetworkText(maskedRelayKey(reply->errorString().toStdString())) +
             " (" + std::to_string(static_cast<int>(reply->error())) + ")");
    return false;
  }
  return true;
}

void HttpRelayServer::onFetched(QNetworkReply* reply) {
  reply->deleteLater();
  if (!running_) return;
  if (reply->property(kTooLongProperty).toBool()) {
    // Taken off the relay unanswered, never cut into a frame.
    logError("ERROR the relay handed out a request longer than " + std::to_string(kMaxRelayText) +
             " characters: it is not taken");
    post(std::string());
    return;
  }
  const int status = statusOf(reply);
  // Some hosts answer a missing script with a page of their own (status 200, HTML) instead of 404.
  const bool page =
      reply->header(QNetworkRequest::ContentTypeHeader).toString().contains(QLatin1String("html"));
  const bool missing = status == 404 || (page && reply->error() == QNetworkReply::NoError);
  waited_ = false;
  if (missing && source_ != Source::File) {
    // Told once through the pace.
    source_ = source_ == Source::Waiting ? Source::Fresh : Source::File;
    pollReason_ = source_ == Source::Fresh ? PollReason::NoWaitingScript : PollReason::NoScripts;
    fetch();
    return;
  }
  // A relay that does not hold i.txt yet has no request.
  if (source_ == Source::File && status == 404) {
    notePace(RelayPace::Polling);
    scheduleNext();
    return;
  }
  if (!replyOk(reply)) {
    scheduleNext();
    return;
  }
  const QByteArray data = reply->readAll();
  const std::string body(data.constData(), static_cast<std::size_t>(data.size()));
  const std::optional<std::string> request = relayRequestOf(body);
  if (source_ == Source::Waiting) {
    if (!reply->hasRawHeader(kRelayWaitHeader)) {
      // iw.php that cannot hold the fetch (PHP's own web server with one worker) is it.php.
      source_ = Source::Fresh;
      pollReason_ = PollReason::NotHeld;
    } else {
      // An empty reply back in less than half the wait was not held: the next fetch waits for
      // the poll's pause, so such a relay is never asked in a tight loop.
      const bool empty = !request || request->empty();
      waited_ = !probed_ || !empty || fetchTime_.elapsed() >= askedWaitMs_ / 2;
      nextWaitMs_ = kRelayWaitMs;
    }
  }
  probed_ = true;
  notePace(source_ == Source::Waiting ? RelayPace::Waiting : RelayPace::Polling);
  if (!request) {
    logError("ERROR the relay handed out a request that is not whole (" +
             std::to_string(body.size()) + " characters): it is not taken");
    post(std::string());
    return;
  }
  lastError_.clear();
  if (request->empty()) {
    // An empty request (a withdrawal on a relay that does not know one) runs nothing; it is
    // taken off with an empty answer.
    if (body.find_first_not_of("\r\n") != std::string::npos)
      post(std::string());
    else
      scheduleNext();
    return;
  }
  if (observer_.received) observer_.received(*request);
  const std::string answerText = answer(*request);
  log("> " + escapedNetworkText(*request) + "  < " + escapedNetworkText(answerText));
  if (observer_.sent) observer_.sent(answerText);
  post(answerText);
}

std::string HttpRelayServer::answer(const std::string& request) {
  if (const auto tag = parseTagRequest(request)) {
    const std::string record = records_ ? records_(tag->serial, tag->piece == 0) : std::string();
    return tagAnswer(record, tag->piece);
  }
  return busExchange(request);
}

// The request goes to the bus; its answer is collected until it ends with ETB ETX or the
// collection time (200 steps of 2 ms) has passed.
std::string HttpRelayServer::busExchange(const std::string& request) {
  std::string collected;
  try {
    bus_.read();  // nothing from before belongs to this answer
    bus_.send(request);
    const std::int64_t deadline = clock_.nowMs() + std::int64_t{kCollectSteps} * kCollectStepMs;
    while (!endsAnswer(collected) && bus_.waitForData(deadline)) collected += bus_.read();
  } catch (const TransportError& e) {
    log("ERROR " + escapedNetworkText(e.what()) + " (" + std::to_string(e.number()) + ")");
  }
  return collected;
}

// The next fetch waits until the answer is posted, so the request it answers is never taken
// again.
void HttpRelayServer::post(const std::string& answerText) {
  std::string text = answerText;
  if (text.size() > kMaxRelayText) {
    logError("ERROR the answer of " + std::to_string(text.size()) +
             " characters is longer than the relay carries: an empty answer is posted");
    text.clear();
  }
  QNetworkReply* reply = boundedGet(*manager_, requestFor(url_, postPath(kPostAnswerScript, text)),
                                    kMaxPostReplyBytes);
  QObject::connect(reply, &QNetworkReply::finished, timer_.get(), [this, reply] {
    reply->deleteLater();
    if (!running_) return;
    replyOk(reply);
    lastAnswerMs_ = clock_.nowMs();
    nextWaitMs_ = kRelayFirstWaitMs;
    scheduleNext();
  });
}

}  // namespace orv
