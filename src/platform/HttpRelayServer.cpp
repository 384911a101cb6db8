#include "platform/HttpRelayServer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include "link/RelayMessages.h"

namespace orv {

namespace {

constexpr int kRequestTimeoutMs = 10000;

QNetworkRequest requestFor(const std::string& url, const std::string& scriptAndQuery) {
  QNetworkRequest r{QUrl(QString::fromStdString(relayAddress(url, scriptAndQuery)))};
  r.setTransferTimeout(kRequestTimeoutMs);
  // A request on a reused connection that the server closed is sent again by Qt; an answer
  // posted twice would reach the client twice.
  r.setRawHeader("Connection", "close");
  r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  return r;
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
  fetch();
}

void HttpRelayServer::stop() {
  running_ = false;
  timer_->stop();
}

void HttpRelayServer::log(const std::string& line) {
  if (observer_.log) observer_.log(line);
}

void HttpRelayServer::fetch() {
  if (!running_) return;
  QNetworkReply* reply = manager_->get(requestFor(url_, kPendingRequestFile));
  QObject::connect(reply, &QNetworkReply::finished, timer_.get(),
                   [this, reply] { onFetched(reply); });
}

void HttpRelayServer::scheduleNext() {
  if (!running_) return;
  const std::int64_t since = lastAnswerMs_ < 0 ? -1 : clock_.nowMs() - lastAnswerMs_;
  timer_->start(serverPollDelayMs(since));
}

void HttpRelayServer::onFetched(QNetworkReply* reply) {
  reply->deleteLater();
  if (!running_) return;
  std::string body;
  if (reply->error() == QNetworkReply::NoError) {
    const QByteArray data = reply->readAll().left(static_cast<qsizetype>(kMaxRequestReply));
    body.assign(data.constData(), static_cast<std::size_t>(data.size()));
  } else if (reply->error() != QNetworkReply::ContentNotFoundError) {
    log("ERROR " + escapedNetworkText(reply->errorString().toStdString()) + " (" +
        std::to_string(static_cast<int>(reply->error())) + ")");
  }
  // A static file that was just emptied may still end in a line break on some hosts.
  while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();
  if (body.empty()) {
    scheduleNext();
    return;
  }
  const std::string request = decodeRelayReply(body);
  if (observer_.received) observer_.received(request);
  const std::string answerText = answer(request);
  log("> " + escapedNetworkText(request) + "  < " + escapedNetworkText(answerText));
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
  QNetworkReply* reply = manager_->get(requestFor(url_, postPath(kPostAnswerScript, answerText)));
  QObject::connect(reply, &QNetworkReply::finished, timer_.get(), [this, reply] {
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
      log("ERROR " + escapedNetworkText(reply->errorString().toStdString()) + " (" +
          std::to_string(static_cast<int>(reply->error())) + ")");
    lastAnswerMs_ = clock_.nowMs();
    scheduleNext();
  });
}

}  // namespace orv
