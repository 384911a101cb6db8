#include "link/Link.h"

#include <cstdio>

#include "link/Frame.h"
#include "link/RelayMessages.h"
#include "text/Texts.h"

namespace orv {

Link::Link(Clock& clock, Prompt& prompt, LinkObserver& observer)
    : clock_(clock), prompt_(prompt), observer_(observer) {}

void Link::setIndicator(Indicator indicator) {
  indicator_ = indicator;
  observer_.indicatorChanged(indicator);
}

void Link::setStatus(const std::string& text) {
  status_ = text;
  observer_.statusText(text);
}

void Link::monitorLine(char mark, const std::string& text) {
  if (!monitor_) return;
  char head[32];
  std::snprintf(head, sizeof head, "%04d %c ", exchangeNumber_, mark);
  observer_.monitorLine(head + text);
}

void Link::monitorError() {
  monitorLine('E', status_);
}

void Link::reportLineEvent(const std::string& eventText) {
  monitorLine('C', eventText);
}

Link::Decision Link::askUser(const std::string& text, Buttons buttons) {
  const Answer a = prompt_.ask(text, buttons);
  if (a == Answer::Yes || a == Answer::Ok) return Decision::Repeat;
  if (a == Answer::Cancel && buttons == Buttons::YesNoCancel) {
    restartRequested_ = true;
    observer_.restartRequested();
  }
  return Decision::GiveUp;
}

void Link::fault(const TransportError& e) {
  if (faultReported_) return;
  faultReported_ = true;
  faultText_ = RE(74) + std::to_string(e.number()) + " " + e.what();
  prompt_.message(faultText_);
}

void Link::sendFrame(const std::string& frame) {
  try {
    if (!transport_) throw TransportError(13, "The port is not open.");
    transport_->send(frame);
  } catch (const TransportError& e) {
    fault(e);
  }
}

std::string Link::readSafely() {
  try {
    if (!transport_) throw TransportError(13, "The port is not open.");
    return transport_->read();
  } catch (const TransportError& e) {
    fault(e);
    return {};
  }
}

void Link::LinkSend(const std::string& text) {
  faultReported_ = false;
  sendFrame(text);
  if (mode_ != TransportMode::Http || faultReported_ || !transport_) return;
  // Over the HTTP relay a send is a whole exchange: the answer is fetched before it returns, and
  // the first piece of a record gives the serving program time to read the module: a pause
  // before polling, or as much more time to wait on a relay that hands the answer out as soon
  // as it is there.
  std::int64_t wait = std::int64_t{kAnswerPolls} * kAnswerPollMs;
  if (text.rfind(std::string(kTagPrefix) + "00,", 0) == 0) {
    if (transport_->answersWhenReady())
      wait += kFirstTagPieceDelayMs;
    else
      clock_.sleepMs(kFirstTagPieceDelayMs);
  }
  try {
    transport_->waitForData(clock_.nowMs() + wait);
  } catch (const TransportError& e) {
    fault(e);
  }
}

std::string Link::LinkRead() {
  faultReported_ = false;
  return readSafely();
}

void Link::LinkWait(int ms) {
  // The system counts the wait in a signed 16-bit number.
  const auto wait = static_cast<std::int16_t>(ms);
  if (wait > 0) clock_.sleepMs(wait);
}

template <typename Done>
Link::Collected Link::collect(std::int64_t deadline, Done done) {
  Collected c;
  for (;;) {
    c.text += readSafely();
    if (done(c.text)) {
      c.complete = true;
      return c;
    }
    if (clock_.nowMs() >= deadline) return c;
    if (transport_ && transport_->exchangeComplete()) return c;
    bool waited = false;
    try {
      if (transport_) {
        transport_->waitForData(deadline);
        waited = true;
      }
    } catch (const TransportError& e) {
      fault(e);
      waited = false;
    }
    if (!waited) clock_.sleepMs(deadline - clock_.nowMs());
  }
}

// The exchange took an answer after sending its frame more than once: the answers to the other
// sends may still come, and one of them would pass for the answer to the next query when that
// query has the same head (the sub-queries of the IR list, the key texts, the cue rows). The
// answer taken may have been the first send's, so the last send's may come as late after it:
// whatever arrives until then is read away.
void Link::readAwayLateAnswers(std::int64_t firstSent, std::int64_t lastSent) {
  if (mode_ == TransportMode::Http) return;
  const std::int64_t waited = clock_.nowMs();
  const std::int64_t until = lastSent + (waited - firstSent) + kLateAnswerMarginMs;
  const Collected late = collect(until, [](const std::string&) { return false; });
  if (!late.text.empty())
    monitorLine('<', late.text + "   " + std::to_string(clock_.nowMs() - waited) + "ms");
}

// The busy check before a frame goes out. Returns false when the user gave up on a line that
// does not fall silent.
bool Link::waitForQuietLine(bool drainWithEvents) {
  std::int64_t busySince = -1;
  for (;;) {
    if (readSafely().empty()) return true;
    if (busySince < 0) busySince = clock_.nowMs();
    setIndicator(Indicator::Error);
    setStatus(kBusyLineText);
    monitorError();
    if (drainWithEvents) {
      do {
        clock_.processEvents();
      } while (!readSafely().empty() && clock_.nowMs() - busySince < kBusyLineLimitMs);
    }
    clock_.sleepMs(kBusyWaitMs);
    setStatus("");
    if (clock_.nowMs() - busySince >= kBusyLineLimitMs) {
      if (askUser(std::string(kBusyLineText) + "\n" + RE(152), Buttons::YesNoCancel) ==
          Decision::GiveUp)
        return false;
      busySince = clock_.nowMs();
    }
  }
}

std::string Link::LinkQuery(const std::string& text, bool answerRequired) {
  lastQuery_ = {};
  if (restartRequested_) {
    lastQuery_.outcome = QueryOutcome::Failed;
    return {};
  }
  // Only the busy drain lets events run, and it shows the indicator blue, so a colour test
  // would never see the nested query: count running queries instead.
  if (queriesRunning_ > 0) prompt_.message(kDataConflictText);
  struct Running {
    int& n;
    explicit Running(int& count) : n(count) { ++n; }
    ~Running() { --n; }
  } running(queriesRunning_);
  faultReported_ = false;
  const std::int64_t started = clock_.nowMs();
  setIndicator(Indicator::Query);
  ++exchangeNumber_;
  int failures = 0;

  const std::string frame = frameQuery(text);
  const int timeout =
      mode_ == TransportMode::Serial ? kQueryTimeoutSerialMs : kQueryTimeoutRemoteMs;
  std::string answer;
  bool failed = false;
  std::string lastError;
  int sends = 0;
  std::int64_t firstSent = 0;
  std::int64_t sent = 0;
  for (;;) {
    if (mode_ != TransportMode::Http && !waitForQuietLine(true)) {
      failed = true;
      lastError = kBusyLineText;
      break;
    }
    sendFrame(frame);
    monitorLine('>', frame);
    sent = clock_.nowMs();
    if (sends++ == 0) firstSent = sent;
    const Collected got =
        collect(sent + timeout, [](const std::string& t) { return !t.empty() && t.back() == ETX; });
    monitorLine('<', got.text + "   " + std::to_string(clock_.nowMs() - sent) + "ms");

    const AnswerJudgement j = judgeAnswer(frame, got.text, answerRequired);
    if (j.verdict == AnswerVerdict::Rejected) {
      setIndicator(Indicator::Error);
      ++failures;
      setStatus("Answer error: " + j.error + " /" + std::to_string(failures));
      lastError = status_;
      monitorError();
      if (failures <= kAutomaticRepeats) {
        clock_.sleepMs(kRetrySpacingMs);
        continue;
      }
      if (askUser(RE(75) + "\n" + RE(152), Buttons::YesNoCancel) == Decision::Repeat) continue;
      failed = true;
      break;
    }
    if (j.verdict == AnswerVerdict::Damaged) {
      setIndicator(Indicator::Error);
      ++failures;
      setStatus(RE(8) + " /" + std::to_string(failures));
      lastError = status_;
      monitorError();
      if (failures <= kAutomaticRepeats) continue;
      if (askUser(RE(8) + "\n" + RE(152), Buttons::OkCancel) == Decision::Repeat) continue;
      failed = true;
      break;
    }
    answer = j.answer;
    if (sends > 1 && !answer.empty()) readAwayLateAnswers(firstSent, sent);
    break;
  }

  // A transport that refused the exchange is no silent module.
  if (answer.empty() && faultReported_) {
    failed = true;
    lastError = faultText_;
  }
  lastQuery_.outcome = failed           ? QueryOutcome::Failed
                       : answer.empty() ? QueryOutcome::Silent
                                        : QueryOutcome::Answered;
  lastQuery_.failures = failures;
  lastQuery_.error = lastError;
  if (failures > 0) setStatus("");
  setIndicator(Indicator::Idle);
  if (mode_ != TransportMode::Serial) observer_.pingMs(clock_.nowMs() - started);
  return answer;
}

bool Link::LinkWrite(const std::string& text) {
  if (restartRequested_) return false;
  if (guard_) {
    const std::string serial = commandSerial(text);
    if (!serial.empty() && !guard_->beforeChange(serial)) return false;
  }
  faultReported_ = false;
  setIndicator(Indicator::Write);
  ++exchangeNumber_;
  int retries = 0;
  bool done = false;

  const std::string frame = frameModuleBody(text);
  const int timeout =
      mode_ == TransportMode::Serial ? kWriteTimeoutSerialMs : kWriteTimeoutRemoteMs;
  std::int64_t firstSent = -1;
  for (;;) {
    if (!waitForQuietLine(false)) break;
    sendFrame(frame);
    monitorLine('=', frame);
    if (text == std::string("!") + STX) {
      done = true;
      break;
    }
    const std::int64_t sent = clock_.nowMs();
    if (firstSent < 0) firstSent = sent;
    const Collected got = collect(
        sent + timeout, [&text](const std::string& t) { return isWriteAcknowledged(t, text); });
    monitorLine('>', got.text + "   " + std::to_string(clock_.nowMs() - sent) + "ms");
    if (got.complete) {
      done = true;
      // A late acknowledgement of an earlier send would pass for the next write's.
      if (retries > 0) readAwayLateAnswers(firstSent, sent);
      break;
    }
    ++retries;
    setStatus(RE(135) + " /" + std::to_string(retries));
    monitorError();
    setIndicator(Indicator::Error);
    if (retries <= kAutomaticRepeats) {
      clock_.sleepMs(kRetrySpacingMs);
      continue;
    }
    if (askUser(RE(135) + "\n" + text + "\n" + RE(152), Buttons::YesNoCancel) == Decision::Repeat)
      continue;
    break;
  }

  if (retries > 0) setStatus("");
  setIndicator(Indicator::Idle);
  return done;
}

}  // namespace orv
